#include "FillHoleCheck.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace fillhole {

namespace {

Point PositionOf(const QorNepVertex* iVertex) {
  const double* p = iVertex->GetCoordinates();
  return {p[0], p[1], p[2]};
}

std::vector<QorNepVertex*> Corners(const QorNepFace* iFace) {
  std::vector<QorNepVertex*> corners;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) corners.push_back(iFace->GetVertex(k));
  return corners;
}

}  // namespace

Snapshot::Snapshot(const QorNepMesh* iMesh) {
  _Vertices = qortest::Vertices(iMesh);
  for (const QorNepVertex* vertex : _Vertices) _Positions.push_back(PositionOf(vertex));
  _Edges = qortest::Edges(iMesh);
  for (const QorNepFace* face : qortest::Faces(iMesh)) _Faces.push_back(Corners(face));
}

std::string Snapshot::Compare(const QorNepMesh* iMesh) const {
  const Snapshot now(iMesh);
  if (now._Vertices != _Vertices) return "the vertices changed";
  // Bit for bit, so that a coordinate that is not a number still compares.
  if (now._Positions.size() != _Positions.size() ||
      (!_Positions.empty() && std::memcmp(now._Positions.data(), _Positions.data(), _Positions.size() * sizeof(Point)) != 0))
    return "a vertex moved";
  if (now._Edges != _Edges)
    return "the edges changed: " + std::to_string(_Edges.size()) + " before, " + std::to_string(now._Edges.size()) +
           " now";
  if (now._Faces != _Faces) return "the faces changed";
  return "";
}

ContourRecord::ContourRecord(const QorNepMesh* iMesh, const Contour& iContour) {
  _Loop = iContour.Loop();
  for (const QorNepVertex* vertex : _Loop) _Positions.push_back(PositionOf(vertex));
  for (std::size_t k = 0; k < _Loop.size(); ++k) _Edges.push_back(iMesh->GetEdge(_Loop[k], _Loop[(k + 1) % _Loop.size()]));
}

std::vector<std::vector<int>> Compositions(int iTotal, int iParts) {
  std::vector<std::vector<int>> out;
  std::vector<int> current;
  std::function<void(int, int)> build = [&](int iLeft, int iPartsLeft) {
    if (iPartsLeft == 1) {
      current.push_back(iLeft);
      out.push_back(current);
      current.pop_back();
      return;
    }
    for (int k = 1; k <= iLeft - (iPartsLeft - 1); ++k) {
      current.push_back(k);
      build(iLeft - k, iPartsLeft - 1);
      current.pop_back();
    }
  };
  if (iParts >= 1 && iTotal >= iParts) build(iTotal, iParts);
  return out;
}

int PatternUsed(const std::string& iModelerTrace) {
  // The core's name line, not the "Pattern info" line before it.
  const std::string text = "\n" + iModelerTrace;
  const std::string marker = "\nPattern ";
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    const char next = text[at + marker.size()];
    if (next >= '0' && next <= '9') return std::atoi(text.c_str() + at + marker.size());
  }
  return 0;
}

double HarmonicDeviation(const QorListPtrQorNepVertex& iVertices) {
  std::unordered_map<const QorNepVertex*, int> unknown;
  const int n = iVertices.Size();
  for (int i = 1; i <= n; ++i) unknown[iVertices[i]] = i - 1;
  // deg x_v - sum of unknown neighbours = sum of fixed neighbours.
  std::vector<std::vector<double>> a(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<Point> b(static_cast<std::size_t>(n), Point{0, 0, 0});
  for (int i = 0; i < n; ++i) {
    const QorNepVertex* vertex = iVertices[i + 1];
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    for (int e = 1; e <= edges->Size(); ++e) {
      const QorNepEdge* edge = (*edges)[e];
      if (!edge->GetFirstFace()) continue;
      const QorNepVertex* other = edge->GetOtherVertex(vertex);
      a[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] += 1.0;
      const auto found = unknown.find(other);
      if (found != unknown.end()) {
        a[static_cast<std::size_t>(i)][static_cast<std::size_t>(found->second)] -= 1.0;
      } else {
        const Point p = PositionOf(other);
        for (int k = 0; k < 3; ++k) b[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] += p[static_cast<std::size_t>(k)];
      }
    }
  }
  // Gaussian elimination; the matrix is diagonally dominant.
  for (int c = 0; c < n; ++c) {
    const double pivot = a[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)];
    for (int r = c + 1; r < n; ++r) {
      const double f = a[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] / pivot;
      if (f == 0.0) continue;
      for (int k = c; k < n; ++k) a[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] -= f * a[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
      for (int k = 0; k < 3; ++k) b[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] -= f * b[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
    }
  }
  std::vector<Point> x(static_cast<std::size_t>(n), Point{0, 0, 0});
  for (int r = n - 1; r >= 0; --r) {
    for (int k = 0; k < 3; ++k) {
      double s = b[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
      for (int c = r + 1; c < n; ++c) s -= a[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] * x[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
      x[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = s / a[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)];
    }
  }
  double worst = 0.0;
  for (int i = 0; i < n; ++i) {
    const Point p = PositionOf(iVertices[i + 1]);
    worst = std::max(worst, std::sqrt((p[0] - x[static_cast<std::size_t>(i)][0]) * (p[0] - x[static_cast<std::size_t>(i)][0]) +
                                      (p[1] - x[static_cast<std::size_t>(i)][1]) * (p[1] - x[static_cast<std::size_t>(i)][1]) +
                                      (p[2] - x[static_cast<std::size_t>(i)][2]) * (p[2] - x[static_cast<std::size_t>(i)][2])));
  }
  return worst;
}

std::string CheckFill(const QorNepMesh* iMesh, const Snapshot& iBefore, const ContourRecord& iContour,
                      QorTavFillHoleTopologyOperator& iFill, const FillExpectations& iExpect) {
  std::ostringstream why;
  const std::string check = qortest::CheckMesh(iMesh, &iExpect._Euler);
  if (!check.empty()) return "mesh check: " + check;

  // The new faces are exactly the faces that were not there before.
  std::unordered_set<const QorNepFace*> created;
  const QorListPtrQorNepFace& faces = iFill.GetCreatedFaces();
  for (int i = 1; i <= faces.Size(); ++i) {
    if (!faces[i] || !faces[i]->GetMesh()) return "a created face is not alive";
    if (!created.insert(faces[i]).second) return "a created face is listed twice";
  }
  if (iMesh->GetNbFaces() != static_cast<int>(iBefore._Faces.size()) + faces.Size())
    return "the mesh gained other faces than the created ones";
  const int total = static_cast<int>(iContour._Loop.size());
  int triangles = 0;
  for (const QorNepFace* face : created) {
    if (face->GetNbEdges() == 3)
      ++triangles;
    else if (face->GetNbEdges() != 4)
      return "a new face of " + std::to_string(face->GetNbEdges()) + " sides";
  }
  if (triangles != total % 2) return "triangles: " + std::to_string(triangles);

  // New vertices: the created ones, all alive and finite; every corner of a
  // new face is one of them or a contour vertex.
  std::unordered_set<const QorNepVertex*> newVertices;
  const QorListPtrQorNepVertex& vertices = iFill.GetCreatedVertices();
  for (int i = 1; i <= vertices.Size(); ++i) {
    const QorNepVertex* vertex = vertices[i];
    if (!vertex || !vertex->GetMesh()) return "a created vertex is not alive";
    const Point p = PositionOf(vertex);
    for (double c : p)
      if (!std::isfinite(c)) return "a new vertex is not finite";
    if (iExpect._Flat && p[2] != 0.0) {
      why << "a new vertex off the plane: z = " << p[2];
      return why.str();
    }
    newVertices.insert(vertex);
  }
  const std::unordered_set<const QorNepVertex*> loop(iContour._Loop.begin(), iContour._Loop.end());
  for (const QorNepFace* face : created)
    for (int k = 1; k <= face->GetNbEdges(); ++k)
      if (!newVertices.count(face->GetVertex(k)) && !loop.count(face->GetVertex(k)))
        return "a new face uses a vertex that is neither new nor on the contour";
  if (iMesh->GetNbVertices() != static_cast<int>(iBefore._Vertices.size()) + vertices.Size())
    return "the mesh gained other vertices than the created ones";

  // The contour keeps its vertices where they were and its edges, each now
  // bounded by one new face.
  for (std::size_t k = 0; k < iContour._Loop.size(); ++k) {
    const QorNepVertex* vertex = iContour._Loop[k];
    if (!vertex->GetMesh() || PositionOf(vertex) != iContour._Positions[k]) return "a contour vertex moved";
    const QorNepEdge* edge = iMesh->GetEdge(vertex, iContour._Loop[(k + 1) % iContour._Loop.size()]);
    if (!edge) return "a contour edge is missing";
    if (iContour._Edges[k] && edge != iContour._Edges[k]) return "a contour edge was replaced";
    if (!created.count(edge->GetFirstFace()) && !created.count(edge->GetSecondFace()))
      return "a contour edge has no new face";
  }

  if (iExpect._Harmonic && vertices.Size() > 0) {
    const double deviation = HarmonicDeviation(vertices);
    if (deviation > iExpect._HarmonicTolerance) {
      why << "relaxed vertices are " << deviation << " from the Laplace solution";
      return why.str();
    }
  }
  return "";
}

std::string ToObj(const QorNepMesh* iMesh) {
  std::ostringstream out;
  std::unordered_map<const QorNepVertex*, int> number;
  for (const QorNepVertex* vertex : qortest::Vertices(iMesh)) {
    const Point p = PositionOf(vertex);
    out << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
    number[vertex] = static_cast<int>(number.size()) + 1;
  }
  for (const QorNepFace* face : qortest::Faces(iMesh)) {
    out << "f";
    for (int k = 1; k <= face->GetNbEdges(); ++k) out << " " << number[face->GetVertex(k)];
    out << "\n";
  }
  return out.str();
}

}  // namespace fillhole
