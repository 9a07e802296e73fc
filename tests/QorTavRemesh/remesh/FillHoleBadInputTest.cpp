// Contours the fill-hole operator refuses: each with its diagnostic, and
// the mesh as it was.
#include "FillHoleCheck.h"
#include "QorTestEditors.h"
#include "QorTestTraces.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace qortest;
using namespace fillhole;

namespace {

// What one case runs on: a ring around a hole of 8 edges cut into the sides
// 3 1 3 1 (edge and vertex lists), which a case may spoil, and another mesh.
struct Hole {
  Hole() : _Mesh(MakeRing(8, 1.0, 2.0)), _Other(MakeRing(8, 1.0, 2.0)) {
    _Contour = SplitLoop(BorderLoopThrough(_Mesh.get(), Vertices(_Mesh.get())[0]), {3, 1, 3, 1});
    _VertexLists = VertexLists(_Contour);
    _EdgeLists = EdgeLists(_Mesh.get(), _Contour);
  }
  QorNepVertex* Loop(int k) const { return _Contour.Loop()[static_cast<std::size_t>(k)]; }
  void MoveVertex(QorNepVertex* iVertex, const double* iXyz) { iVertex->SetCoordinates(iXyz); }

  MeshPtr _Mesh, _Other;
  Contour _Contour;
  std::vector<QorListPtrQorNepVertex> _VertexLists;
  std::vector<QorListPtrQorNepEdge> _EdgeLists;
  EditorPtr _Editor;
  bool _AllowTriangle = false;
};

using Factory = std::function<QorTavFillHoleTopologyOperator*(Hole&)>;

Factory ByVertices(unsigned int iNbSides = 4) {
  return [iNbSides](Hole& s) {
    return QorTavCreateFillHoleTopologyOperator(s._Mesh.get(), s._VertexLists.data(), iNbSides, s._Editor.get());
  };
}

Factory ByEdges(unsigned int iNbSides = 4) {
  return [iNbSides](Hole& s) {
    return QorTavCreateFillHoleTopologyOperator(s._Mesh.get(), s._EdgeLists.data(), iNbSides, nullptr, s._Editor.get());
  };
}

}  // namespace

TEST(FillHoleBadInput, RefusalsLeaveTheMeshAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* _What;
    std::function<void(Hole&)> _Spoil;
    Factory _Make;
    QorNepDiag _Diag;
  };
  const Case cases[] = {
      {"no mesh", nullptr,
       [](Hole& s) { return QorTavCreateFillHoleTopologyOperator(nullptr, s._VertexLists.data(), 4, nullptr); },
       QorNepDiag::NoMesh},
      {"a mesh-editing object on another mesh", [](Hole& s) { s._Editor = MakeEditor(s._Other.get()); }, ByVertices(),
       QorNepDiag::CellOfOtherMesh},
      {"no side list at all, edge form",
       nullptr, [](Hole& s) { return QorTavCreateFillHoleTopologyOperator(s._Mesh.get(), static_cast<QorListPtrQorNepEdge*>(nullptr), 4, nullptr, nullptr); },
       QorNepDiag::NullList},
      {"no side list at all, vertex form",
       nullptr, [](Hole& s) { return QorTavCreateFillHoleTopologyOperator(s._Mesh.get(), static_cast<QorListPtrQorNepVertex*>(nullptr), 4, nullptr); },
       QorNepDiag::InvalidCount},
      {"no side", nullptr, ByEdges(0), QorNepDiag::InvalidCount},
      {"an empty edge list", [](Hole& s) { s._EdgeLists[1].RemoveAll(); }, ByEdges(), QorNepDiag::InvalidCount},
      {"a null edge", [](Hole& s) { s._EdgeLists[0][2] = nullptr; }, ByEdges(), QorNepDiag::NullEdge},
      {"an edge of another mesh", [](Hole& s) { s._EdgeLists[2][2] = Edges(s._Other.get())[0]; }, ByEdges(),
       QorNepDiag::CellOfOtherMesh},
      {"a removed edge",
       [](Hole& s) {
         QorNepEdge* extra = s._Mesh->CreateEdge(s.Loop(0), s.Loop(4));
         s._EdgeLists[0][1] = extra;
         s._Mesh->RemoveEdge(extra);
       },
       ByEdges(), QorNepDiag::CellOfOtherMesh},
      {"edges of a side that do not chain", [](Hole& s) { std::swap(s._EdgeLists[0][2], s._EdgeLists[2][2]); },
       ByEdges(), QorNepDiag::NullVertex},
      {"a null vertex", [](Hole& s) { s._VertexLists[0][2] = nullptr; }, ByVertices(), QorNepDiag::NullVertex},
      {"a vertex of another mesh", [](Hole& s) { s._VertexLists[0][2] = Vertices(s._Other.get())[1]; }, ByVertices(),
       QorNepDiag::CellOfOtherMesh},
      {"a removed vertex",
       [](Hole& s) {
         const double far[3] = {9, 9, 9};
         QorNepVertex* extra = s._Mesh->CreateVertex(far);
         s._VertexLists[0][2] = extra;
         s._Mesh->RemoveVertex(extra);
       },
       ByVertices(), QorNepDiag::CellOfOtherMesh},
      {"sides that do not chain", [](Hole& s) { s._VertexLists[1][2] = s.Loop(5); }, ByVertices(), QorNepDiag::Failed},
      {"a side of one vertex",
       [](Hole& s) {
         // 3 1 | v | 3 1: the one-vertex side still chains.
         std::vector<QorListPtrQorNepVertex> lists(s._VertexLists.begin(), s._VertexLists.begin() + 2);
         QorListPtrQorNepVertex single;
         single.Append(s._VertexLists[1][2]);
         lists.push_back(single);
         lists.push_back(s._VertexLists[2]);
         lists.push_back(s._VertexLists[3]);
         s._VertexLists = lists;
       },
       ByVertices(5), QorNepDiag::InvalidCount},
      {"an odd number of edges without the triangle",
       [](Hole& s) { s._VertexLists[3].RemovePosition(2); }, ByVertices(), QorNepDiag::Failed},
      {"one side", [](Hole& s) {
         QorListPtrQorNepVertex all;
         for (QorNepVertex* vertex : s._Contour.Loop()) all.Append(vertex);
         all.Append(s.Loop(0));
         s._VertexLists = {all};
       }, ByVertices(1), QorNepDiag::Failed},
      {"seven sides",
       [](Hole& s) { s._Contour = SplitLoop(s._Contour.Loop(), {2, 1, 1, 1, 1, 1, 1}); s._VertexLists = VertexLists(s._Contour); },
       ByVertices(7), QorNepDiag::Failed},
      {"a vertex twice",
       [](Hole& s) {
         // 0 1 2 | 2 1 3 4 | 4 5 6 | 6 7 0: the contour passes vertex 1 twice.
         QorListPtrQorNepVertex second;
         for (int k : {2, 1, 3, 4}) second.Append(s.Loop(k));
         QorListPtrQorNepVertex first, third, fourth;
         for (int k : {0, 1, 2}) first.Append(s.Loop(k));
         for (int k : {4, 5, 6}) third.Append(s.Loop(k));
         for (int k : {6, 7, 0}) fourth.Append(s.Loop(k));
         s._VertexLists = {first, second, third, fourth};
       },
       ByVertices(), QorNepDiag::SameCellTwice},
      {"a contour edge with two faces already",
       [](Hole& s) {
         // The hole is filled with one face first: its border has two faces.
         QorListPtrQorNepEdge loop;
         for (int k = 0; k < 8; ++k) loop.Append(s._Mesh->GetEdge(s.Loop(k), s.Loop((k + 1) % 8)));
         s._Mesh->CreateFace(loop);
       },
       ByVertices(), QorNepDiag::EdgeNotFree},
      {"a coordinate that is not a number",
       [nan](Hole& s) {
         const double bad[3] = {nan, 0.0, 0.0};
         s.MoveVertex(s.Loop(2), bad);
       },
       ByVertices(), QorNepDiag::InvalidValue},
      {"a zero-length contour edge",
       [](Hole& s) { s.MoveVertex(s.Loop(2), s.Loop(3)->GetCoordinates()); }, ByVertices(),
       QorNepDiag::DegenerateGeometry},
      {"two contour vertices at one point",
       [](Hole& s) {
         double near[3];
         s.Loop(6)->CopyCoordinates(near);
         near[0] += 0.0004;
         s.MoveVertex(s.Loop(2), near);
       },
       ByEdges(), QorNepDiag::DegenerateGeometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    Hole setup;
    if (c._Spoil) c._Spoil(setup);
    const Snapshot before(setup._Mesh.get());
    const Snapshot other(setup._Other.get());
    FillPtr fill(c._Make(setup));
    ASSERT_TRUE(fill);
    if (setup._AllowTriangle) fill->SetAddTriangleIfOddContour();
    TraceCapture traces;
    EXPECT_EQ(c._Diag, fill->Run());
    EXPECT_EQ("", before.Compare(setup._Mesh.get()));
    EXPECT_EQ("", other.Compare(setup._Other.get()));
    EXPECT_EQ(0, fill->GetCreatedFaces().Size());
    EXPECT_EQ(0, fill->GetCreatedVertices().Size());
    // Every refusal is traced by its step and by the run.
    EXPECT_NE(std::string::npos, traces.Kernel().find("QorTavSubdivisionMeshOperator::Run")) << traces.Kernel();
  }
}
