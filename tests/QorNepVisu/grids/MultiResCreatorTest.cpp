// Exact behaviour of the multi-resolution creator, read back from what Run
// pushes into a recording store: the index lists and point layouts of plain
// and transition faces worked out from the grid conventions, every point
// against the kernel's level point (or limit point) it must be, the order
// and numbering of the stored faces and edges, the limits of the level
// searches, the balancing of levels and the transition flags, and the runs
// the creator refuses.
#include "TessellationChecks.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepVisuCreator.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavVertexNormals.h"

#include "QorTestMeshes.h"
#include "QorTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using qortest::MeshPtr;
using visucheck::RecordingStore;
using visucheck::StoredEdge;
using visucheck::StoredFace;

// ---------------------------------------------------------------------------
// Meshes

// A closed square pyramid: the base quad and four triangles.
MeshPtr MakePyramid() {
  const std::vector<qortest::Point> points = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0.2, -0.1, 1.4}};
  return qortest::BuildMesh(points, {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

// The octahedron with one apex pulled up: eight triangles.
MeshPtr MakeTallOctahedron() {
  const std::vector<qortest::Point> points = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 2.5}, {0, 0, -1}};
  return qortest::BuildMesh(points, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {1, 0, 5}, {2, 1, 5}, {3, 2, 5},
                                     {0, 3, 5}});
}

// A closed hexagonal prism of six side quads between two fans of triangles,
// one bottom vertex pulled out sideways so that levels differ.
MeshPtr MakePulledPrism() {
  const int n = 6;
  const double pi = std::acos(-1.0);
  std::vector<qortest::Point> points;
  for (int k = 0; k < n; ++k) points.push_back({std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0.0});
  for (int k = 0; k < n; ++k) points.push_back({1.2 * std::cos(2 * pi * k / n), 1.2 * std::sin(2 * pi * k / n), 1.5});
  points.push_back({0.0, 0.0, 2.1});
  points.push_back({0.1, 0.0, -0.5});
  points[0] = {1.8, 0.0, 0.75};
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < n; ++k) faces.push_back({k, (k + 1) % n, n + (k + 1) % n, n + k});
  for (int k = 0; k < n; ++k) faces.push_back({n + k, n + (k + 1) % n, 2 * n});
  for (int k = 0; k < n; ++k) faces.push_back({(k + 1) % n, k, 2 * n + 1});
  return qortest::BuildMesh(points, faces);
}

// A torus of 8 x 6 quads with one vertex pulled out of the tube.
MeshPtr MakeBumpedTorus() {
  MeshPtr mesh = qortest::MakeTorus(8, 6);
  const double pulled[3] = {4.9, 0.0, 0.0};
  qortest::Vertices(mesh.get())[0]->SetCoordinates(pulled);
  return mesh;
}

// The flat 12 x 12 grid in z = 0 with its vertex (6, 6) raised: only the 16
// faces that have a corner in the one-ring of that vertex leave the plane.
const int kGridSide = 12;
MeshPtr MakeRaisedGrid() {
  MeshPtr mesh = qortest::MakeGrid(kGridSide, kGridSide);
  const double raised[3] = {6.0, 6.0, 0.6};
  qortest::Vertices(mesh.get())[6 * (kGridSide + 1) + 6]->SetCoordinates(raised);
  return mesh;
}

// The same flat grid with the bump carried by a level-1 detail of that
// vertex instead: the detail moves only the vertex's level-1 point, which
// bends the four faces around it alone.
MeshPtr MakeDetailGrid() {
  MeshPtr mesh = qortest::MakeGrid(kGridSide, kGridSide);
  const double detail[3] = {0.0, 0.0, 0.5};
  qortest::Vertices(mesh.get())[6 * (kGridSide + 1) + 6]->SetDetail(1, detail);
  return mesh;
}

// A flat 5 x 5 grid with four border vertices lifted a little, one in the
// middle of each side, turned a quarter round from one to the next: every
// face leaves the plane except the middle one, whose four neighbours bend
// just enough to ask for level 1.
MeshPtr MakeLiftedBorderGrid() {
  MeshPtr mesh = qortest::MakeGrid(5, 5);
  const int lifted[4][2] = {{2, 0}, {5, 2}, {3, 5}, {0, 3}};
  for (const auto& corner : lifted) {
    const double point[3] = {double(corner[0]), double(corner[1]), 0.02};
    qortest::Vertices(mesh.get())[static_cast<std::size_t>(corner[1] * 6 + corner[0])]->SetCoordinates(point);
  }
  return mesh;
}

// A flat drum of eight low quads between two flat fans of triangles: the
// fans stay coarse while the rim bends.
MeshPtr MakeFlatDrum() {
  const int n = 8;
  const double pi = std::acos(-1.0);
  std::vector<qortest::Point> points;
  for (int k = 0; k < n; ++k) points.push_back({std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0.0});
  for (int k = 0; k < n; ++k) points.push_back({std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0.3});
  points.push_back({0.0, 0.0, 0.3});
  points.push_back({0.0, 0.0, 0.0});
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < n; ++k) faces.push_back({k, (k + 1) % n, n + (k + 1) % n, n + k});
  for (int k = 0; k < n; ++k) faces.push_back({n + k, n + (k + 1) % n, 2 * n});
  for (int k = 0; k < n; ++k) faces.push_back({(k + 1) % n, k, 2 * n + 1});
  return qortest::BuildMesh(points, faces);
}

// ---------------------------------------------------------------------------
// Runs

using visucheck::Mode;

struct Outcome {
  int result = -1;
  std::unique_ptr<RecordingStore> store = std::make_unique<RecordingStore>();
  visucheck::Tessellation tess;
  std::vector<int> levels;  // per stored face, read from its arrays
};

Outcome RunCreator(QorNepMesh* iMesh, Mode iMode, double iValue, unsigned char iMaskPt = 0) {
  Outcome out;
  out.result = visucheck::RunMultiRes(iMesh, iMode, iValue, iMaskPt, *out.store);
  if (out.result < 0) return out;
  out.tess = visucheck::Weld(*out.store, 0.0);
  out.levels = visucheck::DeriveLevels(*out.store, out.tess);
  return out;
}

std::string Join(const std::vector<int>& iValues) {
  std::ostringstream text;
  for (std::size_t i = 0; i < iValues.size(); ++i) text << (i ? "," : "") << iValues[i];
  return text.str();
}

// The sides of face iNumber whose edges the face stores, in the order it
// stores them: a border side, or a side whose neighbour has a smaller
// number (1-based sides).
std::vector<int> StoredSides(const visucheck::MeshFaces& iMesh, int iNumber) {
  std::vector<int> sides;
  const std::vector<int>& across = iMesh.across[static_cast<std::size_t>(iNumber - 1)];
  for (std::size_t s = 0; s < across.size(); ++s)
    if (across[s] == 0 || across[s] < iNumber) sides.push_back(static_cast<int>(s) + 1);
  return sides;
}

// The stored edges of each face, in the order they arrived.
std::map<int, std::vector<const StoredEdge*>> EdgesByFace(const RecordingStore& iStore) {
  std::map<int, std::vector<const StoredEdge*>> out;
  for (const StoredEdge& edge : iStore.edges) out[edge.faceNumber].push_back(&edge);
  return out;
}

// ---------------------------------------------------------------------------
// The layout a face must have: every point named by the kernel point it
// is, and every index list as float offsets.

struct PointRef {
  QorNepVertex* vertex = nullptr;  // set: the vertex's own point at `level`
  int u = 0, v = 0, level = 0, son = 0;
};

struct ExpectedFace {
  std::vector<PointRef> points;
  std::vector<int> triangles;
  std::vector<std::vector<int>> strips, fans;
  std::vector<std::vector<int>> polylines;  // per side
};

class LayoutBuilder {
public:
  // iAcross: level across each side (-1 on a border); iVertexLevels: level
  // of each corner's vertex.
  LayoutBuilder(QorNepFace* iFace, int iLevel, const std::vector<int>& iAcross, const std::vector<int>& iVertexLevels)
      : _Face(iFace), _Quad(iFace->IsQuad() != 0), _N(iFace->GetNbEdges()), _L(iLevel), _Across(iAcross),
        _VertexLevels(iVertexLevels) {}

  ExpectedFace Plain() const {
    ExpectedFace out;
    out.polylines.resize(static_cast<std::size_t>(_N));
    if (_L == 0) {
      if (_Quad) {
        out.points = {Vertex(1), Vertex(2), Vertex(4), Vertex(3)};
        out.triangles = {0, 6, 3, 3, 6, 9};
        out.polylines = {{0, 3}, {3, 9}, {9, 6}, {6, 0}};
      } else {
        for (int k = 1; k <= 3; ++k) {
          PointRef p;
          p.vertex = _Face->GetVertex(k);
          p.level = _VertexLevels[static_cast<std::size_t>(k - 1)];
          out.points.push_back(p);
        }
        out.triangles = {0, 6, 3};
        out.polylines = {{0, 3}, {3, 6}, {6, 0}};
      }
      return out;
    }
    if (_Quad) {
      const int n = (1 << _L) + 1;
      for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) out.points.push_back(Grid(u, v, _L, 0));
      const int cornerPositions[4] = {0, n - 1, n * n - 1, (n - 1) * n};
      for (int k = 1; k <= 4; ++k)
        if (_VertexLevels[static_cast<std::size_t>(k - 1)] != _L)
          out.points[static_cast<std::size_t>(cornerPositions[k - 1])] = Vertex(k);
      AddGridStrips(out, 0, n);
      for (int t = 0; t < n; ++t) {
        out.polylines[0].push_back(3 * t);
        out.polylines[1].push_back(3 * ((n - 1) + t * n));
        out.polylines[2].push_back(3 * ((n - 1) * n + (n - 1 - t)));
        out.polylines[3].push_back(3 * ((n - 1 - t) * n));
      }
      return out;
    }
    const int n = (1 << (_L - 1)) + 1, h = n - 1, block = n * n;
    for (int d = 1; d <= 3; ++d)
      for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) out.points.push_back(Grid(u, v, _L, d));
    const int cornerPositions[3] = {0, h, block - 1};
    for (int d = 1; d <= 3; ++d)
      if (_VertexLevels[static_cast<std::size_t>(d - 1)] != _L)
        out.points[static_cast<std::size_t>((d - 1) * block + cornerPositions[d - 1])] = Vertex(d);
    for (int d = 1; d <= 3; ++d) AddGridStrips(out, (d - 1) * block, n);
    auto at = [&](int iSon, int iU, int iV) { return 3 * ((iSon - 1) * block + iV * n + iU); };
    for (int t = 0; t <= h; ++t) {
      out.polylines[0].push_back(at(1, t, 0));
      out.polylines[1].push_back(at(2, h, t));
      out.polylines[2].push_back(at(3, h - t, h));
    }
    for (int t = 1; t <= h; ++t) {
      out.polylines[0].push_back(at(2, t, 0));
      out.polylines[1].push_back(at(3, h, t));
      out.polylines[2].push_back(at(1, 0, h - t));
    }
    return out;
  }

  ExpectedFace Transition() const { return _L <= 1 ? SingleFan() : Sections(); }

private:
  bool Finer(int k) const { return Across(k) > _L; }
  int Across(int k) const { return _Across[static_cast<std::size_t>(k - 1)]; }
  int Previous(int k) const { return k == 1 ? _N : k - 1; }
  int Next(int k) const { return k == _N ? 1 : k + 1; }
  // Intervals along a side at level l.
  int Intervals(int l) const { return _Quad ? (1 << l) : (1 << (l - 1)); }

  static PointRef Grid(int u, int v, int level, int son) {
    PointRef p;
    p.u = u;
    p.v = v;
    p.level = level;
    p.son = son;
    return p;
  }

  // The grid corner of vertex k at its vertex level; on a triangle at level
  // 0 a vertex of level 0 is its own control point.
  PointRef Vertex(int k) const {
    const int vl = _VertexLevels[static_cast<std::size_t>(k - 1)];
    if (_Quad) {
      const int a = 1 << vl;
      const int corner[4][2] = {{0, 0}, {a, 0}, {a, a}, {0, a}};
      return Grid(corner[k - 1][0], corner[k - 1][1], vl, 0);
    }
    if (vl == 0) {
      PointRef p;
      p.vertex = _Face->GetVertex(k);
      return p;
    }
    const int h = 1 << (vl - 1);
    const int corner[3][2] = {{0, 0}, {h, 0}, {h, h}};
    return Grid(corner[k - 1][0], corner[k - 1][1], vl, k);
  }

  // The point at position t along side k (in half iHalf of a triangle's
  // side), at depth d, level l.
  PointRef Side(int k, int iHalf, int t, int d, int l) const {
    const int S = Intervals(l);
    if (_Quad) {
      switch (k) {
        case 1: return Grid(t, d, l, 0);
        case 2: return Grid(S - d, t, l, 0);
        case 3: return Grid(S - t, S - d, l, 0);
        default: return Grid(d, S - t, l, 0);
      }
    }
    if (iHalf == 0) {
      switch (k) {
        case 1: return Grid(t, d, l, 1);
        case 2: return Grid(S - d, t, l, 2);
        default: return Grid(S - t, S - d, l, 3);
      }
    }
    switch (k) {
      case 1: return Grid(t, d, l, 2);
      case 2: return Grid(S - d, t, l, 3);
      default: return Grid(d, S - t, l, 1);
    }
  }

  static void AddGridStrips(ExpectedFace& ioOut, int iStart, int n) {
    for (int r = 0; r + 1 < n; ++r) {
      std::vector<int> strip;
      for (int c = 0; c < n; ++c) {
        strip.push_back(3 * (iStart + r * n + c));
        strip.push_back(3 * (iStart + (r + 1) * n + c));
      }
      ioOut.strips.push_back(strip);
    }
  }

  // The fan over a section of p points from position b: its first point in
  // the centre, the rim backwards from the second point round to it again.
  static std::vector<int> Fan(int b, int p) {
    std::vector<int> fan = {3 * b, 3 * (b + 1)};
    for (int i = p - 1; i >= 1; --i) fan.push_back(3 * (b + i));
    return fan;
  }

  // Levels 0 and 1: the middle, then each vertex point with the points of
  // its side at the side's level.
  ExpectedFace SingleFan() const {
    ExpectedFace out;
    out.points.push_back(Grid(1, 1, 1, _Quad ? 0 : 1));
    std::vector<int> vertexPositions, counts;
    for (int k = 1; k <= _N; ++k) {
      vertexPositions.push_back(static_cast<int>(out.points.size()));
      out.points.push_back(Vertex(k));
      int c = 0, l = 1;
      if (_L == 1) {
        if (Across(k) > 1) c = (1 << Across(k)) - 1, l = Across(k);
        else c = 1;
      } else if (Across(k) >= 1) {
        c = (1 << Across(k)) - 1, l = Across(k);
      }
      counts.push_back(c);
      if (c == 0) continue;
      if (_Quad) {
        for (int t = 1; t <= c; ++t) out.points.push_back(Side(k, 0, t, 0, l));
      } else {
        const int S = Intervals(l);
        for (int t = 1; t <= S; ++t) out.points.push_back(Side(k, 0, t, 0, l));
        for (int t = 1; t < S; ++t) out.points.push_back(Side(k, 1, t, 0, l));
      }
    }
    out.fans.push_back(Fan(0, static_cast<int>(out.points.size())));
    for (int k = 1; k <= _N; ++k) {
      std::vector<int> line;
      const int first = vertexPositions[static_cast<std::size_t>(k - 1)];
      for (int i = 0; i <= counts[static_cast<std::size_t>(k - 1)]; ++i) line.push_back(3 * (first + i));
      line.push_back(3 * vertexPositions[static_cast<std::size_t>(Next(k) - 1)]);
      out.polylines.push_back(line);
    }
    return out;
  }

  // Levels 2 and above: inner block, side sections, corner sections.
  ExpectedFace Sections() const {
    ExpectedFace out;
    auto add = [&](const PointRef& iPoint) { out.points.push_back(iPoint); };
    const int s = 1 << _L, m = s - 1, H = 1 << (_L - 1);
    // Inner block, rows of constant v.
    std::vector<int> blockStarts;
    if (_Quad) {
      blockStarts.push_back(0);
      for (int v = 1; v <= m; ++v)
        for (int u = 1; u <= m; ++u) add(Grid(u, v, _L, 0));
    } else {
      const int uFrom[3] = {1, 0, 0}, vFrom[3] = {1, 1, 0};
      for (int d = 1; d <= 3; ++d) {
        blockStarts.push_back(static_cast<int>(out.points.size()));
        for (int v = vFrom[d - 1]; v < vFrom[d - 1] + H; ++v)
          for (int u = uFrom[d - 1]; u < uFrom[d - 1] + H; ++u) add(Grid(u, v, _L, d));
      }
    }
    // Side sections.
    std::vector<int> sideStarts(static_cast<std::size_t>(_N) + 1, 0);
    std::vector<std::vector<int>> unitStarts(static_cast<std::size_t>(_N) + 1);
    for (int k = 1; k <= _N; ++k) {
      sideStarts[static_cast<std::size_t>(k)] = static_cast<int>(out.points.size());
      if (!Finer(k)) {
        if (_Quad) {
          for (int t = 1; t <= m; ++t) add(Side(k, 0, t, 0, _L));
          for (int t = 1; t <= m; ++t) add(Side(k, 0, t, 1, _L));
        } else {
          for (int t = 1; t <= H; ++t) add(Side(k, 0, t, 0, _L));
          for (int t = 1; t <= H; ++t) add(Side(k, 0, t, 1, _L));
          for (int t = 0; t < H; ++t) add(Side(k, 1, t, 0, _L));
          for (int t = 0; t < H; ++t) add(Side(k, 1, t, 1, _L));
        }
        continue;
      }
      const int f = 1 << (Across(k) - _L);
      std::vector<std::pair<int, int>> units;  // (half, r)
      if (_Quad) {
        for (int r = 1; r <= s - 2; ++r) units.push_back({0, r});
      } else {
        for (int r = 1; r <= H - 1; ++r) units.push_back({0, r});
        for (int r = 0; r <= H - 2; ++r) units.push_back({1, r});
      }
      for (const auto& unit : units) {
        const int half = unit.first, r = unit.second;
        unitStarts[static_cast<std::size_t>(k)].push_back(static_cast<int>(out.points.size()));
        add(Side(k, half, 2 * r + 1, 1, _L + 1));
        for (int t = r * f; t <= (r + 1) * f; ++t) add(Side(k, half, t, 0, Across(k)));
        add(Side(k, half, r + 1, 1, _L));
        add(Side(k, half, r, 1, _L));
      }
    }
    // Corner sections.
    std::vector<int> cornerStarts(static_cast<std::size_t>(_N) + 2, 0);
    std::vector<char> fanCorner(static_cast<std::size_t>(_N) + 1, 0);
    for (int k = 1; k <= _N; ++k) {
      const int before = Previous(k);
      cornerStarts[static_cast<std::size_t>(k)] = static_cast<int>(out.points.size());
      if (!Finer(k) && !Finer(before)) {
        add(Vertex(k));
        add(Side(k, 0, 1, 0, _L));
        add(Side(before, 1, Intervals(_L) - 1, 0, _L));
        add(Side(k, 0, 1, 1, _L));
        continue;
      }
      fanCorner[static_cast<std::size_t>(k)] = 1;
      const int ck = Finer(k) ? 1 << (Across(k) - _L) : 1, lk = Finer(k) ? Across(k) : _L;
      const int cb = Finer(before) ? 1 << (Across(before) - _L) : 1, lb = Finer(before) ? Across(before) : _L;
      add(Side(k, 0, 1, 1, _L + 1));
      add(Vertex(k));
      for (int t = 1; t <= ck; ++t) add(Side(k, 0, t, 0, lk));
      add(Side(k, 0, 1, 1, _L));
      for (int t = Intervals(lb) - cb; t <= Intervals(lb) - 1; ++t) add(Side(before, 1, t, 0, lb));
    }
    cornerStarts[static_cast<std::size_t>(_N) + 1] = static_cast<int>(out.points.size());
    auto cornerSize = [&](int k) {
      return cornerStarts[static_cast<std::size_t>(k) + 1] - cornerStarts[static_cast<std::size_t>(k)];
    };

    // Strips: inner, non-finer sides, four-point corners.
    if (_Quad) {
      for (int r = 0; r + 2 <= m; ++r) {
        std::vector<int> strip;
        for (int c = 0; c < m; ++c) {
          strip.push_back(3 * (r * m + c));
          strip.push_back(3 * ((r + 1) * m + c));
        }
        out.strips.push_back(strip);
      }
    } else {
      for (int start : blockStarts)
        for (int r = 0; r + 2 <= H; ++r) {
          std::vector<int> strip;
          for (int c = 0; c < H; ++c) {
            strip.push_back(3 * (start + r * H + c));
            strip.push_back(3 * (start + (r + 1) * H + c));
          }
          out.strips.push_back(strip);
        }
    }
    for (int k = 1; k <= _N; ++k) {
      if (Finer(k)) continue;
      const int start = sideStarts[static_cast<std::size_t>(k)];
      if (_Quad) {
        std::vector<int> strip;
        for (int t = 1; t <= m; ++t) {
          strip.push_back(3 * (start + t - 1));
          strip.push_back(3 * (start + m + t - 1));
        }
        out.strips.push_back(strip);
      } else {
        for (int half = 0; half < 2; ++half) {
          std::vector<int> strip;
          for (int t = 0; t < H; ++t) {
            strip.push_back(3 * (start + 2 * H * half + t));
            strip.push_back(3 * (start + 2 * H * half + H + t));
          }
          out.strips.push_back(strip);
        }
      }
    }
    for (int k = 1; k <= _N; ++k) {
      if (fanCorner[static_cast<std::size_t>(k)]) continue;
      const int b = cornerStarts[static_cast<std::size_t>(k)];
      out.strips.push_back({3 * b, 3 * (b + 2), 3 * (b + 1), 3 * (b + 3)});
    }
    // Fans: units of the finer sides, then the fan corners.
    for (int k = 1; k <= _N; ++k) {
      if (!Finer(k)) continue;
      const int f = 1 << (Across(k) - _L);
      for (int b : unitStarts[static_cast<std::size_t>(k)]) out.fans.push_back(Fan(b, f + 4));
    }
    for (int k = 1; k <= _N; ++k)
      if (fanCorner[static_cast<std::size_t>(k)])
        out.fans.push_back(Fan(cornerStarts[static_cast<std::size_t>(k)], cornerSize(k)));

    // Polylines.
    auto vertexPosition = [&](int k) {
      return cornerStarts[static_cast<std::size_t>(k)] + (fanCorner[static_cast<std::size_t>(k)] ? 1 : 0);
    };
    for (int k = 1; k <= _N; ++k) {
      std::vector<int> line = {3 * vertexPosition(k)};
      const int start = sideStarts[static_cast<std::size_t>(k)];
      if (!Finer(k)) {
        if (_Quad) {
          for (int t = 0; t < m; ++t) line.push_back(3 * (start + t));
        } else {
          for (int t = 0; t < H; ++t) line.push_back(3 * (start + t));
          for (int t = 1; t < H; ++t) line.push_back(3 * (start + 2 * H + t));
        }
      } else {
        const int f = 1 << (Across(k) - _L);
        for (int t = 1; t < f; ++t) line.push_back(3 * (cornerStarts[static_cast<std::size_t>(k)] + 1 + t));
        for (int b : unitStarts[static_cast<std::size_t>(k)])
          for (int i = 1; i <= f; ++i) line.push_back(3 * (b + i));
        const int next = Next(k), end = cornerStarts[static_cast<std::size_t>(next)] + cornerSize(next);
        for (int i = end - f; i < end; ++i) line.push_back(3 * i);
      }
      line.push_back(3 * vertexPosition(Next(k)));
      out.polylines.push_back(line);
    }
    return out;
  }

  QorNepFace* _Face;
  bool _Quad;
  int _N, _L;
  std::vector<int> _Across, _VertexLevels;
};

std::vector<int> Flatten(const std::vector<std::vector<int>>& iRuns, std::vector<int>* oLengths) {
  std::vector<int> all;
  for (const std::vector<int>& run : iRuns) {
    all.insert(all.end(), run.begin(), run.end());
    if (oLengths) oLengths->push_back(static_cast<int>(run.size()));
  }
  return all;
}

bool KernelPoint(QorNepFace* iFace, const PointRef& iRef, visucheck::Vec3& oPoint) {
  const double* p = iRef.vertex ? iRef.vertex->GetPoint(iRef.level, 1)
                                : iFace->GetPoint(iRef.u, iRef.v, iRef.level, iRef.son);
  if (!p) return false;
  oPoint = {p[0], p[1], p[2]};
  return true;
}

// The limit surface at the place of a layout point, for runs that take
// positions from the limit surface: the same grid place on the limit grid
// of its level, level 0 read on the level-1 grid (a quad's (u, v) doubled),
// and a triangle's own vertex point at its son quad's vertex corner.
class LimitPoints {
public:
  bool At(QorNepFace* iFace, const PointRef& iRef, visucheck::Vec3& oPoint) {
    int u = iRef.u, v = iRef.v, level = iRef.level, son = iRef.son;
    if (iRef.vertex) {
      const int k = iFace->GetVertexIndex(iRef.vertex);
      const int corner[3][2] = {{0, 0}, {1, 0}, {1, 1}};
      if (k < 1 || k > 3) return false;
      u = corner[k - 1][0], v = corner[k - 1][1], level = 1, son = k;
    } else if (level == 0) {
      u *= 2, v *= 2, level = 1;
    }
    const auto key = std::make_tuple(iFace, level, son);
    auto found = _Grids.find(key);
    if (found == _Grids.end()) {
      std::vector<visucheck::LimitGrid> grids;
      if (!visucheck::LimitGrids(iFace, level, grids)) return false;
      for (std::size_t g = 0; g < grids.size(); ++g)
        _Grids[std::make_tuple(iFace, level, iFace->IsQuad() ? 0 : static_cast<int>(g) + 1)] = grids[g];
      found = _Grids.find(key);
      if (found == _Grids.end()) return false;
    }
    if (u < 0 || v < 0 || u >= found->second.side || v >= found->second.side) return false;
    oPoint = found->second.At(u, v);
    return true;
  }

private:
  std::map<std::tuple<QorNepFace*, int, int>, visucheck::LimitGrid> _Grids;
};

// What the face stored against the expected layout: index lists exactly,
// each point equal to its kernel point as a float, and the polyline of each
// stored edge equal to its side's. "" when everything agrees.
std::string CompareFace(const StoredFace& iStored, const std::vector<const StoredEdge*>& iEdges,
                        const std::vector<int>& iSides, QorNepFace* iCell, const ExpectedFace& iExpected,
                        LimitPoints* iLimit) {
  std::ostringstream bad;
  if (iStored.triangles != iExpected.triangles)
    bad << " triangles " << Join(iStored.triangles) << " instead of " << Join(iExpected.triangles) << ";";
  std::vector<int> stripLengths, fanLengths;
  const std::vector<int> strips = Flatten(iExpected.strips, &stripLengths);
  const std::vector<int> fans = Flatten(iExpected.fans, &fanLengths);
  if (iStored.stripLengths != stripLengths || iStored.strips != strips)
    bad << " strips (lengths " << Join(iStored.stripLengths) << ") differ from the layout's (lengths "
        << Join(stripLengths) << ");";
  if (iStored.fanLengths != fanLengths || iStored.fans != fans)
    bad << " fans " << Join(iStored.fans) << " (lengths " << Join(iStored.fanLengths) << ") instead of " << Join(fans)
        << " (lengths " << Join(fanLengths) << ");";
  if (iStored.NbPoints() != static_cast<int>(iExpected.points.size())) {
    bad << " " << iStored.NbPoints() << " points instead of " << iExpected.points.size() << ";";
  } else {
    int wrong = 0, first = -1;
    for (std::size_t p = 0; p < iExpected.points.size(); ++p) {
      visucheck::Vec3 kernel;
      const visucheck::Vec3 stored = iStored.Point(static_cast<int>(p));
      bool same =
          iLimit ? iLimit->At(iCell, iExpected.points[p], kernel) : KernelPoint(iCell, iExpected.points[p], kernel);
      // Kernel points are copied as floats; a limit point reached through
      // another grid may round differently in its last bits.
      for (int c = 0; c < 3 && same; ++c)
        same = iLimit ? std::fabs(kernel[c] - stored[c]) <= 1e-6 * (1.0 + std::fabs(kernel[c]))
                      : static_cast<float>(kernel[c]) == static_cast<float>(stored[c]);
      if (!same && wrong++ == 0) first = static_cast<int>(p);
    }
    if (wrong)
      bad << " " << wrong << " points differ from the points of their places, first at position " << first << ";";
  }
  if (iEdges.size() != iSides.size())
    bad << " " << iEdges.size() << " edges stored instead of " << iSides.size() << ";";
  for (std::size_t e = 0; e < iEdges.size() && e < iSides.size(); ++e) {
    const std::vector<int>& want = iExpected.polylines[static_cast<std::size_t>(iSides[e] - 1)];
    if (iEdges[e]->indices != want)
      bad << " side " << iSides[e] << " polyline " << Join(iEdges[e]->indices) << " instead of " << Join(want) << ";";
  }
  return bad.str();
}

// The neighbour levels and corner vertex levels of every face, from the
// levels read off the store.
struct LevelContext {
  visucheck::MeshFaces mesh;
  std::vector<std::vector<int>> across;        // per face, per side: level across, -1 on a border
  std::vector<std::vector<int>> vertexLevels;  // per face, per corner
  int highest = 0;
};

LevelContext Context(const QorNepMesh* iMesh, const std::vector<int>& iLevels) {
  LevelContext out;
  out.mesh = visucheck::NumberFaces(iMesh);
  for (int level : iLevels) out.highest = std::max(out.highest, level);
  for (std::size_t f = 0; f < out.mesh.faces.size(); ++f) {
    std::vector<int> across, corners;
    for (int other : out.mesh.across[f]) across.push_back(other ? iLevels[static_cast<std::size_t>(other - 1)] : -1);
    QorNepFace* face = out.mesh.faces[f];
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      int level = 0;
      const QorListPtrQorNepFace* around = face->GetVertex(k)->GetFaces();
      for (int i = 1; around && i <= around->Size(); ++i)
        level = std::max(level, iLevels[static_cast<std::size_t>(out.mesh.number.at((*around)[i]) - 1)]);
      corners.push_back(level);
    }
    out.across.push_back(across);
    out.vertexLevels.push_back(corners);
  }
  return out;
}

bool HasFinerNeighbour(const LevelContext& iContext, std::size_t iFace, int iLevel) {
  for (int level : iContext.across[iFace])
    if (level > iLevel) return true;
  return false;
}

struct LayoutStats {
  int plain = 0, singleFans = 0, triangleSingleFans = 0, quadSections = 0, triangleSections = 0;

  void Add(const LayoutStats& iOther) {
    plain += iOther.plain;
    singleFans += iOther.singleFans;
    triangleSingleFans += iOther.triangleSingleFans;
    quadSections += iOther.quadSections;
    triangleSections += iOther.triangleSections;
  }
};

// Every stored face of a run against the layout that its level, its
// neighbours' levels and its corners' vertex levels give, drawn with a
// transition exactly when it is below the highest level and a neighbour is
// finer. A face drawn with one fan is at level 0 or 1, which draw the same
// when every neighbour is at level 1 or above: both are tried.
std::string CheckExactLayouts(const Outcome& iRun, const QorNepMesh* iMesh, LayoutStats* oStats = nullptr,
                              bool iLimitPositions = false) {
  LimitPoints limit;
  std::ostringstream bad;
  int nbBad = 0;
  const LevelContext context = Context(iMesh, iRun.levels);
  const auto edges = EdgesByFace(*iRun.store);
  if (iRun.store->faces.size() != context.mesh.faces.size()) return "not every face was stored";
  for (std::size_t f = 0; f < iRun.store->faces.size(); ++f) {
    const StoredFace& stored = iRun.store->faces[f];
    const int number = static_cast<int>(f) + 1;
    auto found = edges.find(number);
    const std::vector<const StoredEdge*> faceEdges =
        found == edges.end() ? std::vector<const StoredEdge*>{} : found->second;
    const std::vector<int> sides = StoredSides(context.mesh, number);
    std::vector<int> candidates = {iRun.levels[f]};
    if (stored.nbFans && !stored.nbStrips) candidates = {0, 1};
    std::string first;
    bool matched = false;
    for (int level : candidates) {
      if (level < 0) continue;
      const bool transition = level != context.highest && HasFinerNeighbour(context, f, level);
      LayoutBuilder builder(context.mesh.faces[f], level, context.across[f], context.vertexLevels[f]);
      const ExpectedFace expected = transition ? builder.Transition() : builder.Plain();
      const std::string problems =
          CompareFace(stored, faceEdges, sides, context.mesh.faces[f], expected, iLimitPositions ? &limit : nullptr);
      if (problems.empty()) {
        matched = true;
        if (oStats) {
          if (!transition) ++oStats->plain;
          else if (level <= 1) ++(stored.nbEdges == 4 ? oStats->singleFans : oStats->triangleSingleFans);
          else ++(stored.nbEdges == 4 ? oStats->quadSections : oStats->triangleSections);
        }
        break;
      }
      if (first.empty())
        first = "level " + std::to_string(level) + (transition ? " transition:" : " plain:") + problems;
    }
    if (!matched && nbBad++ < 6)
      bad << "face " << number << " (across " << Join(context.across[f]) << "): " << first << "\n";
  }
  if (nbBad > 6) bad << "... " << nbBad - 6 << " more faces\n";
  return bad.str();
}

// ---------------------------------------------------------------------------
// 1. Mono-resolution mode: every face at the creator's level

std::vector<float> FloatsOf(const double* iXyz) {
  return {static_cast<float>(iXyz[0]), static_cast<float>(iXyz[1]), static_cast<float>(iXyz[2])};
}
std::vector<float> StoredPoint(const StoredFace& iFace, int iPosition) {
  const visucheck::Vec3 p = iFace.Point(iPosition);
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

TEST(MultiResMonoLevel, LevelZeroQuadsAndTrianglesCarryTheirControlPointsAndFixedLists) {
  const std::pair<const char*, MeshPtr (*)()> meshes[] = {{"cube", [] { return qortest::MakeCube(); }},
                                                          {"pyramid", MakePyramid}};
  for (const auto& entry : meshes) {
    SCOPED_TRACE(entry.first);
    MeshPtr mesh = entry.second();
    const Outcome run = RunCreator(mesh.get(), Mode::Uniform, 0);
    ASSERT_EQ(0, run.result);
    ASSERT_EQ("", run.store->problems.str());
    const visucheck::MeshFaces numbered = visucheck::NumberFaces(mesh.get());
    ASSERT_EQ(numbered.faces.size(), run.store->faces.size());
    const auto edges = EdgesByFace(*run.store);
    for (std::size_t f = 0; f < numbered.faces.size(); ++f) {
      QorNepFace* cell = numbered.faces[f];
      const StoredFace& face = run.store->faces[f];
      SCOPED_TRACE("face " + std::to_string(f + 1));
      const bool quad = cell->GetNbEdges() == 4;
      // Corners in the order 1, 2, 4, 3 on a quad, 1, 2, 3 on a triangle,
      // each the vertex's own point.
      const std::vector<int> order = quad ? std::vector<int>{1, 2, 4, 3} : std::vector<int>{1, 2, 3};
      ASSERT_EQ(3 * static_cast<int>(order.size()), face.nbPointFloats);
      ASSERT_EQ(face.nbPointFloats, face.nbNormalFloats);
      for (std::size_t p = 0; p < order.size(); ++p) {
        QorNepVertex* vertex = cell->GetVertex(order[p]);
        EXPECT_EQ(FloatsOf(vertex->GetCoordinates()), StoredPoint(face, static_cast<int>(p))) << "corner " << order[p];
        EXPECT_EQ(FloatsOf(vertex->GetPoint(0, 1)), StoredPoint(face, static_cast<int>(p))) << "corner " << order[p];
        // The normal at the vertex on this face's side, at level 1.
        QorMathVector normal;
        ASSERT_EQ(0, NormalAtVertex(vertex, cell, normal, 1, 0.001));
        const visucheck::Vec3 stored = face.Normal(static_cast<int>(p));
        EXPECT_NEAR(normal.X(), stored[0], 1e-6);
        EXPECT_NEAR(normal.Y(), stored[1], 1e-6);
        EXPECT_NEAR(normal.Z(), stored[2], 1e-6);
      }
      EXPECT_EQ(quad ? std::vector<int>({0, 6, 3, 3, 6, 9}) : std::vector<int>({0, 6, 3}), face.triangles);
      EXPECT_EQ(quad ? 2 : 1, face.nbTriangles);
      EXPECT_EQ(0, face.nbStrips);
      EXPECT_EQ(0, face.nbFans);
      // Polylines of the stored sides.
      const std::vector<std::vector<int>> lines =
          quad ? std::vector<std::vector<int>>{{0, 3}, {3, 9}, {9, 6}, {6, 0}}
               : std::vector<std::vector<int>>{{0, 3}, {3, 6}, {6, 0}};
      const std::vector<int> sides = StoredSides(numbered, static_cast<int>(f) + 1);
      auto found = edges.find(static_cast<int>(f) + 1);
      const std::size_t nbStored = found == edges.end() ? 0 : found->second.size();
      ASSERT_EQ(sides.size(), nbStored);
      for (std::size_t e = 0; e < sides.size(); ++e)
        EXPECT_EQ(lines[static_cast<std::size_t>(sides[e] - 1)], found->second[e]->indices) << "side " << sides[e];
    }
  }
}

// The grid normals of a face at a level, from the face-grid function: point
// (u, v) at position u * n + v.
std::vector<QorMathVector> GridNormals(QorNepFace* iFace, int iLevel, int iDaughter, int n) {
  std::vector<QorMathPoint> points(static_cast<std::size_t>(n * n));
  std::vector<QorMathVector> normals(static_cast<std::size_t>(n * n));
  int count = n * n;
  if (PointsAndNormalsOfFace(iFace, points.data(), normals.data(), count, iLevel, iDaughter) != 0) return {};
  return normals;
}

TEST(MultiResMonoLevel, LevelOneGridsArePointsByRowsOfConstantVWithTheirStrips) {
  MeshPtr mesh = MakePyramid();
  const Outcome run = RunCreator(mesh.get(), Mode::Uniform, 1);
  ASSERT_EQ(0, run.result);
  const visucheck::MeshFaces numbered = visucheck::NumberFaces(mesh.get());
  ASSERT_EQ(numbered.faces.size(), run.store->faces.size());
  int quads = 0, triangles = 0;
  for (std::size_t f = 0; f < numbered.faces.size(); ++f) {
    QorNepFace* cell = numbered.faces[f];
    const StoredFace& face = run.store->faces[f];
    SCOPED_TRACE("face " + std::to_string(f + 1));
    EXPECT_EQ(0, face.nbTriangles);
    EXPECT_EQ(0, face.nbFans);
    if (cell->GetNbEdges() == 4) {
      ++quads;
      ASSERT_EQ(27, face.nbPointFloats);
      EXPECT_EQ(std::vector<int>({6, 6}), face.stripLengths);
      EXPECT_EQ(std::vector<int>({0, 9, 3, 12, 6, 15, 9, 18, 12, 21, 15, 24}), face.strips);
      const std::vector<QorMathVector> normals = GridNormals(cell, 1, 0, 3);
      ASSERT_EQ(9u, normals.size());
      for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) {
          EXPECT_EQ(FloatsOf(cell->GetPoint(u, v, 1, 0)), StoredPoint(face, v * 3 + u)) << u << ", " << v;
          const visucheck::Vec3 n = face.Normal(v * 3 + u);
          const QorMathVector& want = normals[static_cast<std::size_t>(u * 3 + v)];
          EXPECT_NEAR(want.X(), n[0], 1e-6);
          EXPECT_NEAR(want.Y(), n[1], 1e-6);
          EXPECT_NEAR(want.Z(), n[2], 1e-6);
        }
    } else {
      ++triangles;
      ASSERT_EQ(36, face.nbPointFloats);
      EXPECT_EQ(std::vector<int>({4, 4, 4}), face.stripLengths);
      EXPECT_EQ(std::vector<int>({0, 6, 3, 9, 12, 18, 15, 21, 24, 30, 27, 33}), face.strips);
      for (int d = 1; d <= 3; ++d) {
        const std::vector<QorMathVector> normals = GridNormals(cell, 1, d, 2);
        ASSERT_EQ(4u, normals.size());
        for (int u = 0; u < 2; ++u)
          for (int v = 0; v < 2; ++v) {
            const int position = (d - 1) * 4 + v * 2 + u;
            EXPECT_EQ(FloatsOf(cell->GetPoint(u, v, 1, d)), StoredPoint(face, position)) << d << ": " << u << ", " << v;
            const visucheck::Vec3 n = face.Normal(position);
            const QorMathVector& want = normals[static_cast<std::size_t>(u * 2 + v)];
            EXPECT_NEAR(want.X(), n[0], 1e-6);
            EXPECT_NEAR(want.Y(), n[1], 1e-6);
            EXPECT_NEAR(want.Z(), n[2], 1e-6);
          }
      }
    }
  }
  EXPECT_EQ(1, quads);
  EXPECT_EQ(4, triangles);
}

// Levels 0 to 3 on quads and triangles: the whole layout of every face,
// its points and the polyline of every stored edge, against the grid
// formulas.
TEST(MultiResMonoLevel, EveryFaceAndEdgeFollowsTheGridFormulasAtLevelsZeroToThree) {
  const std::pair<const char*, MeshPtr (*)()> meshes[] = {{"cube", [] { return qortest::MakeCube(); }},
                                                          {"pyramid", MakePyramid},
                                                          {"octahedron", MakeTallOctahedron}};
  for (const auto& entry : meshes)
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(entry.first) + " level " + std::to_string(level));
      MeshPtr mesh = entry.second();
      const Outcome run = RunCreator(mesh.get(), Mode::Uniform, level);
      ASSERT_EQ(0, run.result);
      for (int derived : run.levels) ASSERT_EQ(level, derived);
      LayoutStats stats;
      EXPECT_EQ("", CheckExactLayouts(run, mesh.get(), &stats));
      EXPECT_EQ(mesh->GetNbFaces(), stats.plain);
      EXPECT_EQ(static_cast<std::size_t>(mesh->GetNbEdges()), run.store->edges.size());
    }
}

// ---------------------------------------------------------------------------
// 2. Storing: numbers, neighbours, sharpness, details

TEST(MultiResStoring, TwoQuadsStoreTheirBordersAndTheSharedEdgeOnceFromTheLaterFace) {
  MeshPtr mesh = qortest::MakeGrid(2, 1);
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  ASSERT_EQ(2u, faces.size());
  QorNepEdge* shared = faces[0]->GetEdge(2);
  ASSERT_EQ(shared, faces[1]->GetEdge(4));
  shared->SetSharpness(40);
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    const Outcome run = RunCreator(mesh.get(), Mode::Uniform, level);
    ASSERT_EQ(0, run.result);
    ASSERT_EQ(7u, run.store->edges.size());
    // Face 1: sides 1, 3, 4 (its side 2 is shared with the later face 2);
    // face 2: all four sides, the shared one last.
    const int expectedFace[7] = {1, 1, 1, 2, 2, 2, 2};
    const int expectedNumber[7] = {1, 2, 3, 1, 2, 3, 4};
    const int expectedNeighbour[7] = {0, 0, 0, 0, 0, 0, 1};
    const short expectedSharpness[7] = {999, 999, 999, 999, 999, 999, 40};
    const int expectedSide[7] = {1, 3, 4, 1, 2, 3, 4};
    const int n = (1 << level) + 1;
    for (std::size_t e = 0; e < 7; ++e) {
      const StoredEdge& edge = run.store->edges[e];
      SCOPED_TRACE("stored edge " + std::to_string(e + 1));
      EXPECT_EQ(expectedFace[e], edge.faceNumber);
      EXPECT_EQ(expectedNumber[e], edge.edgeNumber);
      EXPECT_EQ(expectedNeighbour[e], edge.neighbourNumber);
      EXPECT_EQ(expectedSharpness[e], edge.sharpness);
      EXPECT_EQ(1, edge.flag);
      QorNepFace* cell = faces[static_cast<std::size_t>(edge.faceNumber - 1)];
      EXPECT_EQ(expectedSharpness[e], cell->GetEdge(expectedSide[e])->GetSharpness());
      ASSERT_EQ(n, static_cast<int>(edge.indices.size()));
      // The polyline runs from the side's first corner to its second.
      const StoredFace& face = run.store->faces[static_cast<std::size_t>(edge.faceNumber - 1)];
      QorNepEdge* side = cell->GetEdge(expectedSide[e]);
      EXPECT_EQ(FloatsOf(side->GetStartVertex(cell)->GetCoordinates()), StoredPoint(face, edge.indices.front() / 3));
      EXPECT_EQ(FloatsOf(side->GetEndVertex(cell)->GetCoordinates()), StoredPoint(face, edge.indices.back() / 3));
    }
  }
}

// A closed mesh sends one StoreFace per face in list order and one
// StoreEdge per edge; the details byte is set exactly on the faces that
// carry a detail on themselves, on one of their edges or on one of their
// corners.
TEST(MultiResStoring, ClosedMeshSendsEveryFaceAndEdgeOnceWithTheDetailsByte) {
  MeshPtr mesh = qortest::MakeTorus(8, 6);
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh.get());
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  const double detail[3] = {0.01, 0.02, 0.03};
  QorNepFace* detailedFace = faces[3];
  QorNepEdge* detailedEdge = edges[60];
  QorNepVertex* detailedVertex = vertices[30];
  ASSERT_EQ(0, detailedFace->SetDetail(1, 1, 1, detail, 0));
  ASSERT_EQ(0, detailedEdge->SetDetail(1, 1, detail));
  ASSERT_EQ(0, detailedVertex->SetDetail(1, detail));
  ASSERT_TRUE(detailedFace->HasDetails() && detailedEdge->HasDetails() && detailedVertex->HasDetails());
  std::set<QorNepFace*> withDetails = {detailedFace, detailedEdge->GetFirstFace(), detailedEdge->GetSecondFace()};
  const QorListPtrQorNepFace* around = detailedVertex->GetFaces();
  ASSERT_TRUE(around);
  for (int i = 1; i <= around->Size(); ++i) withDetails.insert((*around)[i]);
  ASSERT_EQ(7u, withDetails.size());

  for (Mode mode : {Mode::Uniform, Mode::Sag}) {
    SCOPED_TRACE(mode == Mode::Uniform ? "uniform" : "sag");
    const Outcome run = RunCreator(mesh.get(), mode, mode == Mode::Uniform ? 1.0 : 0.05);
    ASSERT_EQ(0, run.result);
    ASSERT_EQ(faces.size(), run.store->faces.size());
    EXPECT_EQ(edges.size(), run.store->edges.size());
    const visucheck::MeshFaces numbered = visucheck::NumberFaces(mesh.get());
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const StoredFace& face = run.store->faces[f];
      EXPECT_EQ(static_cast<int>(f) + 1, face.number);
      EXPECT_EQ(1, face.flag);
      EXPECT_EQ(4, face.nbEdges);
      EXPECT_EQ(withDetails.count(faces[f]) ? 1 : 0, face.hasDetails) << "face " << f + 1;
    }
    // Each mesh edge reached once, from the later of its two faces, with
    // the numbers running 1, 2, ... within each face.
    std::map<QorNepEdge*, int> reached;
    for (const auto& entry : EdgesByFace(*run.store)) {
      const std::vector<int> sides = StoredSides(numbered, entry.first);
      ASSERT_EQ(sides.size(), entry.second.size()) << "face " << entry.first;
      for (std::size_t e = 0; e < sides.size(); ++e) {
        QorNepFace* cell = faces[static_cast<std::size_t>(entry.first - 1)];
        QorNepEdge* edge = cell->GetEdge(sides[e]);
        ++reached[edge];
        EXPECT_EQ(static_cast<int>(e) + 1, entry.second[e]->edgeNumber);
        EXPECT_EQ(numbered.number.at(cell->GetAdjacentFace(sides[e])), entry.second[e]->neighbourNumber);
        EXPECT_EQ(edge->GetSharpness(), entry.second[e]->sharpness);
      }
    }
    EXPECT_EQ(edges.size(), reached.size());
    for (const auto& entry : reached) EXPECT_EQ(1, entry.second);
  }
}

// ---------------------------------------------------------------------------
// 3. Runs that store nothing

TEST(MultiResRefusals, EmptyMeshStoresNothingAndSucceeds) {
  MeshPtr mesh(QorNepCreateMesh());
  ASSERT_TRUE(mesh);
  for (Mode mode : {Mode::Uniform, Mode::Sag, Mode::Cone}) {
    const Outcome run = RunCreator(mesh.get(), mode, mode == Mode::Uniform ? 2.0 : 0.01);
    EXPECT_EQ(0, run.result);
    EXPECT_TRUE(run.store->faces.empty());
    EXPECT_TRUE(run.store->edges.empty());
  }
}

TEST(MultiResRefusals, MissingMeshOrStoreAnswersOne) {
  MeshPtr mesh = qortest::MakeCube();
  std::unique_ptr<QorNepVisuCreator> noMesh(QorCreateVisuMultiResRep(nullptr));
  ASSERT_TRUE(noMesh);
  RecordingStore store;
  EXPECT_EQ(1, noMesh->Run(&store));
  std::unique_ptr<QorNepVisuCreator> noStore(QorCreateVisuMultiResRep(mesh.get()));
  ASSERT_TRUE(noStore);
  EXPECT_EQ(1, noStore->Run(nullptr));
  EXPECT_TRUE(store.faces.empty());
  EXPECT_TRUE(store.edges.empty());
}

// The setter takes levels up to 16, but the kernel computes no level beyond
// its own limit and the float counts of a face overflow from level 15 on:
// Run refuses such a level before storing anything.
TEST(MultiResRefusals, LevelsBeyondWhatTheKernelComputesStoreNothing) {
  MeshPtr mesh = qortest::MakeCube();
  ASSERT_EQ(12, QorNepMaxSubdivisionLevel);
  for (int level : {QorNepMaxSubdivisionLevel + 1, 14, 15, 16}) {
    SCOPED_TRACE(level);
    std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(mesh.get()));
    creator->SetMonoResMode();
    ASSERT_EQ(0, creator->SetLevel(level));
    RecordingStore store;
    EXPECT_EQ(1, creator->Run(&store));
    EXPECT_TRUE(store.faces.empty());
    EXPECT_TRUE(store.edges.empty());
  }
}


// A face of five or more sides has no grid to draw, and the limit surface
// of the faces round it cannot be evaluated either. With fixed levels the
// run stops at that face with 1, the faces before it in the list staying
// stored; with levels chosen by sag or by the normal cone it stops while
// choosing them, before anything is stored.
TEST(MultiResRefusals, FaceOfFiveSidesStopsTheRunWhereItStands) {
  // The mixed prism with its pentagon moved to the end of the face list.
  std::vector<qortest::Point> points;
  std::vector<std::vector<int>> loops;
  qortest::MixedPrismData(points, loops);
  std::stable_partition(loops.begin(), loops.end(), [](const std::vector<int>& iLoop) { return iLoop.size() < 5; });
  MeshPtr prism = qortest::BuildMesh(points, loops);
  const int pentagon = static_cast<int>(loops.size());
  ASSERT_EQ(5, qortest::Faces(prism.get()).back()->GetNbEdges());
  for (Mode mode : {Mode::Uniform, Mode::Sag, Mode::Cone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const Outcome run = RunCreator(prism.get(), mode, mode == Mode::Uniform ? 1.0 : 0.05);
    EXPECT_EQ(1, run.result);
    const std::size_t stored = mode == Mode::Uniform ? static_cast<std::size_t>(pentagon - 1) : 0;
    ASSERT_EQ(stored, run.store->faces.size());
    for (const StoredEdge& edge : run.store->edges) EXPECT_LT(edge.faceNumber, pentagon);
  }
}

// ---------------------------------------------------------------------------
// 4. Limits of the level searches

// A lone flat square: its corners stay put at every level and its sides
// stay straight, so no tolerance, not even 0, asks for a finer level.
TEST(MultiResSearchLimits, FlatSharpSquareStaysAtLevelZeroWhateverTheSag) {
  MeshPtr mesh = qortest::MakeGrid(1, 1);
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  for (int s = 1; s <= 4; ++s) ASSERT_EQ(999, face->GetEdge(s)->GetSharpness());
  for (double tolerance : {0.0, 1e-9, 1e-3, 1.0}) {
    SCOPED_TRACE(tolerance);
    const Outcome run = RunCreator(mesh.get(), Mode::Sag, tolerance);
    ASSERT_EQ(0, run.result);
    ASSERT_EQ(1u, run.store->faces.size());
    const StoredFace& stored = run.store->faces[0];
    EXPECT_EQ(12, stored.nbPointFloats);
    EXPECT_EQ(std::vector<int>({0, 6, 3, 3, 6, 9}), stored.triangles);
    EXPECT_EQ(0, stored.nbStrips);
    EXPECT_EQ(0, stored.nbFans);
  }
}

// A tolerance of zero is never met on a curved face: every side is raised
// to the search limit, 6 when the mesh has no detail finer than that; in
// cone mode a detail of level 8 moves the limit to 8.
TEST(MultiResSearchLimits, ZeroToleranceOnCurvedFacesReachesTheSearchLimit) {
  struct Case {
    const char* name;
    Mode mode;
    int detailLevel;  // 0: none
    int expected;
  };
  const Case cases[] = {
      {"sag", Mode::Sag, 0, 6}, {"cone", Mode::Cone, 0, 6}, {"cone with a level-8 detail", Mode::Cone, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr mesh = qortest::MakeCube();
    if (c.detailLevel) {
      const double detail[3] = {0.0, 0.0, 1e-3};
      const int middle = 1 << (c.detailLevel - 1);
      ASSERT_EQ(0, qortest::Faces(mesh.get())[1]->SetDetail(middle, middle, c.detailLevel, detail, 0));
      ASSERT_EQ(c.detailLevel, qortest::Faces(mesh.get())[1]->GetFinestLOD());
    }
    const Outcome run = RunCreator(mesh.get(), c.mode, 0.0);
    ASSERT_EQ(0, run.result);
    ASSERT_EQ(6u, run.store->faces.size());
    const int n = (1 << c.expected) + 1;
    for (const StoredFace& face : run.store->faces) {
      EXPECT_EQ(c.expected, run.levels[static_cast<std::size_t>(face.number - 1)]) << "face " << face.number;
      EXPECT_EQ(0, face.nbFans);
      EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(n - 1), 2 * n), face.stripLengths);
      EXPECT_EQ(3 * n * n, face.nbPointFloats);
    }
  }
}

// ---------------------------------------------------------------------------
// 5. Balancing and transition flags

// The faces of the mesh whose limit surface stays in the plane z = 0.
std::vector<char> PlanarFaces(const QorNepMesh* iMesh) {
  std::vector<char> out;
  std::vector<visucheck::LimitGrid> grids;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    bool planar = visucheck::LimitGrids(face, 3, grids);
    for (const visucheck::LimitGrid& grid : grids)
      for (std::size_t c = 2; c < grid.xyz.size() && planar; c += 3) planar = grid.xyz[c] == 0.0;
    out.push_back(planar ? 1 : 0);
  }
  return out;
}

struct BalanceCase {
  const char* name;
  MeshPtr (*build)();
  Mode mode;
  double value;
  int nbBent;  // faces that leave the plane
};
void PrintTo(const BalanceCase& iCase, std::ostream* oOut) { *oOut << iCase.name; }

const BalanceCase kBalanceCases[] = {
    {"RaisedVertexSag", MakeRaisedGrid, Mode::Sag, 1e-4, 16},
    {"RaisedVertexCone", MakeRaisedGrid, Mode::Cone, 0.5, 16},
    {"VertexDetailSag", MakeDetailGrid, Mode::Sag, 1e-4, 4},
    {"VertexDetailCone", MakeDetailGrid, Mode::Cone, 0.2, 4},
};

class MultiResBalancing : public ::testing::TestWithParam<BalanceCase> {};

// A planar face asks for level 0 by itself, so whatever it ends with comes
// from the balancing alone: exactly two below its finest edge neighbour,
// and 0 when that neighbour is at 2 or below (a jump of exactly two stays).
TEST_P(MultiResBalancing, PlanarFacesEndTwoBelowTheirFinestNeighbour) {
  const BalanceCase& c = GetParam();
  MeshPtr mesh = c.build();
  const std::vector<char> planar = PlanarFaces(mesh.get());
  ASSERT_EQ(c.nbBent, std::count(planar.begin(), planar.end(), 0));
  const Outcome run = RunCreator(mesh.get(), c.mode, c.value);
  ASSERT_EQ(0, run.result);
  const LevelContext context = Context(mesh.get(), run.levels);
  ASSERT_EQ(planar.size(), run.levels.size());
  int raisedByBent = 0, raisedByPlanar = 0, keptAtZeroBesideTwo = 0;
  for (std::size_t f = 0; f < planar.size(); ++f) {
    int finest = -1, finestPlanar = -1;
    for (std::size_t s = 0; s < context.across[f].size(); ++s) {
      const int other = context.mesh.across[f][s];
      if (!other) continue;
      finest = std::max(finest, context.across[f][s]);
      if (planar[static_cast<std::size_t>(other - 1)]) finestPlanar = std::max(finestPlanar, context.across[f][s]);
      EXPECT_LE(std::abs(context.across[f][s] - run.levels[f]), 2) << "faces " << f + 1 << " and " << other;
    }
    if (!planar[f]) continue;
    const int expected = std::max(0, finest - 2);
    const StoredFace& face = run.store->faces[f];
    // Drawn with a single fan, level 0 and 1 store the same arrays when
    // every neighbour is at 1 or above: either reading is the face's level.
    const bool ambiguous = face.nbFans && !face.nbStrips && expected <= 1 && run.levels[f] <= 1 &&
                           *std::min_element(context.across[f].begin(), context.across[f].end()) >= 1;
    if (!ambiguous) {
      EXPECT_EQ(expected, run.levels[f]) << "face " << f + 1 << " beside levels " << Join(context.across[f]);
    }
    if (expected > 0) (finestPlanar == finest ? raisedByPlanar : raisedByBent)++;
    if (expected == 0 && finest == 2) ++keptAtZeroBesideTwo;
  }
  // The case exercises what it claims: planar faces raised by bent ones and,
  // in cascade, by raised planar ones; faces left at 0 beside a 2.
  EXPECT_GT(raisedByBent, 0);
  EXPECT_GT(raisedByPlanar, 0);
  EXPECT_GT(keptAtZeroBesideTwo, 0);
}

// A face is drawn with fans exactly when it is below the mesh's highest
// level and a face across one of its edges is finer; and the arrays are
// those of its layout, point for point.
TEST_P(MultiResBalancing, FansExactlyWhereANeighbourIsFinerBelowTheTop) {
  const BalanceCase& c = GetParam();
  MeshPtr mesh = c.build();
  const Outcome run = RunCreator(mesh.get(), c.mode, c.value);
  ASSERT_EQ(0, run.result);
  const LevelContext context = Context(mesh.get(), run.levels);
  int withFans = 0, atTop = 0;
  for (std::size_t f = 0; f < run.levels.size(); ++f) {
    const bool fans = run.store->faces[f].nbFans > 0;
    const bool expected = run.levels[f] < context.highest && HasFinerNeighbour(context, f, run.levels[f]);
    EXPECT_EQ(expected, fans) << "face " << f + 1 << " at level " << run.levels[f] << " beside " << Join(context.across[f]);
    if (run.levels[f] == context.highest) {
      ++atTop;
      EXPECT_FALSE(fans) << "face " << f + 1;
    }
    withFans += fans;
  }
  EXPECT_GT(withFans, 0);
  EXPECT_GT(atTop, 0);
  EXPECT_EQ("", CheckExactLayouts(run, mesh.get()));
}

INSTANTIATE_TEST_SUITE_P(FlatGrids, MultiResBalancing, ::testing::ValuesIn(kBalanceCases),
                         [](const ::testing::TestParamInfo<BalanceCase>& iInfo) { return std::string(iInfo.param.name); });

// ---------------------------------------------------------------------------
// 6. Transition layouts

struct MixedCase {
  const char* name;
  MeshPtr (*build)();
  Mode mode;
  double value;
  bool limitPositions;  // also run with positions from the limit surface
};

const MixedCase kMixedCases[] = {
    {"RaisedGridSag", MakeRaisedGrid, Mode::Sag, 1e-4, false},
    {"RaisedGridCone", MakeRaisedGrid, Mode::Cone, 2.0, false},
    {"RaisedGridCoarseSag", MakeRaisedGrid, Mode::Sag, 0.01, true},
    {"BumpedTorusSag", MakeBumpedTorus, Mode::Sag, 0.01, true},
    {"BumpedTorusCone", MakeBumpedTorus, Mode::Cone, 6.0, false},
    {"PulledPrismSag", MakePulledPrism, Mode::Sag, 0.01, false},
    {"PulledPrismCone", MakePulledPrism, Mode::Cone, 20.0, true},
    {"OctahedronSag", MakeTallOctahedron, Mode::Sag, 0.01, true},
    {"OctahedronCone", MakeTallOctahedron, Mode::Cone, 10.0, true},
    {"FlatDrumCone", MakeFlatDrum, Mode::Cone, 20.0, true},
    {"FlatDrumSag", MakeFlatDrum, Mode::Sag, 0.002, false},
    {"LiftedBorderGridSag", MakeLiftedBorderGrid, Mode::Sag, 0.003, true},
};

// Every face of runs mixing levels, on quads and triangles, against its
// layout: the single fan of levels 0 and 1, the sections of level 2 and
// above with their strips, unit and corner fans, and every polyline.
TEST(MultiResTransitions, EveryFaceOfMixedRunsHasItsExactLayout) {
  LayoutStats total;
  for (const MixedCase& c : kMixedCases) {
    SCOPED_TRACE(c.name);
    MeshPtr mesh = c.build();
    const Outcome run = RunCreator(mesh.get(), c.mode, c.value);
    ASSERT_EQ(0, run.result);
    LayoutStats stats;
    EXPECT_EQ("", CheckExactLayouts(run, mesh.get(), &stats));
    total.Add(stats);
  }
  EXPECT_GT(total.singleFans, 0);
  EXPECT_GT(total.quadSections, 0);
  EXPECT_GT(total.triangleSections, 0);
  EXPECT_GT(total.triangleSingleFans, 0);
}

// With positions from the limit surface the layouts stay the same and each
// point is the limit point at its place.
TEST(MultiResTransitions, WithLimitPositionsEveryPointIsTheLimitPointOfItsPlace) {
  LayoutStats total;
  for (const MixedCase& c : kMixedCases) {
    if (!c.limitPositions) continue;
    SCOPED_TRACE(c.name);
    MeshPtr mesh = c.build();
    const Outcome run = RunCreator(mesh.get(), c.mode, c.value, 1);
    ASSERT_EQ(0, run.result);
    LayoutStats stats;
    EXPECT_EQ("", CheckExactLayouts(run, mesh.get(), &stats, true));
    total.Add(stats);
  }
  EXPECT_GT(total.singleFans, 0);
  EXPECT_GT(total.triangleSingleFans, 0);
  EXPECT_GT(total.quadSections, 0);
  EXPECT_GT(total.triangleSections, 0);
}

// The single fan of a face at level 0 or 1, read without any layout
// machinery: the middle, then the rim backwards from the first vertex
// point; each polyline runs through consecutive points from one vertex
// point to the next, the last one back to position 1.
TEST(MultiResTransitions, LowLevelTransitionIsOneFanRoundTheMiddle) {
  int checked = 0, levelZeroQuadsBesideOnes = 0;
  for (const MixedCase& c : kMixedCases) {
    SCOPED_TRACE(c.name);
    MeshPtr mesh = c.build();
    const Outcome run = RunCreator(mesh.get(), c.mode, c.value);
    ASSERT_EQ(0, run.result);
    const LevelContext context = Context(mesh.get(), run.levels);
    const auto edges = EdgesByFace(*run.store);
    for (std::size_t f = 0; f < run.store->faces.size(); ++f) {
      const StoredFace& face = run.store->faces[f];
      if (!face.nbFans || run.levels[f] > 1) continue;
      SCOPED_TRACE("face " + std::to_string(f + 1));
      ++checked;
      const int p = face.NbPoints();
      std::vector<int> fan = {0, 3};
      for (int i = p - 1; i >= 1; --i) fan.push_back(3 * i);
      EXPECT_EQ(0, face.nbStrips);
      EXPECT_EQ(std::vector<int>({p + 1}), face.fanLengths);
      EXPECT_EQ(fan, face.fans);
      auto found = edges.find(face.number);
      if (found == edges.end()) continue;
      for (const StoredEdge* edge : found->second) {
        ASSERT_GE(edge->indices.size(), 2u);
        for (std::size_t i = 0; i + 2 < edge->indices.size(); ++i)
          EXPECT_EQ(edge->indices[i] + 3, edge->indices[i + 1]) << Join(edge->indices);
        const int last = edge->indices.back(), before = edge->indices[edge->indices.size() - 2];
        EXPECT_TRUE(last == before + 3 || last == 3) << Join(edge->indices);
      }
      // A quad drawn with one fan whose four neighbours are at level 1 is
      // at level 0 (at level 1 it would have no finer neighbour): the
      // middle, four vertex points and one middle point per side.
      if (face.nbEdges == 4 && context.across[f] == std::vector<int>({1, 1, 1, 1})) {
        ++levelZeroQuadsBesideOnes;
        EXPECT_EQ(std::vector<int>({0, 3, 24, 21, 18, 15, 12, 9, 6, 3}), face.fans);
      }
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(levelZeroQuadsBesideOnes, 0) << "the lifted border grid should leave its middle face at 0 among four 1s";
}

// A level-2 quad with one finer side at level 3 and the other three not
// finer: 9 inner points, 2 units of 6 points on the finer side, three side
// sections of 6, two fan corners of 6 and two corners of 4: 59 points; two
// inner strips, three side strips and two corner strips; two unit fans and
// two corner fans of 7 indices; 9 polyline points along the finer side, 5
// along the others.
TEST(MultiResTransitions, LevelTwoQuadWithOneSideAtLevelThreeHasTheWorkedCounts) {
  int found = 0;
  for (const MixedCase& c : kMixedCases) {
    SCOPED_TRACE(c.name);
    MeshPtr mesh = c.build();
    const Outcome run = RunCreator(mesh.get(), c.mode, c.value);
    ASSERT_EQ(0, run.result);
    const LevelContext context = Context(mesh.get(), run.levels);
    const auto edges = EdgesByFace(*run.store);
    for (std::size_t f = 0; f < run.store->faces.size(); ++f) {
      const StoredFace& face = run.store->faces[f];
      if (face.nbEdges != 4 || run.levels[f] != 2) continue;
      const std::vector<int>& across = context.across[f];
      int finer = 0, finerSide = 0;
      for (std::size_t s = 0; s < across.size(); ++s)
        if (across[s] > 2) ++finer, finerSide = static_cast<int>(s) + 1;
      if (finer != 1 || across[static_cast<std::size_t>(finerSide - 1)] != 3) continue;
      SCOPED_TRACE("face " + std::to_string(f + 1) + " finer side " + std::to_string(finerSide));
      ++found;
      EXPECT_EQ(59, face.NbPoints());
      std::vector<int> strips = {6, 6, 6, 6, 6, 4, 4};
      EXPECT_EQ(strips, face.stripLengths);
      EXPECT_EQ(std::vector<int>({7, 7, 7, 7}), face.fanLengths);
      // Polylines of the sides this face stores; the finer side's from the
      // neighbour's side when it is stored there.
      const std::vector<int> sides = StoredSides(context.mesh, face.number);
      auto mine = edges.find(face.number);
      ASSERT_TRUE(mine != edges.end() || sides.empty());
      for (std::size_t e = 0; e < sides.size(); ++e)
        EXPECT_EQ(sides[e] == finerSide ? 9u : 5u, mine->second[e]->indices.size()) << "side " << sides[e];
    }
  }
  ASSERT_GT(found, 0) << "no run gave a level-2 quad with exactly one side at level 3";
}

}  // namespace
