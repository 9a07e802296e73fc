#ifndef TESSELLATIONCHECKS_H
#define TESSELLATIONCHECKS_H

// Checks of the display tessellation that a visualisation creator pushes
// into a store, written against the store interface only:
//   - a store that records every face and edge as it arrives, validating the
//     raw arrays before it reads them;
//   - expansion of triangle lists, strips and fans into triangles;
//   - welding of equal points across faces into one vertex set;
//   - manifold, orientation, Euler characteristic and face-boundary checks on
//     the welded set;
//   - the level of each face as implied by what it stored;
//   - the distance between a face's triangles and its limit surface.
// Every check returns "" when it holds, else a text naming the first few
// offending cells.

#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"

#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavMeshFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace visucheck {

using Vec3 = std::array<double, 3>;

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 Scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// ---------------------------------------------------------------------------
// Recording store

struct StoredFace {
  int number = 0;
  unsigned char flag = 0;
  int nbEdges = 0;
  unsigned char hasDetails = 0;
  int nbPointFloats = 0;
  int nbNormalFloats = 0;
  std::vector<float> points;
  std::vector<float> normals;
  int nbTriangles = 0;
  std::vector<int> triangles;  // 3 * nbTriangles offsets
  int nbStrips = 0;
  std::vector<int> stripLengths;
  std::vector<int> strips;  // all strips, the sum of stripLengths offsets
  int nbFans = 0;
  std::vector<int> fanLengths;
  std::vector<int> fans;

  int NbPoints() const { return nbPointFloats / 3; }
  Vec3 Point(int iPosition) const {
    const float* p = &points[3 * static_cast<std::size_t>(iPosition)];
    return {p[0], p[1], p[2]};
  }
  Vec3 Normal(int iPosition) const {
    const float* n = &normals[3 * static_cast<std::size_t>(iPosition)];
    return {n[0], n[1], n[2]};
  }
};

struct StoredEdge {
  int edgeNumber = 0;
  unsigned char flag = 0;
  int faceNumber = 0;
  int neighbourNumber = 0;
  short sharpness = 0;
  std::vector<int> indices;
};

// Keeps a copy of everything it is handed. The arrays are read only within
// the sizes the counts announce; an inconsistent call (negative count, null
// array with a positive count) is written to `problems` instead of being
// read.
class RecordingStore : public QorNepVisuStore {
public:
  using QorNepVisuStore::StoreFace;

  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals, int iNbNormals,
                int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths, int* iFans,
                int iNbFans, int* iFanLengths, int iNbEdges, unsigned char iHasDetails) override {
    StoredFace face;
    face.number = iFaceNumber;
    face.flag = iFlag;
    face.nbEdges = iNbEdges;
    face.hasDetails = iHasDetails;
    face.nbPointFloats = iNbPoints;
    face.nbNormalFloats = iNbNormals;
    std::ostringstream bad;
    CopyArray(iPoints, iNbPoints, face.points, "points", bad);
    CopyArray(iNormals, iNbNormals, face.normals, "normals", bad);
    face.nbTriangles = iNbTriangles;
    if (iNbTriangles >= 0) CopyArray(iTriangles, 3 * iNbTriangles, face.triangles, "triangles", bad);
    else bad << " negative triangle count";
    face.nbStrips = iNbStrips;
    CopyRuns(iStrips, iNbStrips, iStripLengths, face.strips, face.stripLengths, "strip", bad);
    face.nbFans = iNbFans;
    CopyRuns(iFans, iNbFans, iFanLengths, face.fans, face.fanLengths, "fan", bad);
    if (!bad.str().empty()) problems << "face " << iFaceNumber << ":" << bad.str() << "\n";
    faces.push_back(std::move(face));
    return 0;
  }

  int StoreEdge(int iEdgeNumber, unsigned char iFlag, int iNbIndices, int iFaceNumber, int iNeighbourFaceNumber,
                int* iIndices, short iSharpness) override {
    StoredEdge edge;
    edge.edgeNumber = iEdgeNumber;
    edge.flag = iFlag;
    edge.faceNumber = iFaceNumber;
    edge.neighbourNumber = iNeighbourFaceNumber;
    edge.sharpness = iSharpness;
    std::ostringstream bad;
    CopyArray(iIndices, iNbIndices, edge.indices, "polyline", bad);
    if (!bad.str().empty())
      problems << "edge " << iEdgeNumber << " of face " << iFaceNumber << ":" << bad.str() << "\n";
    edges.push_back(std::move(edge));
    return 0;
  }

  // The stored face with that number, or null.
  const StoredFace* Face(int iNumber) const {
    for (const StoredFace& face : faces)
      if (face.number == iNumber) return &face;
    return nullptr;
  }

  std::vector<StoredFace> faces;
  std::vector<StoredEdge> edges;
  std::ostringstream problems;

private:
  template <class T>
  static void CopyArray(const T* iArray, int iCount, std::vector<T>& oCopy, const char* iWhat,
                        std::ostringstream& ioBad) {
    if (iCount < 0) {
      ioBad << " negative " << iWhat << " count";
      return;
    }
    if (iCount > 0 && !iArray) {
      ioBad << " null " << iWhat << " with count " << iCount;
      return;
    }
    if (iCount > 0) oCopy.assign(iArray, iArray + iCount);
  }

  static void CopyRuns(const int* iIndices, int iNbRuns, const int* iLengths, std::vector<int>& oIndices,
                       std::vector<int>& oLengths, const char* iWhat, std::ostringstream& ioBad) {
    CopyArray(iLengths, iNbRuns, oLengths, iWhat, ioBad);
    if (static_cast<int>(oLengths.size()) != std::max(iNbRuns, 0)) return;
    long long total = 0;
    for (int length : oLengths) {
      if (length < 0) {
        ioBad << " negative " << iWhat << " length";
        return;
      }
      total += length;
    }
    if (total > std::numeric_limits<int>::max()) {
      ioBad << " " << iWhat << " lengths overflow";
      return;
    }
    CopyArray(iIndices, static_cast<int>(total), oIndices, iWhat, ioBad);
  }
};

// ---------------------------------------------------------------------------
// Expansion of the index lists

// A triangle as three point positions of one face (offset / 3), in the
// winding of the list it came from.
using Tri = std::array<int, 3>;

// Checks that an index is a float offset of a point of the face: a multiple
// of three inside the point array.
inline bool IsPointOffset(const StoredFace& iFace, int iIndex) {
  return iIndex >= 0 && iIndex % 3 == 0 && iIndex + 2 < iFace.nbPointFloats;
}

// Triangles of the face: the list as it is, then each strip (triangle i of a
// strip s0 s1 s2 ... is s_i s_i+1 s_i+2 for even i and s_i+1 s_i s_i+2 for
// odd i, so that a strip keeps one winding), then each fan (centre, r_i,
// r_i+1). A fan's length counts its centre and every rim index, the closing
// repeat of the first rim point included, so a fan of k indices gives k - 2
// triangles, as a strip does. Offsets that are not points of the face, and
// runs shorter than three, are reported and skipped.
inline std::vector<Tri> ExpandTriangles(const StoredFace& iFace, std::string* oProblems) {
  std::vector<Tri> out;
  std::ostringstream bad;
  auto take = [&](int a, int b, int c, const char* iWhere) {
    if (!IsPointOffset(iFace, a) || !IsPointOffset(iFace, b) || !IsPointOffset(iFace, c)) {
      bad << " bad offset in " << iWhere << " (" << a << ", " << b << ", " << c << ")";
      return;
    }
    out.push_back({a / 3, b / 3, c / 3});
  };
  for (int t = 0; t + 2 < static_cast<int>(iFace.triangles.size()); t += 3)
    take(iFace.triangles[t], iFace.triangles[t + 1], iFace.triangles[t + 2], "triangles");
  std::size_t start = 0;
  for (int length : iFace.stripLengths) {
    if (length < 3) bad << " strip of " << length << " indices";
    for (int i = 0; i + 2 < length; ++i) {
      const int* s = &iFace.strips[start + static_cast<std::size_t>(i)];
      if (i % 2 == 0) take(s[0], s[1], s[2], "strip");
      else take(s[1], s[0], s[2], "strip");
    }
    start += static_cast<std::size_t>(length);
  }
  start = 0;
  for (int length : iFace.fanLengths) {
    if (length < 3) bad << " fan of " << length << " indices";
    const int* f = iFace.fans.data() + start;
    for (int i = 1; i + 1 < length; ++i) take(f[0], f[i], f[i + 1], "fan");
    start += static_cast<std::size_t>(length);
  }
  if (oProblems && !bad.str().empty()) *oProblems += "face " + std::to_string(iFace.number) + ":" + bad.str() + "\n";
  return out;
}

// ---------------------------------------------------------------------------
// Welding

// Merges the points of all faces into one set of welded vertices. With a
// tolerance of 0 two points are the same vertex only when their three floats
// are equal (0.0 and -0.0 counting as equal); otherwise when they lie within
// the tolerance of the first point of the vertex.
class Welder {
public:
  explicit Welder(double iTolerance) : _Tolerance(iTolerance) {}

  int Add(const Vec3& iPoint) {
    if (_Tolerance <= 0.0) {
      const Key key = {Bits(iPoint[0]), Bits(iPoint[1]), Bits(iPoint[2])};
      auto found = _Exact.find(key);
      if (found != _Exact.end()) return found->second;
      const int id = static_cast<int>(positions.size());
      _Exact.emplace(key, id);
      positions.push_back(iPoint);
      return id;
    }
    const Key cell = Cell(iPoint);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const Key near = {cell[0] + static_cast<std::uint32_t>(dx), cell[1] + static_cast<std::uint32_t>(dy),
                            cell[2] + static_cast<std::uint32_t>(dz)};
          auto found = _Cells.find(near);
          if (found == _Cells.end()) continue;
          for (int id : found->second)
            if (Norm(Sub(positions[static_cast<std::size_t>(id)], iPoint)) <= _Tolerance) return id;
        }
    const int id = static_cast<int>(positions.size());
    _Cells[cell].push_back(id);
    positions.push_back(iPoint);
    return id;
  }

  std::vector<Vec3> positions;

private:
  using Key = std::array<std::uint32_t, 3>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = k[0];
      h = h * 0x9E3779B97F4A7C15ull ^ k[1];
      h = h * 0x9E3779B97F4A7C15ull ^ k[2];
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  static std::uint32_t Bits(double iValue) {
    float f = static_cast<float>(iValue);
    if (f == 0.0f) f = 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  Key Cell(const Vec3& iPoint) const {
    Key k;
    for (int c = 0; c < 3; ++c)
      k[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(iPoint[c] / _Tolerance)));
    return k;
  }

  double _Tolerance;
  std::unordered_map<Key, int, KeyHash> _Exact;
  std::unordered_map<Key, std::vector<int>, KeyHash> _Cells;
};

// The whole tessellation after welding.
struct Tessellation {
  std::vector<Vec3> positions;                 // per welded vertex
  std::vector<std::vector<int>> pointIds;      // per stored face, per point position
  std::vector<std::array<int, 3>> triangles;   // welded, winding kept
  std::vector<int> triangleFace;               // index of the stored face of each triangle
  std::vector<Tri> localTriangles;             // the same triangles as point positions
  std::vector<std::vector<int>> polylines;     // per stored edge, welded
  std::string problems;                        // expansion problems
};

inline Tessellation Weld(const RecordingStore& iStore, double iTolerance) {
  Tessellation out;
  Welder welder(iTolerance);
  out.pointIds.resize(iStore.faces.size());
  for (std::size_t f = 0; f < iStore.faces.size(); ++f) {
    const StoredFace& face = iStore.faces[f];
    for (int p = 0; p < face.NbPoints(); ++p) out.pointIds[f].push_back(welder.Add(face.Point(p)));
    for (const Tri& t : ExpandTriangles(face, &out.problems)) {
      out.triangles.push_back({out.pointIds[f][static_cast<std::size_t>(t[0])],
                               out.pointIds[f][static_cast<std::size_t>(t[1])],
                               out.pointIds[f][static_cast<std::size_t>(t[2])]});
      out.triangleFace.push_back(static_cast<int>(f));
      out.localTriangles.push_back(t);
    }
  }
  for (const StoredEdge& edge : iStore.edges) {
    std::vector<int> line;
    const StoredFace* face = iStore.Face(edge.faceNumber);
    const std::size_t f = face ? static_cast<std::size_t>(face - iStore.faces.data()) : 0;
    for (int index : edge.indices) {
      if (!face || !IsPointOffset(*face, index)) {
        out.problems += "edge " + std::to_string(edge.edgeNumber) + " of face " + std::to_string(edge.faceNumber) +
                        ": offset " + std::to_string(index) + " is not a point of the face\n";
        line.clear();
        break;
      }
      line.push_back(out.pointIds[f][static_cast<std::size_t>(index / 3)]);
    }
    out.polylines.push_back(line);
  }
  out.positions = std::move(welder.positions);
  return out;
}

// The smallest distance between two distinct welded vertices, by a grid of
// cells of the given size (pairs farther apart than the cell are not seen:
// the answer is then the cell size). Serves to show that a tolerance weld
// merged only points that are far closer to each other than to any other.
inline double SmallestGap(const std::vector<Vec3>& iPositions, double iCell) {
  double best = iCell;
  std::unordered_map<long long, std::vector<int>> grid;
  auto key = [&](long long x, long long y, long long z) { return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL); };
  for (std::size_t i = 0; i < iPositions.size(); ++i) {
    const Vec3& p = iPositions[i];
    const long long cx = static_cast<long long>(std::floor(p[0] / iCell)), cy = static_cast<long long>(std::floor(p[1] / iCell)),
                    cz = static_cast<long long>(std::floor(p[2] / iCell));
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto found = grid.find(key(cx + dx, cy + dy, cz + dz));
          if (found == grid.end()) continue;
          for (int j : found->second) best = std::min(best, Norm(Sub(iPositions[static_cast<std::size_t>(j)], p)));
        }
    grid[key(cx, cy, cz)].push_back(static_cast<int>(i));
  }
  return best;
}

// ---------------------------------------------------------------------------
// Topology of the welded tessellation

inline std::uint64_t EdgeKey(int a, int b) {
  const std::uint32_t lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}
inline std::uint64_t DirectedKey(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// The segments of the polylines of border edges (stored with neighbour 0).
inline std::unordered_set<std::uint64_t> BorderSegments(const RecordingStore& iStore, const Tessellation& iTess) {
  std::unordered_set<std::uint64_t> out;
  for (std::size_t e = 0; e < iStore.edges.size(); ++e) {
    if (iStore.edges[e].neighbourNumber != 0) continue;
    const std::vector<int>& line = iTess.polylines[e];
    for (std::size_t i = 0; i + 1 < line.size(); ++i) out.insert(EdgeKey(line[i], line[i + 1]));
  }
  return out;
}

struct TopologyReport {
  int nbVertices = 0, nbEdges = 0, nbTriangles = 0;
  int Euler() const { return nbVertices - nbEdges + nbTriangles; }
};

// The welded triangles form a 2-manifold whose border is exactly the border
// edges' polylines: no triangle with two equal corners or of zero area, every
// edge used by two triangles (by one on the border polylines, which must all
// be used once), every vertex's link one cycle (one path on the border), every
// point of every face used by a triangle of that face, and V - E + F equal to
// the control mesh's Euler characteristic.
inline std::string CheckManifold(const RecordingStore& iStore, const Tessellation& iTess, int iExpectedEuler,
                                 TopologyReport* oReport = nullptr) {
  std::ostringstream bad;
  int nbBad = 0;
  auto note = [&](const std::string& iText) {
    if (nbBad++ < 8) bad << iText << "\n";
  };
  if (!iTess.problems.empty()) note("expansion: " + iTess.problems);
  if (iTess.triangles.empty()) note("no triangle");

  // Scale of the model, for the zero-area test.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const Vec3& p : iTess.positions)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], p[c]);
      hi[c] = std::max(hi[c], p[c]);
    }
  const double diag = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                (hi[2] - lo[2]) * (hi[2] - lo[2]));

  std::unordered_map<std::uint64_t, int> uses;
  std::vector<char> used(iTess.positions.size(), 0);
  for (std::size_t t = 0; t < iTess.triangles.size(); ++t) {
    const std::array<int, 3>& tri = iTess.triangles[t];
    const int faceNumber = iStore.faces[static_cast<std::size_t>(iTess.triangleFace[t])].number;
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) {
      note("face " + std::to_string(faceNumber) + ": triangle with two equal corners");
      continue;
    }
    const Vec3& a = iTess.positions[static_cast<std::size_t>(tri[0])];
    const double area2 = Norm(Cross(Sub(iTess.positions[static_cast<std::size_t>(tri[1])], a),
                                    Sub(iTess.positions[static_cast<std::size_t>(tri[2])], a)));
    if (!(area2 > 1e-12 * diag * diag)) note("face " + std::to_string(faceNumber) + ": triangle of zero area");
    for (int k = 0; k < 3; ++k) {
      ++uses[EdgeKey(tri[static_cast<std::size_t>(k)], tri[static_cast<std::size_t>((k + 1) % 3)])];
      used[static_cast<std::size_t>(tri[static_cast<std::size_t>(k)])] = 1;
    }
  }
  const std::unordered_set<std::uint64_t> border = BorderSegments(iStore, iTess);
  int nbMissingBorder = 0;
  for (std::uint64_t key : border)
    if (uses.find(key) == uses.end()) ++nbMissingBorder;
  if (nbMissingBorder) note(std::to_string(nbMissingBorder) + " border polyline segments used by no triangle");
  for (const auto& edge : uses) {
    const int wanted = border.count(edge.first) ? 1 : 2;
    if (edge.second != wanted) {
      const int a = static_cast<int>(edge.first >> 32), b = static_cast<int>(edge.first & 0xffffffffu);
      const Vec3& pa = iTess.positions[static_cast<std::size_t>(a)];
      const Vec3& pb = iTess.positions[static_cast<std::size_t>(b)];
      std::ostringstream text;
      text << "edge (" << pa[0] << ", " << pa[1] << ", " << pa[2] << ") - (" << pb[0] << ", " << pb[1] << ", " << pb[2]
           << ") used by " << edge.second << " triangles, expected " << wanted;
      note(text.str());
    }
  }
  std::vector<std::vector<char>> seen(iStore.faces.size());
  for (std::size_t f = 0; f < iStore.faces.size(); ++f) seen[f].assign(static_cast<std::size_t>(iStore.faces[f].NbPoints()), 0);
  for (std::size_t t = 0; t < iTess.triangles.size(); ++t)
    for (int p : iTess.localTriangles[t]) seen[static_cast<std::size_t>(iTess.triangleFace[t])][static_cast<std::size_t>(p)] = 1;
  for (std::size_t f = 0; f < iStore.faces.size(); ++f) {
    const long missing = std::count(seen[f].begin(), seen[f].end(), 0);
    if (missing) note("face " + std::to_string(iStore.faces[f].number) + ": " + std::to_string(missing) +
                      " points used by none of its triangles");
  }

  // Vertex links: the opposite edges of the triangles around a vertex must
  // chain into one cycle, or one path for a vertex on the border.
  std::vector<std::vector<std::pair<int, int>>> links(iTess.positions.size());
  for (const std::array<int, 3>& tri : iTess.triangles)
    for (int k = 0; k < 3; ++k)
      links[static_cast<std::size_t>(tri[static_cast<std::size_t>(k)])].push_back(
          {tri[static_cast<std::size_t>((k + 1) % 3)], tri[static_cast<std::size_t>((k + 2) % 3)]});
  int nbPinched = 0;
  for (std::size_t v = 0; v < links.size(); ++v) {
    if (links[v].empty()) continue;
    std::unordered_map<int, std::vector<int>> around;
    for (const auto& link : links[v]) {
      around[link.first].push_back(link.second);
      around[link.second].push_back(link.first);
    }
    int ends = 0;
    bool branched = false;
    for (const auto& node : around) {
      if (node.second.size() == 1) ++ends;
      else if (node.second.size() != 2) branched = true;
    }
    // Walk the link from one node; a single cycle or path visits every node.
    std::unordered_set<int> visited;
    int start = around.begin()->first;
    for (const auto& node : around)
      if (node.second.size() == 1) start = node.first;
    std::vector<int> stack = {start};
    while (!stack.empty()) {
      const int node = stack.back();
      stack.pop_back();
      if (!visited.insert(node).second) continue;
      for (int next : around[node]) stack.push_back(next);
    }
    if (branched || (ends != 0 && ends != 2) || visited.size() != around.size()) ++nbPinched;
  }
  if (nbPinched) note(std::to_string(nbPinched) + " vertices whose triangles do not make one disc");

  int nbUsed = 0;
  for (char u : used) nbUsed += u;
  const int euler = nbUsed - static_cast<int>(uses.size()) + static_cast<int>(iTess.triangles.size());
  if (euler != iExpectedEuler)
    note("Euler characteristic " + std::to_string(euler) + ", expected " + std::to_string(iExpectedEuler));
  if (oReport) {
    oReport->nbVertices = nbUsed;
    oReport->nbEdges = static_cast<int>(uses.size());
    oReport->nbTriangles = static_cast<int>(iTess.triangles.size());
  }
  if (nbBad > 8) bad << "... " << nbBad - 8 << " more\n";
  return bad.str();
}

// Every triangle turns the same way as its neighbours: each directed edge is
// used at most once, and an inner edge once in each direction.
inline std::string CheckOrientation(const RecordingStore& iStore, const Tessellation& iTess) {
  std::unordered_map<std::uint64_t, int> directed;
  for (const std::array<int, 3>& tri : iTess.triangles)
    for (int k = 0; k < 3; ++k)
      ++directed[DirectedKey(tri[static_cast<std::size_t>(k)], tri[static_cast<std::size_t>((k + 1) % 3)])];
  const std::unordered_set<std::uint64_t> border = BorderSegments(iStore, iTess);
  std::map<int, int> flippedByFace;
  int nbBad = 0;
  for (std::size_t t = 0; t < iTess.triangles.size(); ++t) {
    const std::array<int, 3>& tri = iTess.triangles[t];
    for (int k = 0; k < 3; ++k) {
      const int a = tri[static_cast<std::size_t>(k)], b = tri[static_cast<std::size_t>((k + 1) % 3)];
      const bool twice = directed[DirectedKey(a, b)] != 1;
      const bool lonely = !border.count(EdgeKey(a, b)) && directed.find(DirectedKey(b, a)) == directed.end();
      if (twice || lonely) {
        ++flippedByFace[iStore.faces[static_cast<std::size_t>(iTess.triangleFace[t])].number];
        ++nbBad;
        break;
      }
    }
  }
  if (!nbBad) return "";
  std::ostringstream bad;
  bad << nbBad << " triangles turn against a neighbour; by face:";
  int shown = 0;
  for (const auto& face : flippedByFace)
    if (shown++ < 12) bad << " " << face.first << "(" << face.second << ")";
  return bad.str();
}

// ---------------------------------------------------------------------------
// Mesh side: numbering and neighbours

struct MeshFaces {
  std::vector<QorNepFace*> faces;                   // position k-1 holds face number k
  std::unordered_map<const QorNepFace*, int> number;
  std::vector<std::vector<int>> across;             // per face, per side: number of the face across, 0 on a border
};

inline MeshFaces NumberFaces(const QorNepMesh* iMesh) {
  MeshFaces out;
  const QorListPtrQorNepFace* list = iMesh->GetFaces();
  for (int i = 1; i <= list->Size(); ++i) {
    out.faces.push_back((*list)[i]);
    if ((*list)[i]) out.number[(*list)[i]] = i;
  }
  for (QorNepFace* face : out.faces) {
    std::vector<int> sides;
    if (face)
      for (int s = 1; s <= face->GetNbEdges(); ++s) {
        QorNepFace* other = face->GetAdjacentFace(s);
        auto found = other ? out.number.find(other) : out.number.end();
        sides.push_back(found == out.number.end() ? 0 : found->second);
      }
    out.across.push_back(sides);
  }
  return out;
}

// The mesh cell carries details itself, or through one of its edges or
// vertices.
inline unsigned char FaceHasDetails(QorNepFace* iFace) {
  if (iFace->HasDetails()) return 1;
  for (int s = 1; s <= iFace->GetNbEdges(); ++s) {
    if (iFace->GetEdge(s) && iFace->GetEdge(s)->HasDetails()) return 1;
    if (iFace->GetVertex(s) && iFace->GetVertex(s)->HasDetails()) return 1;
  }
  return 0;
}

// What the store received against the mesh: one StoreFace per face, numbered
// 1..N in list order, with flag 1, its number of sides and its detail byte,
// three floats a point and as many normal floats as point floats; one
// StoreEdge per mesh edge, from the later of its two faces (from its only face
// on a border), numbered 1, 2, ... within each face in the order the face
// stores them, with the edge's sharpness and a polyline of at least two
// points running from the first corner of the side to the next.
inline std::string CheckCounts(const RecordingStore& iStore, const QorNepMesh* iMesh, const Tessellation& iTess) {
  std::ostringstream bad;
  int nbBad = 0;
  auto note = [&](const std::string& iText) {
    if (nbBad++ < 10) bad << iText << "\n";
  };
  const std::string raw = iStore.problems.str();
  if (!raw.empty()) note("raw arrays: " + raw);
  const MeshFaces mesh = NumberFaces(iMesh);
  const int n = static_cast<int>(mesh.faces.size());
  if (static_cast<int>(iStore.faces.size()) != n)
    note(std::to_string(iStore.faces.size()) + " faces stored for " + std::to_string(n));
  for (std::size_t f = 0; f < iStore.faces.size(); ++f) {
    const StoredFace& face = iStore.faces[f];
    const std::string name = "face " + std::to_string(face.number);
    if (face.number != static_cast<int>(f) + 1) note(name + " stored in position " + std::to_string(f + 1));
    if (face.flag != 1) note(name + ": flag " + std::to_string(face.flag));
    if (face.nbPointFloats <= 0 || face.nbPointFloats % 3) note(name + ": point float count " + std::to_string(face.nbPointFloats));
    if (face.nbNormalFloats != face.nbPointFloats) note(name + ": normal float count differs from the point float count");
    if (face.number < 1 || face.number > n) continue;
    QorNepFace* cell = mesh.faces[static_cast<std::size_t>(face.number - 1)];
    if (face.nbEdges != cell->GetNbEdges()) note(name + ": nbEdges " + std::to_string(face.nbEdges));
    if (face.hasDetails != FaceHasDetails(cell)) note(name + ": detail byte " + std::to_string(face.hasDetails));
  }

  // Every mesh edge once, keyed by the faces on its two sides.
  std::multiset<std::pair<int, int>> wanted, got;
  for (int f = 0; f < n; ++f)
    for (std::size_t s = 0; s < mesh.across[static_cast<std::size_t>(f)].size(); ++s) {
      const int other = mesh.across[static_cast<std::size_t>(f)][s];
      if (other == 0 || other < f + 1) wanted.insert({f + 1, other});
    }
  std::map<int, int> lastNumber;
  for (std::size_t e = 0; e < iStore.edges.size(); ++e) {
    const StoredEdge& edge = iStore.edges[e];
    const std::string name = "edge " + std::to_string(edge.edgeNumber) + " of face " + std::to_string(edge.faceNumber);
    got.insert({edge.faceNumber, edge.neighbourNumber});
    if (edge.flag != 1) note(name + ": flag " + std::to_string(edge.flag));
    if (edge.neighbourNumber != 0 && edge.neighbourNumber >= edge.faceNumber)
      note(name + ": stored by the earlier face (neighbour " + std::to_string(edge.neighbourNumber) + ")");
    if (edge.edgeNumber != lastNumber[edge.faceNumber] + 1) note(name + ": numbers do not run 1, 2, ...");
    lastNumber[edge.faceNumber] = edge.edgeNumber;
    if (edge.indices.size() < 2) note(name + ": polyline of " + std::to_string(edge.indices.size()) + " points");
    // The edge's sharpness, found through the side of the storing face that
    // faces the neighbour (the first such side when there are several).
    if (edge.faceNumber >= 1 && edge.faceNumber <= n) {
      QorNepFace* cell = mesh.faces[static_cast<std::size_t>(edge.faceNumber - 1)];
      bool matched = false;
      for (int s = 1; s <= cell->GetNbEdges() && !matched; ++s)
        if (mesh.across[static_cast<std::size_t>(edge.faceNumber - 1)][static_cast<std::size_t>(s - 1)] ==
                edge.neighbourNumber &&
            cell->GetEdge(s)->GetSharpness() == edge.sharpness)
          matched = true;
      if (!matched) note(name + ": sharpness " + std::to_string(edge.sharpness) + " is that of no side towards the neighbour");
    }
    const std::vector<int>& line = iTess.polylines[e];
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (line[i] == line[i + 1]) note(name + ": polyline repeats a point");
  }
  if (wanted != got)
    note("stored edges (face, neighbour) differ from the mesh's edges: " + std::to_string(got.size()) + " stored for " +
         std::to_string(wanted.size()));
  if (nbBad > 10) bad << "... " << nbBad - 10 << " more\n";
  return bad.str();
}

// ---------------------------------------------------------------------------
// Levels

inline int Log2Exact(int iValue) {
  int level = 0;
  while ((1 << level) < iValue) ++level;
  return (1 << level) == iValue ? level : -1;
}

// The level of each stored face, read from its own arrays: a face without
// fans is a plain grid (two or one triangles at level 0, else n - 1 strips
// of 2n indices with n = 2^L + 1, or 2^(L-1) + 1 per son quad of a
// triangle); a face with fans and strips has first its inner strips, of 2m
// indices with m = 2^L - 1 (2H with H = 2^(L-1) on a triangle); a face whose
// only run is one fan is at level 0 or 1, and the two give the same points:
// it is taken as level 0 when one of its edge polylines is a bare segment.
// -1 when the arrays fit no level.
inline std::vector<int> DeriveLevels(const RecordingStore& iStore, const Tessellation& iTess) {
  std::map<int, int> shortestLine;  // per face number, the fewest polyline points of its edges
  for (std::size_t e = 0; e < iStore.edges.size(); ++e) {
    const StoredEdge& edge = iStore.edges[e];
    for (int number : {edge.faceNumber, edge.neighbourNumber}) {
      if (number == 0) continue;
      auto found = shortestLine.find(number);
      const int count = static_cast<int>(iTess.polylines[e].size());
      if (found == shortestLine.end() || count < found->second) shortestLine[number] = count;
    }
  }
  std::vector<int> out;
  for (const StoredFace& face : iStore.faces) {
    const bool quad = face.nbEdges == 4;
    int level = -1;
    if (face.nbFans == 0) {
      if (face.nbStrips == 0 && face.nbTriangles > 0) level = 0;
      else if (face.nbStrips > 0 && face.stripLengths[0] % 2 == 0) {
        const int lg = Log2Exact(face.stripLengths[0] / 2 - 1);
        level = lg < 0 ? -1 : (quad ? lg : lg + 1);
      }
    } else if (face.nbStrips > 0) {
      if (face.stripLengths[0] % 2 == 0) {
        const int lg = Log2Exact(quad ? face.stripLengths[0] / 2 + 1 : face.stripLengths[0] / 2);
        level = lg < 0 ? -1 : (quad ? lg : lg + 1);
      }
    } else {
      auto found = shortestLine.find(face.number);
      level = found != shortestLine.end() && found->second == 2 ? 0 : 1;
    }
    out.push_back(level);
  }
  return out;
}

// Level differences across the inner edges of the mesh: how many edges join
// faces whose levels differ by 0, 1, 2, ... (index = difference).
inline std::vector<int> LevelJumps(const QorNepMesh* iMesh, const std::vector<int>& iLevels) {
  const MeshFaces mesh = NumberFaces(iMesh);
  std::vector<int> jumps;
  for (std::size_t f = 0; f < mesh.across.size(); ++f)
    for (int other : mesh.across[f]) {
      if (other == 0 || other < static_cast<int>(f) + 1) continue;
      if (f >= iLevels.size() || static_cast<std::size_t>(other - 1) >= iLevels.size()) continue;
      const int d = std::abs(iLevels[f] - iLevels[static_cast<std::size_t>(other - 1)]);
      if (static_cast<int>(jumps.size()) <= d) jumps.resize(static_cast<std::size_t>(d) + 1, 0);
      ++jumps[static_cast<std::size_t>(d)];
    }
  return jumps;
}

// The counts of points, strips and fans that the layout gives a face of
// level L whose sides see the levels of the faces across them (-1 on a
// border), with the strip and fan lengths in the order they are stored.
struct Layout {
  int nbPoints = 0, nbTriangles = 0;
  std::vector<int> stripLengths, fanLengths;
};

inline Layout ExpectedLayout(bool iQuad, int iLevel, const std::vector<int>& iAcross, bool iTransition) {
  Layout out;
  const int L = iLevel, n = static_cast<int>(iAcross.size());
  if (!iTransition) {
    if (L == 0) {
      out.nbPoints = iQuad ? 4 : 3;
      out.nbTriangles = iQuad ? 2 : 1;
      return out;
    }
    const int side = (iQuad ? (1 << L) : (1 << (L - 1))) + 1;
    const int blocks = iQuad ? 1 : 3;
    out.nbPoints = blocks * side * side;
    out.stripLengths.assign(static_cast<std::size_t>(blocks * (side - 1)), 2 * side);
    return out;
  }
  auto finer = [&](int k) { return iAcross[static_cast<std::size_t>(k)] > L; };
  if (L <= 1) {
    int p = n + 1;
    for (int k = 0; k < n; ++k) {
      const int lk = iAcross[static_cast<std::size_t>(k)];
      if (L == 1) p += lk > 1 ? (1 << lk) - 1 : 1;
      else p += lk >= 1 ? (1 << lk) - 1 : 0;
    }
    out.nbPoints = p;
    out.fanLengths.push_back(p + 1);
    return out;
  }
  // Number of intervals along a side at level l, and the count c_k of points
  // a side lends a corner fan.
  auto c = [&](int k) { return finer(k) ? (1 << (iAcross[static_cast<std::size_t>(k)] - L)) : 1; };
  if (iQuad) {
    const int s = 1 << L, m = s - 1;
    out.nbPoints = m * m;
    out.stripLengths.assign(static_cast<std::size_t>(m - 1), 2 * m);
    for (int k = 0; k < 4; ++k) {
      if (finer(k)) {
        out.nbPoints += (s - 2) * (c(k) + 4);
        for (int r = 1; r <= s - 2; ++r) out.fanLengths.push_back(c(k) + 5);
      } else {
        out.nbPoints += 2 * m;
        out.stripLengths.push_back(2 * m);
      }
    }
  } else {
    const int H = 1 << (L - 1);
    out.nbPoints = 3 * H * H;
    out.stripLengths.assign(static_cast<std::size_t>(3 * (H - 1)), 2 * H);
    for (int k = 0; k < 3; ++k) {
      if (finer(k)) {
        out.nbPoints += 2 * (H - 1) * (c(k) + 4);
        for (int r = 0; r < 2 * (H - 1); ++r) out.fanLengths.push_back(c(k) + 5);
      } else {
        out.nbPoints += 4 * H;
        out.stripLengths.push_back(2 * H);
        out.stripLengths.push_back(2 * H);
      }
    }
  }
  for (int k = 0; k < n; ++k) {
    const int before = (k + n - 1) % n;  // side k-1 of corner k
    if (!finer(k) && !finer(before)) {
      out.nbPoints += 4;
      out.stripLengths.push_back(4);
    } else {
      out.nbPoints += c(before) + c(k) + 3;
      out.fanLengths.push_back(c(before) + c(k) + 4);
    }
  }
  return out;
}

// Each face's arrays have the sizes its level and its neighbours' levels
// give, a face uses fans exactly when a neighbour is finer (in multi-level
// runs; never in a uniform run), neighbouring levels differ by at most two,
// and each edge's polyline has 2^l + 1 points, l the finer of the two levels.
inline std::string CheckLayout(const RecordingStore& iStore, const QorNepMesh* iMesh, const Tessellation& iTess,
                               const std::vector<int>& iLevels) {
  std::ostringstream bad;
  int nbBad = 0;
  auto note = [&](const std::string& iText) {
    if (nbBad++ < 10) bad << iText << "\n";
  };
  const MeshFaces mesh = NumberFaces(iMesh);
  auto levelOf = [&](int iNumber) {
    return iNumber >= 1 && static_cast<std::size_t>(iNumber) <= iLevels.size() ? iLevels[static_cast<std::size_t>(iNumber - 1)] : -1;
  };
  for (std::size_t f = 0; f < iStore.faces.size() && f < mesh.faces.size(); ++f) {
    const StoredFace& face = iStore.faces[f];
    const std::string name = "face " + std::to_string(face.number) + " (level " + std::to_string(iLevels[f]) + ")";
    if (iLevels[f] < 0) {
      note(name + ": its arrays fit no level");
      continue;
    }
    std::vector<int> across;
    bool hasFiner = false;
    for (int other : mesh.across[f]) {
      across.push_back(other == 0 ? -1 : levelOf(other));
      if (other != 0 && levelOf(other) > iLevels[f]) hasFiner = true;
      if (other != 0 && std::abs(levelOf(other) - iLevels[f]) > 2)
        note(name + ": neighbour " + std::to_string(other) + " at level " + std::to_string(levelOf(other)));
    }
    const bool transition = face.nbFans > 0;
    if (transition != hasFiner) note(name + (transition ? ": fans without a finer neighbour" : ": no fan beside a finer neighbour"));
    const Layout layout = ExpectedLayout(face.nbEdges == 4, iLevels[f], across, transition);
    if (face.NbPoints() != layout.nbPoints)
      note(name + ": " + std::to_string(face.NbPoints()) + " points, layout gives " + std::to_string(layout.nbPoints));
    if (face.nbTriangles != layout.nbTriangles)
      note(name + ": " + std::to_string(face.nbTriangles) + " triangles, layout gives " + std::to_string(layout.nbTriangles));
    if (face.stripLengths != layout.stripLengths) note(name + ": strip lengths differ from the layout");
    if (face.fanLengths != layout.fanLengths) note(name + ": fan lengths differ from the layout");
  }
  for (std::size_t e = 0; e < iStore.edges.size(); ++e) {
    const StoredEdge& edge = iStore.edges[e];
    int level = levelOf(edge.faceNumber);
    if (edge.neighbourNumber) level = std::max(level, levelOf(edge.neighbourNumber));
    if (level >= 0 && static_cast<int>(iTess.polylines[e].size()) != (1 << level) + 1)
      note("edge " + std::to_string(edge.edgeNumber) + " of face " + std::to_string(edge.faceNumber) + ": polyline of " +
           std::to_string(iTess.polylines[e].size()) + " points at level " + std::to_string(level));
  }
  if (nbBad > 10) bad << "... " << nbBad - 10 << " more\n";
  return bad.str();
}

// Along every side, what a face draws meets what its neighbour draws: the
// border of each face's own triangles (the edges that only one of its
// triangles uses) is exactly the union of the polylines of its sides, whichever
// of the two faces stored each polyline. A point of the coarser face that is
// not on the finer face's polyline, or a polyline point the coarser face
// skips, leaves an edge on one list and not on the other.
inline std::string CheckFaceBoundaries(const RecordingStore& iStore, const Tessellation& iTess,
                                       int* oNbSegments = nullptr) {
  std::ostringstream bad;
  int nbBad = 0, nbSegments = 0;
  std::map<int, std::vector<std::size_t>> linesOfFace;
  for (std::size_t e = 0; e < iStore.edges.size(); ++e) {
    linesOfFace[iStore.edges[e].faceNumber].push_back(e);
    if (iStore.edges[e].neighbourNumber) linesOfFace[iStore.edges[e].neighbourNumber].push_back(e);
  }
  std::vector<std::vector<std::size_t>> trianglesOfFace(iStore.faces.size());
  for (std::size_t t = 0; t < iTess.triangles.size(); ++t)
    trianglesOfFace[static_cast<std::size_t>(iTess.triangleFace[t])].push_back(t);
  for (std::size_t f = 0; f < iStore.faces.size(); ++f) {
    std::unordered_map<std::uint64_t, int> uses;
    for (std::size_t t : trianglesOfFace[f])
      for (int k = 0; k < 3; ++k)
        ++uses[EdgeKey(iTess.triangles[t][static_cast<std::size_t>(k)], iTess.triangles[t][static_cast<std::size_t>((k + 1) % 3)])];
    std::set<std::uint64_t> boundary, lines;
    for (const auto& edge : uses)
      if (edge.second == 1) boundary.insert(edge.first);
    for (std::size_t e : linesOfFace[iStore.faces[f].number]) {
      const std::vector<int>& line = iTess.polylines[e];
      for (std::size_t i = 0; i + 1 < line.size(); ++i) lines.insert(EdgeKey(line[i], line[i + 1]));
    }
    nbSegments += static_cast<int>(lines.size());
    std::vector<std::uint64_t> onlyBoundary, onlyLines;
    std::set_difference(boundary.begin(), boundary.end(), lines.begin(), lines.end(), std::back_inserter(onlyBoundary));
    std::set_difference(lines.begin(), lines.end(), boundary.begin(), boundary.end(), std::back_inserter(onlyLines));
    if (!onlyBoundary.empty() || !onlyLines.empty()) {
      if (nbBad++ < 10)
        bad << "face " << iStore.faces[f].number << ": " << onlyBoundary.size()
            << " border segments on no polyline of its sides, " << onlyLines.size()
            << " polyline segments not on its border\n";
    }
  }
  if (oNbSegments) *oNbSegments = nbSegments;
  return bad.str();
}

// ---------------------------------------------------------------------------
// Normals

// Every normal is a unit vector to float precision.
inline std::string CheckUnitNormals(const RecordingStore& iStore) {
  std::ostringstream bad;
  int nbBad = 0;
  for (const StoredFace& face : iStore.faces)
    for (int p = 0; p < face.NbPoints() && 3 * p + 2 < static_cast<int>(face.normals.size()); ++p) {
      const double length = Norm(face.Normal(p));
      if (!(std::fabs(length - 1.0) <= 1e-5) && nbBad++ < 8)
        bad << "face " << face.number << " point " << p << ": normal of length " << length << "\n";
    }
  if (nbBad > 8) bad << "... " << nbBad - 8 << " more\n";
  return bad.str();
}

// Every normal lies on the side of NormalFace of its control face, which is
// the side against the right-hand normal of the face's corner loop (inside a
// closed mesh whose faces turn counter-clockwise seen from outside), and on
// the side towards which the face's own triangles around the point turn.
struct SideReport {
  int nbNormals = 0;
  int againstFace = 0;       // n . NormalFace < 0
  int againstTriangles = 0;  // n . (sum of the geometric normals of its triangles in the face) < 0
  std::map<std::string, int> byKind;
  std::string first;
};

inline SideReport CheckNormalSide(const RecordingStore& iStore, const Tessellation& iTess, const QorNepMesh* iMesh) {
  SideReport report;
  const MeshFaces mesh = NumberFaces(iMesh);
  std::vector<std::vector<char>> bad(iStore.faces.size());
  for (std::size_t f = 0; f < iStore.faces.size() && f < mesh.faces.size(); ++f) {
    const StoredFace& face = iStore.faces[f];
    const QorMathVector ref = NormalFace(mesh.faces[f]);
    const Vec3 reference = {ref.X(), ref.Y(), ref.Z()};
    bad[f].assign(static_cast<std::size_t>(face.NbPoints()), 0);
    for (int p = 0; p < face.NbPoints(); ++p) {
      ++report.nbNormals;
      if (Dot(face.Normal(p), reference) < 0.0) {
        ++report.againstFace;
        bad[f][static_cast<std::size_t>(p)] |= 1;
      }
    }
  }
  // The turn of the triangles around a point: the sum of the (area-weighted)
  // geometric normals of the face's triangles that use it. A single
  // triangle may lean past the point's normal where the surface is steep
  // (the walls of a spike around its tip); their sum may not.
  std::vector<std::vector<Vec3>> turn(iStore.faces.size());
  for (std::size_t f = 0; f < iStore.faces.size(); ++f)
    turn[f].assign(static_cast<std::size_t>(iStore.faces[f].NbPoints()), Vec3{0.0, 0.0, 0.0});
  for (std::size_t t = 0; t < iTess.triangles.size(); ++t) {
    const std::size_t f = static_cast<std::size_t>(iTess.triangleFace[t]);
    const StoredFace& face = iStore.faces[f];
    const Tri& tri = iTess.localTriangles[t];
    const Vec3 a = face.Point(tri[0]);
    const Vec3 geometric = Cross(Sub(face.Point(tri[1]), a), Sub(face.Point(tri[2]), a));
    for (int p : tri) turn[f][static_cast<std::size_t>(p)] = Add(turn[f][static_cast<std::size_t>(p)], geometric);
  }
  for (std::size_t f = 0; f < bad.size(); ++f)
    for (std::size_t p = 0; p < bad[f].size(); ++p)
      if (Dot(iStore.faces[f].Normal(static_cast<int>(p)), turn[f][p]) < 0.0) {
        ++report.againstTriangles;
        bad[f][p] |= 2;
      }
  for (std::size_t f = 0; f < bad.size(); ++f) {
    const StoredFace& face = iStore.faces[f];
    const std::string kind = std::string(face.nbEdges == 4 ? "quad" : "triangle") + (face.nbFans ? " transition" : " grid");
    for (std::size_t p = 0; p < bad[f].size(); ++p) {
      if (!bad[f][p]) continue;
      ++report.byKind[kind];
      if (report.first.empty()) {
        std::ostringstream text;
        text << "face " << face.number << " (" << kind << ") point " << p << ": normal (" << face.Normal(static_cast<int>(p))[0]
             << ", " << face.Normal(static_cast<int>(p))[1] << ", " << face.Normal(static_cast<int>(p))[2] << ")";
        report.first = text.str();
      }
    }
  }
  return report;
}

inline std::string Describe(const SideReport& iReport) {
  if (!iReport.againstFace && !iReport.againstTriangles) return "";
  std::ostringstream text;
  text << iReport.againstFace << " of " << iReport.nbNormals << " normals against NormalFace, " << iReport.againstTriangles
       << " against the turn of their triangles; by kind:";
  for (const auto& kind : iReport.byKind) text << " " << kind.first << " " << kind.second << ";";
  text << " first: " << iReport.first;
  return text.str();
}

// At every welded vertex that no sharp edge's polyline passes through and
// whose faces are all at one level, the normals that the faces (and the son
// quads of one face) give agree within iTolerance. oNbCompared counts the
// vertices compared, oNbAcrossTransitions those shared by two faces of which
// one is drawn with a transition.
inline std::string CheckNormalContinuity(const RecordingStore& iStore, const Tessellation& iTess,
                                         const std::vector<int>& iLevels, double iTolerance, int* oNbCompared = nullptr,
                                         int* oNbAcrossTransitions = nullptr) {
  std::vector<char> sharp(iTess.positions.size(), 0);
  for (std::size_t e = 0; e < iStore.edges.size(); ++e)
    if (iStore.edges[e].sharpness > 0)
      for (int id : iTess.polylines[e]) sharp[static_cast<std::size_t>(id)] = 1;
  struct Occurrence {
    int face, point;
  };
  std::vector<std::vector<Occurrence>> at(iTess.positions.size());
  for (std::size_t f = 0; f < iTess.pointIds.size(); ++f)
    for (std::size_t p = 0; p < iTess.pointIds[f].size(); ++p)
      at[static_cast<std::size_t>(iTess.pointIds[f][p])].push_back({static_cast<int>(f), static_cast<int>(p)});
  std::ostringstream bad;
  int nbBad = 0, nbCompared = 0, nbAcrossTransitions = 0;
  double worst = 0.0;
  for (std::size_t v = 0; v < at.size(); ++v) {
    if (sharp[v] || at[v].size() < 2) continue;
    bool sameLevel = true, transition = false, twoFaces = false;
    for (const Occurrence& o : at[v]) {
      if (iLevels[static_cast<std::size_t>(o.face)] != iLevels[static_cast<std::size_t>(at[v][0].face)]) sameLevel = false;
      if (iStore.faces[static_cast<std::size_t>(o.face)].nbFans) transition = true;
      if (o.face != at[v][0].face) twoFaces = true;
    }
    if (!sameLevel) continue;
    ++nbCompared;
    if (transition && twoFaces) ++nbAcrossTransitions;
    const Vec3 first = iStore.faces[static_cast<std::size_t>(at[v][0].face)].Normal(at[v][0].point);
    for (const Occurrence& o : at[v]) {
      const Vec3 other = iStore.faces[static_cast<std::size_t>(o.face)].Normal(o.point);
      const double gap = Norm(Sub(other, first));
      worst = std::max(worst, gap);
      if (gap > iTolerance && nbBad++ < 8) {
        const StoredFace& a = iStore.faces[static_cast<std::size_t>(at[v][0].face)];
        const StoredFace& b = iStore.faces[static_cast<std::size_t>(o.face)];
        bad << "point (" << iTess.positions[v][0] << ", " << iTess.positions[v][1] << ", " << iTess.positions[v][2]
            << "): face " << a.number << (a.nbFans ? " (transition)" : "") << " gives (" << first[0] << ", " << first[1]
            << ", " << first[2] << "), face " << b.number << (b.nbFans ? " (transition)" : "") << " gives (" << other[0]
            << ", " << other[1] << ", " << other[2] << ")\n";
      }
    }
  }
  if (oNbCompared) *oNbCompared = nbCompared;
  if (oNbAcrossTransitions) *oNbAcrossTransitions = nbAcrossTransitions;
  if (nbBad > 8) bad << "... " << nbBad - 8 << " more\n";
  if (nbBad) bad << "largest gap " << worst << "\n";
  return bad.str();
}

// ---------------------------------------------------------------------------
// Distance to the limit surface

// The limit surface of a face on the grids of a level: one grid for a
// four-sided face, one per son quad for a triangle; point (u, v) of a grid
// of side n + 1 at doubles 3 (u (n + 1) + v).
struct LimitGrid {
  int side = 0;
  std::vector<double> xyz;
  Vec3 At(int u, int v) const {
    const double* p = &xyz[3 * static_cast<std::size_t>(u * side + v)];
    return {p[0], p[1], p[2]};
  }
};

inline bool LimitGrids(QorNepFace* iFace, int iLevel, std::vector<LimitGrid>& oGrids) {
  oGrids.clear();
  const bool quad = iFace->IsQuad() != 0;
  const int side = (quad ? (1 << iLevel) : (1 << (iLevel - 1))) + 1;
  for (int d = quad ? 0 : 1; d <= (quad ? 0 : 3); ++d) {
    LimitGrid grid;
    grid.side = side;
    grid.xyz.assign(3 * static_cast<std::size_t>(side * side), 0.0);
    QorTavLimitPointOperator limit(iFace, grid.xyz.data(), static_cast<int>(grid.xyz.size()), iLevel, d);
    if (limit.Run() != QorNepDiag::Success) return false;
    oGrids.push_back(std::move(grid));
  }
  return true;
}

// Distance from a point to a triangle (closest point by regions).
inline double PointTriangleDistance(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return Norm(ap);
  const Vec3 bp = Sub(p, b);
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return Norm(bp);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Norm(Sub(p, Add(a, Scale(ab, d1 / (d1 - d3)))));
  const Vec3 cp = Sub(p, c);
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return Norm(cp);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Norm(Sub(p, Add(a, Scale(ac, d2 / (d2 - d6)))));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return Norm(Sub(p, Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))))));
  const double denom = 1.0 / (va + vb + vc);
  return Norm(Sub(p, Add(a, Add(Scale(ab, vb * denom), Scale(ac, vc * denom)))));
}

// A triangle soup for nearest-distance queries, bucketed in a grid of cubic
// cells as large as the largest triangle's box: a triangle closer to the
// query than one cell has a point within the 27 cells around it, so when the
// nearest triangle found there lies within one cell the answer is exact;
// otherwise every triangle is tried.
class TriangleSet {
public:
  void Add(const Vec3& a, const Vec3& b, const Vec3& c) { _Tris.push_back({a, b, c}); }
  bool Empty() const { return _Tris.empty(); }

  double Distance(const Vec3& p) {
    if (_Cell <= 0.0) Build();
    double best = std::numeric_limits<double>::infinity();
    const std::array<long long, 3> centre = CellOf(p);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto found = _Grid.find(Key({centre[0] + dx, centre[1] + dy, centre[2] + dz}));
          if (found == _Grid.end()) continue;
          for (int t : found->second) best = std::min(best, DistanceTo(p, _Tris[static_cast<std::size_t>(t)]));
        }
    if (best <= _Cell) return best;
    for (const Entry& t : _Tris) best = std::min(best, DistanceTo(p, t));
    return best;
  }

private:
  struct Entry {
    Vec3 a, b, c;
  };
  static double DistanceTo(const Vec3& p, const Entry& t) { return PointTriangleDistance(p, t.a, t.b, t.c); }
  static long long Key(const std::array<long long, 3>& k) {
    return (k[0] * 73856093LL) ^ (k[1] * 19349663LL) ^ (k[2] * 83492791LL);
  }
  std::array<long long, 3> CellOf(const Vec3& p) const {
    return {static_cast<long long>(std::floor(p[0] / _Cell)), static_cast<long long>(std::floor(p[1] / _Cell)),
            static_cast<long long>(std::floor(p[2] / _Cell))};
  }
  void Build() {
    _Cell = 1e-12;
    for (const Entry& t : _Tris)
      for (int c = 0; c < 3; ++c)
        _Cell = std::max(_Cell, std::max({t.a[c], t.b[c], t.c[c]}) - std::min({t.a[c], t.b[c], t.c[c]}));
    for (std::size_t i = 0; i < _Tris.size(); ++i) {
      const Entry& t = _Tris[i];
      std::array<long long, 3> lo, hi;
      for (int c = 0; c < 3; ++c) {
        lo[static_cast<std::size_t>(c)] = static_cast<long long>(std::floor(std::min({t.a[c], t.b[c], t.c[c]}) / _Cell));
        hi[static_cast<std::size_t>(c)] = static_cast<long long>(std::floor(std::max({t.a[c], t.b[c], t.c[c]}) / _Cell));
      }
      std::unordered_set<long long> keys;  // distinct cells only: keys of different cells may collide
      for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
          for (long long z = lo[2]; z <= hi[2]; ++z)
            if (keys.insert(Key({x, y, z})).second) _Grid[Key({x, y, z})].push_back(static_cast<int>(i));
    }
  }

  std::vector<Entry> _Tris;
  double _Cell = 0.0;
  std::unordered_map<long long, std::vector<int>> _Grid;
};

struct SagMeasure {
  double surfaceToTessellation = 0.0;  // largest distance of a limit sample from the face's triangles
  double tessellationToSurface = 0.0;  // largest distance of a tessellation point from the limit surface
  int worstFace = 0;                   // face of the largest of the two
  int failedFaces = 0;                 // faces whose limit grids could not be evaluated
};

// Both one-sided distances between each face's triangles and the face's
// limit surface, sampled on the limit grid two levels finer than the face
// (level 2 at least, 7 at most): limit samples against the face's own
// triangles, and the tessellation's points, triangle centroids and edge
// midpoints against the piecewise-linear surface through the limit samples
// (both diagonals of each cell). The second is biased by the chord error of
// the sample grid, a sixteenth of that of the face's level.
inline SagMeasure MeasureSag(const RecordingStore& iStore, const QorNepMesh* iMesh, const std::vector<int>& iLevels) {
  SagMeasure out;
  const MeshFaces mesh = NumberFaces(iMesh);
  std::vector<LimitGrid> grids;
  double worstAll = 0.0;
  for (std::size_t f = 0; f < iStore.faces.size() && f < mesh.faces.size(); ++f) {
    const StoredFace& face = iStore.faces[f];
    const int level = std::min(7, std::max(2, iLevels[f] + 2));
    if (!LimitGrids(mesh.faces[f], level, grids)) {
      ++out.failedFaces;
      continue;
    }
    TriangleSet own, limit;
    const std::vector<Tri> tris = ExpandTriangles(face, nullptr);
    for (const Tri& t : tris) own.Add(face.Point(t[0]), face.Point(t[1]), face.Point(t[2]));
    if (own.Empty()) continue;
    double worst = 0.0;
    for (const LimitGrid& grid : grids)
      for (int u = 0; u < grid.side; ++u)
        for (int v = 0; v < grid.side; ++v) {
          worst = std::max(worst, own.Distance(grid.At(u, v)));
          if (u + 1 < grid.side && v + 1 < grid.side) {
            const Vec3 p00 = grid.At(u, v), p10 = grid.At(u + 1, v), p11 = grid.At(u + 1, v + 1), p01 = grid.At(u, v + 1);
            limit.Add(p00, p10, p11);
            limit.Add(p00, p11, p01);
            limit.Add(p00, p10, p01);
            limit.Add(p10, p11, p01);
          }
        }
    out.surfaceToTessellation = std::max(out.surfaceToTessellation, worst);
    std::vector<Vec3> queries;
    for (int p = 0; p < face.NbPoints(); ++p) queries.push_back(face.Point(p));
    for (const Tri& t : tris) {
      const Vec3 a = face.Point(t[0]), b = face.Point(t[1]), c = face.Point(t[2]);
      queries.push_back(Scale(Add(a, Add(b, c)), 1.0 / 3.0));
      queries.push_back(Scale(Add(a, b), 0.5));
      queries.push_back(Scale(Add(b, c), 0.5));
      queries.push_back(Scale(Add(c, a), 0.5));
    }
    for (const Vec3& q : queries) {
      const double d = limit.Distance(q);
      out.tessellationToSurface = std::max(out.tessellationToSurface, d);
      worst = std::max(worst, d);
    }
    if (worst > worstAll) {
      worstAll = worst;
      out.worstFace = face.number;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Running the multi-resolution creator

// How the levels are chosen: one fixed level for every face, a sag
// tolerance, or a normal-cone angle in degrees.
enum class Mode { Uniform, Sag, Cone };

// Runs the multi-resolution creator on the mesh into the store, with iValue
// the level, the sag or the angle of the mode; its answer, or -1 when no
// creator could be made.
inline int RunMultiRes(QorNepMesh* iMesh, Mode iMode, double iValue, unsigned char iMaskPt, RecordingStore& oStore) {
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(iMesh));
  if (!creator) return -1;
  creator->SetMaskPt(iMaskPt);
  if (iMode == Mode::Uniform) {
    creator->SetMonoResMode();
    creator->SetLevel(static_cast<int>(iValue));
  } else if (iMode == Mode::Sag) {
    creator->SetTesselationSag();
    creator->SetTol(iValue);
  } else {
    creator->SetTesselationConeNormal();
    creator->SetAngularTol(iValue);
  }
  return creator->Run(&oStore);
}

}  // namespace visucheck

#endif
