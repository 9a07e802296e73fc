#ifndef BEVELTESTSUPPORT_H
#define BEVELTESTSUPPORT_H

// What the bevel suites share: running a bevel as a host does, a snapshot of
// a mesh to tell whether a refused run changed it, lookups of cells by
// position, and small vector helpers for expectations worked out by hand.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavBevelEdgesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace beveltest {

using Vec = std::array<double, 3>;
using BevelPtr = std::unique_ptr<QorTavBevelEdgesOperator>;

inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
inline Vec Unit(const Vec& a) { return Scale(a, 1.0 / Norm(a)); }
inline Vec Lerp(const Vec& a, const Vec& b, double t) { return Add(Scale(a, 1.0 - t), Scale(b, t)); }

inline Vec At(const QorNepVertex* iVertex) {
  const double* c = iVertex->GetCoordinates();
  return {c[0], c[1], c[2]};
}

// The distance from a point to the line through a and b.
inline double DistanceToLine(const Vec& iPoint, const Vec& iA, const Vec& iB) {
  const Vec u = Unit(Sub(iB, iA));
  const Vec r = Sub(iPoint, iA);
  return Norm(Sub(r, Scale(u, Dot(r, u))));
}

// The cubic Bezier curve from P0 to P1 with inner control points C1 and C2.
inline Vec Cubic(const Vec& iP0, const Vec& iC1, const Vec& iC2, const Vec& iP1, double s) {
  const double r = 1.0 - s;
  return Add(Add(Scale(iP0, r * r * r), Scale(iC1, 3 * r * r * s)), Add(Scale(iC2, 3 * r * s * s), Scale(iP1, s * s * s)));
}

// The point at a third of the chord from P0 dropped into the plane through
// P0 normal to N0: the convex profile's control point near P0.
inline Vec TangentThird(const Vec& iP0, const Vec& iN0, const Vec& iP1) {
  const Vec third = Lerp(iP0, iP1, 1.0 / 3.0);
  const Vec n = Unit(iN0);
  return Sub(third, Scale(n, Dot(Sub(third, iP0), n)));
}

inline QorNepVertex* VertexNear(const QorNepMesh* iMesh, const Vec& iPoint) {
  return qortest::VertexAt(iMesh, iPoint[0], iPoint[1], iPoint[2]);
}

inline QorNepEdge* EdgeBetween(const QorNepMesh* iMesh, const Vec& iA, const Vec& iB) {
  QorNepVertex* a = VertexNear(iMesh, iA);
  QorNepVertex* b = VertexNear(iMesh, iB);
  return a && b ? iMesh->GetEdge(a, b) : nullptr;
}

// The bits of a position, so that a NaN compares equal to itself.
using Bits = std::array<std::uint64_t, 3>;
inline Bits BitsOf(const Vec& iPoint) {
  Bits bits;
  std::memcpy(bits.data(), iPoint.data(), sizeof(bits));
  return bits;
}

// Every live face with its tag and its corners' positions, every live
// vertex with its tag, position and weight, every live edge with its ends'
// tags, stored sharpness and smoothing, in list order.
struct Snapshot {
  std::vector<std::tuple<unsigned int, std::vector<Bits>>> _Faces;
  std::vector<std::tuple<unsigned int, Bits, double>> _Vertices;
  std::vector<std::tuple<unsigned int, unsigned int, short, unsigned char>> _Edges;
  bool operator==(const Snapshot& iOther) const {
    return _Faces == iOther._Faces && _Vertices == iOther._Vertices && _Edges == iOther._Edges;
  }
};

inline Snapshot Take(const QorNepMesh* iMesh) {
  Snapshot shot;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    std::vector<Bits> corners;
    for (int k = 1; k <= face->GetNbEdges(); ++k) corners.push_back(BitsOf(At(face->GetVertex(k))));
    shot._Faces.emplace_back(face->GetTag(), corners);
  }
  for (QorNepVertex* vertex : qortest::Vertices(iMesh))
    shot._Vertices.emplace_back(vertex->GetTag(), BitsOf(At(vertex)), vertex->GetWeight());
  for (QorNepEdge* edge : qortest::Edges(iMesh))
    shot._Edges.emplace_back(edge->GetStartVertex()->GetTag(), edge->GetEndVertex()->GetTag(),
                             edge->GetStoredSharpness(), edge->GetSmoothing());
  return shot;
}

// Whether any live cell still carries an attribute.
inline bool AnyAttributeLeft(const QorNepMesh* iMesh) {
  for (QorNepVertex* vertex : qortest::Vertices(iMesh))
    if (vertex->GetAllAttributes()->Size() != 0) return true;
  for (QorNepEdge* edge : qortest::Edges(iMesh))
    if (edge->GetAllAttributes()->Size() != 0) return true;
  return false;
}

// The options of one run; the defaults are the operator's.
struct Options {
  double _Distance = 0.2;
  int _NbIntermediate = 0;
  int _Shape = 0;
  bool _ForceStandard = false;
  bool _SetSharpness = false;
  short _Sharpness = 0;
  unsigned char _Smoothing = 0;
  unsigned char _AutoWeight = 1;
};

// What one run gave.
struct Outcome {
  QorNepDiag _Diag = QorNepDiag::Failed;
  std::string _Kernel;   // nepout
  std::string _Modeler;  // QorWekOutput::GetOut()
};

// A bevel of the edges as a host runs it, on the library's own mesh-editing
// object, with both trace streams captured.
inline Outcome RunBevel(QorNepMesh* iMesh, const QorListPtrQorNepEdge& iEdges, const Options& iOptions = Options()) {
  Outcome outcome;
  qortest::EditorPtr editor = qortest::MakeEditor(iMesh);
  BevelPtr bevel(QorTavCreateBevelEdgesOperator(iMesh, editor.get()));
  if (!bevel) return outcome;
  bevel->SetEdgesToBevel(iEdges, iOptions._Distance, iOptions._NbIntermediate);
  bevel->SetBevelShape(iOptions._Shape);
  if (iOptions._ForceStandard) bevel->ForceStandardVertices();
  if (iOptions._SetSharpness)
    bevel->SetSharpnessOnNewSideEdges(iOptions._Sharpness, iOptions._Smoothing, iOptions._AutoWeight);
  qortest::TraceCapture capture;
  outcome._Diag = bevel->Run();
  outcome._Kernel = capture.Kernel();
  outcome._Modeler = capture.Modeler();
  return outcome;
}

// The live face whose corners lie at these points, in any order round the
// face; null when there is none.
inline QorNepFace* FaceOn(const QorNepMesh* iMesh, const std::vector<Vec>& iCorners) {
  std::vector<QorNepVertex*> wanted;
  for (const Vec& corner : iCorners) {
    QorNepVertex* vertex = VertexNear(iMesh, corner);
    if (!vertex) return nullptr;
    wanted.push_back(vertex);
  }
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    if (face->GetNbEdges() != static_cast<int>(wanted.size())) continue;
    int found = 0;
    for (QorNepVertex* vertex : wanted)
      if (face->GetVertexIndex(vertex)) ++found;
    if (found == face->GetNbEdges()) return face;
  }
  return nullptr;
}

// The number of live faces of each number of sides.
inline std::map<int, int> FaceSizes(const QorNepMesh* iMesh) {
  std::map<int, int> sizes;
  for (QorNepFace* face : qortest::Faces(iMesh)) ++sizes[face->GetNbEdges()];
  return sizes;
}

// The faces that touch none of the given vertices, by tag, with their
// corners' positions: the bevel must leave them as they are.
inline std::map<unsigned int, std::vector<Vec>> FacesAwayFrom(const QorNepMesh* iMesh,
                                                              const std::vector<QorNepVertex*>& iVertices) {
  std::map<unsigned int, std::vector<Vec>> away;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    bool touches = false;
    for (QorNepVertex* vertex : iVertices) touches = touches || face->GetVertexIndex(vertex) != 0;
    if (touches) continue;
    std::vector<Vec> corners;
    for (int k = 1; k <= face->GetNbEdges(); ++k) corners.push_back(At(face->GetVertex(k)));
    away[face->GetTag()] = corners;
  }
  return away;
}

inline std::string CheckFacesKept(const QorNepMesh* iMesh, const std::map<unsigned int, std::vector<Vec>>& iAway) {
  for (const auto& entry : iAway) {
    const QorNepFace* face = iMesh->GetFaceFromTag(entry.first);
    if (!face) return "face " + std::to_string(entry.first) + " is gone";
    std::vector<Vec> corners;
    for (int k = 1; k <= face->GetNbEdges(); ++k) corners.push_back(At(face->GetVertex(k)));
    if (corners != entry.second) return "face " + std::to_string(entry.first) + " changed";
  }
  return "";
}

// Whether every live vertex has finite coordinates.
inline bool AllFinite(const QorNepMesh* iMesh) {
  for (QorNepVertex* vertex : qortest::Vertices(iMesh))
    for (double x : At(vertex))
      if (!std::isfinite(x)) return false;
  return true;
}

inline QorListPtrQorNepEdge ListOf(const std::vector<QorNepEdge*>& iEdges) {
  QorListPtrQorNepEdge list;
  for (QorNepEdge* edge : iEdges) list.Append(edge);
  return list;
}

// The type the run's dump gives the vertex of that tag: the word after
// "V #<tag>  " on its line, or "".
inline std::string DumpedType(const std::string& iModeler, unsigned int iTag) {
  const std::string key = "V #" + std::to_string(iTag) + "  ";
  const std::size_t at = iModeler.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  return iModeler.substr(start, iModeler.find('\n', start) - start);
}

}  // namespace beveltest

#endif
