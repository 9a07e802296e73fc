// The N-faces extrusion: groups of faces pushed out along their normals, with
// side faces along the group's border and top faces over the old faces.
//
// Conventions behind the expectations: the fixtures' faces turn
// counter-clockwise seen from the side their right-hand normal points to
// (out of the cube, +z on a grid); NormalFace is the opposite, and with the
// default direction the extrusion runs against it, so outward on the cube
// and towards +z on a grid. Counts after an extrusion by group of a set of
// faces with v vertices, e edges of which i are inside the set, and b border
// edges: +v vertices, +(v + e) edges less the i inner edges (and less the
// lateral edges of vertices inside the set, which no face uses), faces +b.
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAncestorFace.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestSnapshot.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace qortest;

namespace {

const double kEps = 1e-9;

using qortest::FollowingEditor;

using qortest::EditorPtr;

struct Options {
  int pure = 0;  // the operator's default
  double length = -1.0;
  unsigned char invert = 1;
  unsigned char close = 0;
  int weight = 999;
  unsigned char autoWeight = 0;
  bool follow = false;
};

struct Outcome {
  QorNepDiag diag = QorNepDiag::Failed;
  QorNepDiag check = QorNepDiag::Failed;  // the mesh-editing object's check afterwards
  double length = 0.0;
  unsigned char closed = 0;
  QorNepXtrudeFacesResultType type = QorNepXtrudeFacesResultType::None;
  std::string kernelTrace;
};

Outcome Extrude(QorNepMesh* iMesh, const std::vector<QorNepFace*>& iFaces, const Options& iOptions = Options()) {
  Outcome out;
  EditorPtr editor(iOptions.follow ? new FollowingEditor(iMesh) : QorTavCreateMeshTopoModifOperator(iMesh));
  std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeNFacesOperator(iMesh, editor.get()));
  if (!op) return out;
  op->SetPureExtrusion(iOptions.pure);
  op->SetLength(iOptions.length);
  op->SetInvertXtrudeDir(iOptions.invert);
  op->SetCloseXtrude(iOptions.close);
  op->SetWeightOnFreeEdges(iOptions.weight);
  op->SetAutoWeightOnSelectedVertices(iOptions.autoWeight);
  QorListPtrQorNepFace list;
  for (QorNepFace* face : iFaces) list.Append(face);
  op->AddFaces(&list);
  {
    TraceCapture traces;
    out.diag = op->Run();
    out.kernelTrace = traces.Kernel();
  }
  out.check = editor->CheckCurrentMesh(0);
  op->GetLength(out.length);
  op->GetCloseXtrude(out.closed);
  out.type = op->GetResultType();
  return out;
}

struct Counts {
  int v, e, f;
  bool operator==(const Counts& iOther) const { return v == iOther.v && e == iOther.e && f == iOther.f; }
};
std::ostream& operator<<(std::ostream& oStream, const Counts& iCounts) {
  return oStream << "V " << iCounts.v << " E " << iCounts.e << " F " << iCounts.f;
}
Counts CountsOf(const QorNepMesh* iMesh) {
  return {iMesh->GetNbVertices(), iMesh->GetNbEdges(), iMesh->GetNbFaces()};
}
Counts Plus(const Counts& iBase, int iV, int iE, int iF) { return {iBase.v + iV, iBase.e + iE, iBase.f + iF}; }

// The mesh passes the mesh-editing object's check and the kernel's (which
// also refuses an edge run twice the same way, that is an inconsistent
// orientation), with the Euler characteristic it had.
void ExpectSound(const QorNepMesh* iMesh, const Outcome& iOutcome, int iEuler) {
  EXPECT_EQ(QorNepDiag::Success, iOutcome.diag) << iOutcome.kernelTrace;
  EXPECT_EQ(QorNepDiag::Success, iOutcome.check);
  EXPECT_EQ("", CheckMesh(iMesh, &iEuler));
}

QorMathPoint Position(const QorNepVertex* iVertex) { return QorMathPoint(iVertex->GetCoordinates()); }

bool Near(const QorMathPoint& iA, const QorMathPoint& iB) { return (iA - iB).Norm() < kEps; }

// Faces and vertices made by the run.
std::vector<QorNepFace*> NewFaces(const QorNepMesh* iMesh, const std::set<QorNepFace*>& iBefore) {
  std::vector<QorNepFace*> out;
  for (QorNepFace* face : Faces(iMesh))
    if (!iBefore.count(face)) out.push_back(face);
  return out;
}
std::set<QorNepFace*> FaceSet(const QorNepMesh* iMesh) {
  const std::vector<QorNepFace*> faces = Faces(iMesh);
  return std::set<QorNepFace*>(faces.begin(), faces.end());
}
std::set<QorNepVertex*> VertexSet(const QorNepMesh* iMesh) {
  const std::vector<QorNepVertex*> vertices = Vertices(iMesh);
  return std::set<QorNepVertex*>(vertices.begin(), vertices.end());
}
// A top face uses only new vertices; a side face uses two old ones.
bool IsTop(const QorNepFace* iFace, const std::set<QorNepVertex*>& iOldVertices) {
  for (int k = 1; k <= iFace->GetNbEdges(); ++k)
    if (iOldVertices.count(iFace->GetVertex(k))) return false;
  return true;
}
std::vector<QorNepFace*> TopFaces(const QorNepMesh* iMesh, const std::set<QorNepFace*>& iBefore,
                                  const std::set<QorNepVertex*>& iOldVertices) {
  std::vector<QorNepFace*> out;
  for (QorNepFace* face : NewFaces(iMesh, iBefore))
    if (IsTop(face, iOldVertices)) out.push_back(face);
  return out;
}

// NormalFace is opposite to the right-hand normal: pointing into a solid,
// it says the face's right-hand normal points out of it.
void ExpectNormalFacePointsTowards(QorNepFace* iFace, const QorMathPoint& iInside) {
  EXPECT_GT(NormalFace(iFace).Dot(iInside - CenterFace(iFace)), 0.0);
}

QorNepFace* GridFace(const QorNepMesh* iMesh, int iCols, int iI, int iJ) {
  return Faces(iMesh)[static_cast<std::size_t>(iJ * iCols + iI)];
}
QorNepVertex* GridVertex(const QorNepMesh* iMesh, int iCols, int iI, int iJ) {
  return Vertices(iMesh)[static_cast<std::size_t>(iJ * (iCols + 1) + iI)];
}

// The new vertex over an old one: the other end of its lateral edge.
QorNepVertex* Raised(QorNepVertex* iOld, const std::set<QorNepVertex*>& iOldVertices, QorNepEdge** oLateral = nullptr) {
  const QorListPtrQorNepEdge* edges = iOld->GetEdges();
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepVertex* other = (*edges)[i]->GetOtherVertex(iOld);
    if (!iOldVertices.count(other)) {
      if (oLateral) *oLateral = (*edges)[i];
      return other;
    }
  }
  return nullptr;
}

// The edge opposite to an old edge in the side face built on it.
QorNepEdge* TopEdgeOver(QorNepEdge* iOld, const std::set<QorNepFace*>& iBefore) {
  for (QorNepFace* face : {iOld->GetFirstFace(), iOld->GetSecondFace()})
    if (face && !iBefore.count(face)) return face->GetNextEdge(face->GetNextEdge(iOld));
  return nullptr;
}

std::vector<std::pair<unsigned int, int>> Records(QorListValQorTavAncestorFace& iList) {
  std::vector<std::pair<unsigned int, int>> out;
  for (int i = 1; i <= iList.Size(); ++i) out.emplace_back(iList[i]._Tag, iList[i]._Code);
  return out;
}

}  // namespace

// One face of the cube: four side faces, four new vertices, eight new edges,
// the old face replaced by a top face at the edge length (2) outward.
TEST(NFacesExtrusion, OneCubeFace) {
  MeshPtr cube = MakeCube();
  const std::set<QorNepFace*> before = FaceSet(cube.get());
  const std::set<QorNepVertex*> oldVertices = VertexSet(cube.get());
  QorNepFace* top = Faces(cube.get())[1];  // z = 1
  const Outcome out = Extrude(cube.get(), {top});
  ExpectSound(cube.get(), out, 2);
  EXPECT_EQ((Counts{12, 20, 10}), CountsOf(cube.get()));
  EXPECT_DOUBLE_EQ(2.0, out.length);
  EXPECT_EQ(0, out.closed);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, out.type);
  EXPECT_FALSE(FaceSet(cube.get()).count(top));

  const std::vector<QorNepFace*> tops = TopFaces(cube.get(), before, oldVertices);
  ASSERT_EQ(1u, tops.size());
  for (int k = 1; k <= 4; ++k) {
    const QorMathPoint p = Position(tops[0]->GetVertex(k));
    EXPECT_NEAR(3.0, p.Z(), kEps);
    EXPECT_NEAR(1.0, std::fabs(p.X()), kEps);
    EXPECT_NEAR(1.0, std::fabs(p.Y()), kEps);
  }
  // Every face still has its right-hand normal out of the solid: the old
  // ones out of the cube, the new ones out of the block on top of it.
  for (QorNepFace* face : Faces(cube.get()))
    ExpectNormalFacePointsTowards(face, before.count(face) ? QorMathPoint(0, 0, 0) : QorMathPoint(0, 0, 2));
}

// Groups of flat grid faces, by group with the automatic length (1): the
// counts worked out from the set, every top vertex one unit above the grid.
TEST(NFacesExtrusion, FlatGroupsOfAGrid) {
  struct Case {
    const char* name;
    int cols, rows;
    std::vector<std::pair<int, int>> faces;
    int dv, de, df;
  };
  const Case cases[] = {
      {"inner face", 3, 3, {{1, 1}}, 4, 8, 4},
      // Two sides on the mesh border, two next to other faces.
      {"corner face", 3, 3, {{0, 0}}, 4, 8, 4},
      {"two adjacent", 4, 3, {{1, 1}, {2, 1}}, 6, 12, 6},
      {"strip of three", 5, 3, {{1, 1}, {2, 1}, {3, 1}}, 8, 16, 8},
      {"L of three", 3, 3, {{0, 0}, {1, 0}, {0, 1}}, 8, 16, 8},
      // No neighbour at all: the old inner vertex and its edges go.
      {"whole grid", 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 8, 16, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr grid = MakeGrid(c.cols, c.rows);
    const Counts start = CountsOf(grid.get());
    const std::set<QorNepFace*> before = FaceSet(grid.get());
    const std::set<QorNepVertex*> oldVertices = VertexSet(grid.get());
    std::vector<QorNepFace*> group;
    for (const auto& ij : c.faces) group.push_back(GridFace(grid.get(), c.cols, ij.first, ij.second));

    const Outcome out = Extrude(grid.get(), group);
    ExpectSound(grid.get(), out, 1);
    EXPECT_EQ(Plus(start, c.dv, c.de, c.df), CountsOf(grid.get()));
    EXPECT_DOUBLE_EQ(1.0, out.length);
    for (QorNepFace* face : group) EXPECT_FALSE(FaceSet(grid.get()).count(face));
    const std::vector<QorNepFace*> tops = TopFaces(grid.get(), before, oldVertices);
    EXPECT_EQ(c.faces.size(), tops.size());
    for (QorNepFace* face : tops) {
      // Same way round as the faces they replace.
      EXPECT_NEAR(-1.0, NormalFace(face).Z(), kEps);
      for (int k = 1; k <= face->GetNbEdges(); ++k) EXPECT_NEAR(1.0, Position(face->GetVertex(k)).Z(), kEps);
    }
  }
}

TEST(NFacesExtrusion, AGroupWhoseBorderPassesTwiceThroughAVertexIsRefusedWhole) {
  // In a 4 x 4 grid, faces (1, 1) and (2, 2) touch at the inner vertex
  // (2, 2) only, and a path of faces round the other side joins them into
  // one group. The group's border passes through that vertex twice: the
  // walls of both passes would share its one lateral edge. Refused before
  // anything is made, open or closed.
  for (unsigned char close : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(close));
    MeshPtr grid = MakeGrid(4, 4);
    const MeshSnapshot before = TakeSnapshot(grid.get());
    std::vector<QorNepFace*> group;
    for (const auto& ij : std::vector<std::pair<int, int>>{{1, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}})
      group.push_back(GridFace(grid.get(), 4, ij.first, ij.second));
    Options options;
    options.close = close;
    const Outcome out = Extrude(grid.get(), group, options);
    EXPECT_EQ(QorNepDiag::IncompatibleTopology, out.diag);
    EXPECT_TRUE(before == TakeSnapshot(grid.get()));
  }
}

// Two cube faces at a convex edge: their test normals close in, so the
// factor is 1 and the length the edge length; the vertices of the shared
// edge move along the sum of the two normals.
TEST(NFacesExtrusion, TwoCubeFacesAcrossAnEdge) {
  MeshPtr cube = MakeCube();
  std::vector<QorNepFace*> faces = Faces(cube.get());
  const std::vector<QorNepVertex*> v = Vertices(cube.get());
  const std::set<QorNepVertex*> oldVertices(v.begin(), v.end());
  const Outcome out = Extrude(cube.get(), {faces[1], faces[2]});  // z = 1 and y = -1
  ExpectSound(cube.get(), out, 2);
  EXPECT_EQ((Counts{14, 24, 12}), CountsOf(cube.get()));
  EXPECT_DOUBLE_EQ(2.0, out.length);
  EXPECT_TRUE(Near(QorMathPoint(-1, -3, 3), Position(Raised(v[4], oldVertices))));
  EXPECT_TRUE(Near(QorMathPoint(1, -3, 3), Position(Raised(v[5], oldVertices))));
  EXPECT_TRUE(Near(QorMathPoint(1, 1, 3), Position(Raised(v[6], oldVertices))));
  EXPECT_TRUE(Near(QorMathPoint(-1, -3, -1), Position(Raised(v[0], oldVertices))));
}

// A floor and a wall meeting in a concave corner: extruded into the room
// they close in on each other, so the candidates of the shared side shrink
// by 0.9 cos 45 degrees, and the length with them.
TEST(NFacesExtrusion, ConcaveFoldShortensTheAutomaticLength) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}},
                           {{0, 1, 2, 3}, {2, 1, 4, 5}});
  const std::vector<QorNepVertex*> v = Vertices(mesh.get());
  const std::set<QorNepVertex*> oldVertices(v.begin(), v.end());
  const Outcome out = Extrude(mesh.get(), Faces(mesh.get()));
  ExpectSound(mesh.get(), out, 1);
  EXPECT_EQ((Counts{12, 19, 8}), CountsOf(mesh.get()));
  const double length = 0.9 * std::sqrt(0.5);
  EXPECT_NEAR(length, out.length, kEps);
  EXPECT_TRUE(Near(QorMathPoint(1 - length, 0, length), Position(Raised(v[1], oldVertices))));
  EXPECT_TRUE(Near(QorMathPoint(1 - length, 1, length), Position(Raised(v[2], oldVertices))));
  EXPECT_TRUE(Near(QorMathPoint(0, 1, length), Position(Raised(v[3], oldVertices))));
  EXPECT_TRUE(Near(QorMathPoint(1 - length, 0, 1), Position(Raised(v[4], oldVertices))));
}

// Each face on its own: two adjacent faces both get four side faces, also
// along the edge they share, which then lies between two side faces.
TEST(NFacesExtrusion, EachFaceMode) {
  MeshPtr grid = MakeGrid(4, 3);
  const Counts start = CountsOf(grid.get());
  const std::set<QorNepFace*> before = FaceSet(grid.get());
  QorNepFace* a = GridFace(grid.get(), 4, 1, 1);
  QorNepFace* b = GridFace(grid.get(), 4, 2, 1);
  QorNepEdge* shared = a->GetEdge(2);
  ASSERT_EQ(b, shared->GetOtherFace(a));
  Options options;
  options.pure = 2;
  const Outcome out = Extrude(grid.get(), {a, b}, options);
  ExpectSound(grid.get(), out, 1);
  EXPECT_EQ(Plus(start, 8, 16, 8), CountsOf(grid.get()));
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedEachFace, out.type);
  EXPECT_EQ(0, out.closed);
  ASSERT_NE(nullptr, shared->GetFirstFace());
  ASSERT_NE(nullptr, shared->GetSecondFace());
  EXPECT_FALSE(before.count(shared->GetFirstFace()));
  EXPECT_FALSE(before.count(shared->GetSecondFace()));
}

// The length: a positive one is used as given, one of 0 or below asks for
// the automatic length, one below 0.001 is refused, and so is an automatic
// length below 0.001. A refusal changes nothing.
TEST(NFacesExtrusion, Length) {
  struct Case {
    const char* name;
    int pure;
    double length;
    double scale;  // size of the grid's squares
    QorNepDiag diag;
    double used;
  };
  const Case cases[] = {
      {"given", 1, 0.5, 1.0, QorNepDiag::Success, 0.5},
      {"given, pure 0 read as by group", 0, 0.25, 1.0, QorNepDiag::Success, 0.25},
      {"given, each face", 2, 0.75, 1.0, QorNepDiag::Success, 0.75},
      {"zero is automatic", 1, 0.0, 1.0, QorNepDiag::Success, 1.0},
      {"negative is automatic", 1, -3.0, 1.0, QorNepDiag::Success, 1.0},
      {"automatic on small squares", 1, -1.0, 0.01, QorNepDiag::Success, 0.01},
      {"given too short", 1, 0.0005, 1.0, QorNepDiag::InvalidValue, -1.0},
      {"automatic too short", 1, -1.0, 0.0005, QorNepDiag::DegenerateGeometry, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double s = c.scale;
    MeshPtr grid = BuildMesh({{0, 0, 0}, {s, 0, 0}, {2 * s, 0, 0}, {0, s, 0}, {s, s, 0}, {2 * s, s, 0}},
                             {{0, 1, 4, 3}, {1, 2, 5, 4}});
    const Counts start = CountsOf(grid.get());
    const std::set<QorNepFace*> before = FaceSet(grid.get());
    const std::set<QorNepVertex*> oldVertices = VertexSet(grid.get());
    Options options;
    options.pure = c.pure;
    options.length = c.length;
    const Outcome out = Extrude(grid.get(), {Faces(grid.get())[0]}, options);
    EXPECT_EQ(c.diag, out.diag);
    EXPECT_DOUBLE_EQ(c.used, out.length);
    if (c.diag != QorNepDiag::Success) {
      EXPECT_EQ(start, CountsOf(grid.get()));
      continue;
    }
    ExpectSound(grid.get(), out, 1);
    for (QorNepFace* face : TopFaces(grid.get(), before, oldVertices))
      for (int k = 1; k <= 4; ++k) EXPECT_NEAR(c.used, Position(face->GetVertex(k)).Z(), kEps);
  }
}

// With the direction not inverted the extrusion runs along NormalFace:
// below the grid, and the mesh stays consistently oriented.
TEST(NFacesExtrusion, DirectionNotInvertedRunsAlongNormalFace) {
  MeshPtr grid = MakeGrid(3, 3);
  const std::set<QorNepFace*> before = FaceSet(grid.get());
  const std::set<QorNepVertex*> oldVertices = VertexSet(grid.get());
  Options options;
  options.invert = 0;
  const Outcome out = Extrude(grid.get(), {GridFace(grid.get(), 3, 1, 1), GridFace(grid.get(), 3, 0, 0)}, options);
  ExpectSound(grid.get(), out, 1);
  const std::vector<QorNepFace*> tops = TopFaces(grid.get(), before, oldVertices);
  ASSERT_EQ(2u, tops.size());
  for (QorNepFace* face : tops)
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(-1.0, Position(face->GetVertex(k)).Z(), kEps);
}

// Every face of an open connected sheet with the closing asked: the sheet
// stays as the bottom of a solid, the mesh is reversed at the end so that
// every face looks out of the solid, and the closed flag reads 1.
TEST(NFacesExtrusion, ClosingAnOpenSheetIntoASolid) {
  for (const unsigned char invert : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(invert));
    MeshPtr grid = MakeGrid(2, 2);
    const std::vector<QorNepFace*> sheet = Faces(grid.get());
    Options options;
    options.close = 1;
    options.invert = invert;
    const Outcome out = Extrude(grid.get(), sheet, options);
    ExpectSound(grid.get(), out, 2);
    // 9 + 9 vertices; 12 + 12 edges and the 8 lateral edges of the border
    // (the inner vertex's lateral edge bounds no face); 4 + 4 + 8 faces.
    EXPECT_EQ((Counts{18, 32, 16}), CountsOf(grid.get()));
    EXPECT_EQ(1, out.closed);
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, out.type);
    const std::set<QorNepFace*> after = FaceSet(grid.get());
    for (QorNepFace* face : sheet) EXPECT_TRUE(after.count(face));
    const QorMathPoint inside(1, 1, invert ? 0.5 : -0.5);
    for (QorNepFace* face : Faces(grid.get())) ExpectNormalFacePointsTowards(face, inside);
  }
}

// The free edges of a closed extrusion (the sheet's border and the top
// edges over it) take the weight w when -100 <= w <= 100: sharpness |w|,
// smooth when w >= 0. Otherwise the top edges keep the border's 999 and the
// old border edges, inner edges now, are left smooth.
TEST(NFacesExtrusion, WeightOnFreeEdges) {
  struct Case {
    int weight;
    short oldSharpness;
    short topSharpness;
    unsigned char smoothing;
  };
  const Case cases[] = {{999, 0, 999, 1}, {150, 0, 999, 1}, {-101, 0, 999, 1}, {40, 40, 40, 1},
                        {-30, 30, 30, 0}, {0, 0, 0, 1},     {100, 100, 100, 1}, {-100, 100, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    MeshPtr grid = MakeGrid(2, 2);
    const std::set<QorNepFace*> before = FaceSet(grid.get());
    std::vector<QorNepEdge*> border;
    for (QorNepEdge* edge : Edges(grid.get()))
      if (!edge->GetSecondFace()) border.push_back(edge);
    ASSERT_EQ(8u, border.size());
    Options options;
    options.close = 1;
    options.weight = c.weight;
    const Outcome out = Extrude(grid.get(), Faces(grid.get()), options);
    ExpectSound(grid.get(), out, 2);
    for (QorNepEdge* edge : border) {
      EXPECT_EQ(c.oldSharpness, edge->GetSharpness());
      if (c.oldSharpness) {
        EXPECT_EQ(c.smoothing, edge->GetSmoothing());
      }
      QorNepEdge* top = TopEdgeOver(edge, before);
      ASSERT_NE(nullptr, top);
      EXPECT_EQ(c.topSharpness, top->GetSharpness());
      EXPECT_EQ(c.smoothing, top->GetSmoothing());
    }
  }
}

// The closing needs every face of the mesh: with part of a sheet it is
// ignored (old faces removed, flag 0).
TEST(NFacesExtrusion, ClosingPartOfASheetIsIgnored) {
  MeshPtr grid = MakeGrid(3, 3);
  const Counts start = CountsOf(grid.get());
  std::vector<QorNepFace*> group = {GridFace(grid.get(), 3, 1, 1), GridFace(grid.get(), 3, 2, 1)};
  Options options;
  options.close = 1;
  const Outcome out = Extrude(grid.get(), group, options);
  ExpectSound(grid.get(), out, 1);
  EXPECT_EQ(0, out.closed);
  EXPECT_EQ(Plus(start, 6, 12, 6), CountsOf(grid.get()));
  for (QorNepFace* face : group) EXPECT_FALSE(FaceSet(grid.get()).count(face));
}

// Every face of a closed mesh: no side face. Built against the extrusion,
// the faces are turned back by the final reversal only when extruding by
// group in the default direction; either way each face ends with its
// right-hand normal on the side the extrusion went (out of the cube in the
// default direction, into it otherwise). Each face on its own builds side
// faces and reverses nothing.
TEST(NFacesExtrusion, FinalReversalOfAClosedMesh) {
  struct Case {
    const char* name;
    int pure;
    unsigned char invert;
    double length;
    double corner;  // new corner coordinates
    unsigned char closed;
    Counts counts;
  };
  const Case cases[] = {
      {"by group, default direction", 1, 1, -1.0, 3.0, 1, {8, 12, 6}},
      {"by group, along NormalFace", 1, 0, 0.5, 0.5, 1, {8, 12, 6}},
      {"each face", 2, 1, -1.0, 0.0, 0, {32, 60, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr cube = MakeCube();
    const std::set<QorNepFace*> before = FaceSet(cube.get());
    const std::set<QorNepVertex*> oldVertices = VertexSet(cube.get());
    Options options;
    options.pure = c.pure;
    options.invert = c.invert;
    options.length = c.length;
    const Outcome out = Extrude(cube.get(), Faces(cube.get()), options);
    ExpectSound(cube.get(), out, 2);
    EXPECT_EQ(c.counts, CountsOf(cube.get()));
    EXPECT_EQ(c.closed, out.closed);
    const std::vector<QorNepFace*> tops = TopFaces(cube.get(), before, oldVertices);
    ASSERT_EQ(6u, tops.size());
    if (c.pure == 1) {
      for (QorNepVertex* vertex : Vertices(cube.get())) {
        const QorMathPoint p = Position(vertex);
        EXPECT_NEAR(c.corner, std::fabs(p.X()), kEps);
        EXPECT_NEAR(c.corner, std::fabs(p.Y()), kEps);
        EXPECT_NEAR(c.corner, std::fabs(p.Z()), kEps);
      }
      for (QorNepFace* face : tops) {
        const double towardsCentre = NormalFace(face).Dot(QorMathPoint(0, 0, 0) - CenterFace(face));
        EXPECT_EQ(c.invert != 0, towardsCentre > 0.0);
      }
    } else {
      for (QorNepFace* face : tops) ExpectNormalFacePointsTowards(face, QorMathPoint(0, 0, 0));
    }
  }
}

// Journal items: with a following mesh-editing object each top face
// records the face it replaces (code 0, inherit flag set), with an item of
// its own shape; side faces record nothing. The library's own object
// records nothing.
TEST(NFacesExtrusion, JournalItemsOnTopFacesOnly) {
  QorNepAttributesId* id = new QorNepAttributesId("QorTavFaceJournalItem");
  auto itemOf = [id](const QorNepFace* iFace) {
    return static_cast<QorTavFaceJournalItem*>(iFace->GetAttribute(id, nullptr));
  };
  // The mixed prism: face 0 is the pentagon, faces 6..10 the triangles.
  for (const int index : {1, 0, 6}) {
    for (const bool follow : {false, true}) {
      SCOPED_TRACE(std::to_string(index) + (follow ? " followed" : " not followed"));
      MeshPtr prism = MakeMixedPrism();
      const std::set<QorNepFace*> before = FaceSet(prism.get());
      const std::set<QorNepVertex*> oldVertices = VertexSet(prism.get());
      QorNepFace* old = Faces(prism.get())[static_cast<std::size_t>(index)];
      const unsigned int tag = old->GetTag();
      const int sides = old->GetNbEdges();
      Options options;
      options.follow = follow;
      const Outcome out = Extrude(prism.get(), {old}, options);
      ExpectSound(prism.get(), out, 2);
      for (QorNepFace* face : Faces(prism.get())) {
        const bool isTop = !before.count(face) && IsTop(face, oldVertices);
        QorTavFaceJournalItem* item = itemOf(face);
        if (!follow || !isTop) {
          EXPECT_EQ(nullptr, item);
          continue;
        }
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(1, item->GetInheritNepProperties());
        ASSERT_EQ(sides, face->GetNbEdges());
        const std::vector<std::pair<unsigned int, int>> expected = {{tag, 0}};
        if (sides == 4) {
          ASSERT_NE(nullptr, item->CastToQuadFaceJournalItem());
          QorListValQorTavAncestorFace ancestors;
          item->CastToQuadFaceJournalItem()->GetAncestorFacesTags(ancestors);
          EXPECT_EQ(expected, Records(ancestors));
        } else if (sides == 3) {
          ASSERT_NE(nullptr, item->CastToTriFaceJournalItem());
          for (int part = 1; part <= 3; ++part) {
            QorListValQorTavAncestorFace ancestors;
            item->CastToTriFaceJournalItem()->GetAncestorFacesTags(ancestors, part);
            EXPECT_EQ(expected, Records(ancestors));
          }
        } else {
          ASSERT_NE(nullptr, item->CastToNGonFaceJournalItem());
          QorListValQorTavAncestorFace ancestors;
          item->CastToNGonFaceJournalItem()->GetAncestorFacesTags(ancestors);
          EXPECT_EQ(expected, Records(ancestors));
        }
      }
    }
  }
  id->Release();
}

// A closed solid, followed: the final reversal adds each face's own tag, so
// the top faces hold their ancestor and then themselves, every other face
// itself; the solid has no border edge left to record.
TEST(NFacesExtrusion, JournalOfAClosedSolidAfterTheReversal) {
  QorNepAttributesId* id = new QorNepAttributesId("QorTavFaceJournalItem");
  MeshPtr grid = MakeGrid(1, 1);
  QorNepFace* sheet = Faces(grid.get())[0];
  const unsigned int sheetTag = sheet->GetTag();
  const std::set<QorNepVertex*> oldVertices = VertexSet(grid.get());
  Options options;
  options.close = 1;
  options.follow = true;
  const Outcome out = Extrude(grid.get(), {sheet}, options);
  ExpectSound(grid.get(), out, 2);
  for (QorNepFace* face : Faces(grid.get())) {
    QorTavFaceJournalItem* item = static_cast<QorTavFaceJournalItem*>(face->GetAttribute(id, nullptr));
    ASSERT_NE(nullptr, item);
    ASSERT_NE(nullptr, item->CastToQuadFaceJournalItem());
    QorListValQorTavAncestorFace ancestors;
    item->CastToQuadFaceJournalItem()->GetAncestorFacesTags(ancestors);
    std::vector<std::pair<unsigned int, int>> expected;
    if (face != sheet && IsTop(face, oldVertices)) expected.emplace_back(sheetTag, 0);
    expected.emplace_back(face->GetTag(), 0);
    EXPECT_EQ(expected, Records(ancestors));
  }
  id->Release();
}

// Refused input: the diagnostic, its trace through the per-parameter step,
// and no cell changed.
TEST(NFacesExtrusion, BadInputChangesNothing) {
  MeshPtr other = MakeCube();
  struct Case {
    const char* name;
    int what;  // 0 empty, 1 null face, 2 face of another mesh, 3 removed face
    QorNepDiag diag;
  };
  const Case cases[] = {{"empty list", 0, QorNepDiag::InvalidListSize},
                        {"null face", 1, QorNepDiag::NullCellInList},
                        {"face of another mesh", 2, QorNepDiag::CellOfOtherMesh},
                        {"removed face", 3, QorNepDiag::CellOfOtherMesh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr cube = MakeCube();
    QorNepFace* removed = nullptr;
    if (c.what == 3) {
      removed = Faces(cube.get())[0];
      QorNepFace* doomed = removed;
      ASSERT_EQ(QorNepDiag::Success, cube->RemoveFace(doomed));
    }
    const Counts start = CountsOf(cube.get());
    std::vector<QorNepFace*> faces;
    if (c.what == 1) faces = {Faces(cube.get())[1], nullptr};
    if (c.what == 2) faces = {Faces(cube.get())[1], Faces(other.get())[2]};
    if (c.what == 3) faces = {Faces(cube.get())[1], removed};
    const Outcome out = Extrude(cube.get(), faces);
    EXPECT_EQ(c.diag, out.diag);
    EXPECT_EQ(start, CountsOf(cube.get()));
    EXPECT_EQ(QorNepXtrudeFacesResultType::None, out.type);
    EXPECT_EQ(std::string("@@@@ Erreur dans QorTavExtrudeNFacesOperatorRv5::RunSingleParameter, Diag = ") +
                  ToString(c.diag) + ", Line = 128\n" + "@@@@ Erreur dans QorTavSubdivisionMeshOperator::Run, Diag = " +
                  ToString(c.diag) + ", Line = 171\n",
              out.kernelTrace);
  }
}

// A face whose corners lie on one line has no normal: its vertices have no
// direction to move in, and the group is refused before anything is built.
TEST(NFacesExtrusion, FaceWithoutNormalIsRefusedWhole) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2, 3}});
  const Counts start = CountsOf(mesh.get());
  const Outcome out = Extrude(mesh.get(), Faces(mesh.get()));
  EXPECT_EQ(QorNepDiag::DegenerateGeometry, out.diag);
  EXPECT_EQ(start, CountsOf(mesh.get()));
  EXPECT_EQ(1, mesh->GetNbFaces());
}

// A face given twice is extruded once.
TEST(NFacesExtrusion, FaceGivenTwiceIsExtrudedOnce) {
  MeshPtr cube = MakeCube();
  QorNepFace* top = Faces(cube.get())[1];
  const Outcome out = Extrude(cube.get(), {top, Faces(cube.get())[1]});
  ExpectSound(cube.get(), out, 2);
  EXPECT_EQ((Counts{12, 20, 10}), CountsOf(cube.get()));
}

// Sharpness and weights move to the top: a top edge takes its old edge's
// sharpness (999 for a mesh border edge) and the old edge is left at 0; a
// lateral edge continues the creases leaving the group at its vertex (the
// largest of those up to 100, smooth only when all of them are); the new
// vertex takes the old one's weight and the old one is freed.
TEST(NFacesExtrusion, SharpnessAndWeightsMoveToTheTop) {
  for (const unsigned char smoothing : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(smoothing));
    MeshPtr grid = MakeGrid(3, 3);
    const std::set<QorNepFace*> before = FaceSet(grid.get());
    const std::set<QorNepVertex*> oldVertices = VertexSet(grid.get());
    QorNepFace* centre = GridFace(grid.get(), 3, 1, 1);
    QorNepFace* corner = GridFace(grid.get(), 3, 0, 2);
    QorNepVertex* v = GridVertex(grid.get(), 3, 1, 1);  // corner 1 of the centre face
    QorNepEdge* creased = centre->GetEdge(1);           // from (1, 1) to (2, 1)
    creased->SetSharpness(30);
    QorNepEdge* left = grid->GetEdge(v, GridVertex(grid.get(), 3, 0, 1));
    QorNepEdge* down = grid->GetEdge(v, GridVertex(grid.get(), 3, 1, 0));
    left->SetSharpness(50);
    down->SetSharpness(120);
    down->SetSmoothing(smoothing);
    v->SetWeight(0.7);
    QorNepEdge* border = corner->GetEdge(3);  // the top row of the grid
    ASSERT_EQ(nullptr, border->GetSecondFace());

    const Outcome out = Extrude(grid.get(), {centre, corner});
    ExpectSound(grid.get(), out, 1);
    QorNepEdge* top = TopEdgeOver(creased, before);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(30, top->GetSharpness());
    EXPECT_EQ(0, creased->GetStoredSharpness());
    QorNepEdge* topOverBorder = TopEdgeOver(border, before);
    ASSERT_NE(nullptr, topOverBorder);
    EXPECT_EQ(999, topOverBorder->GetSharpness());
    EXPECT_EQ(0, border->GetStoredSharpness());

    QorNepEdge* lateral = nullptr;
    QorNepVertex* raised = Raised(v, oldVertices, &lateral);
    ASSERT_NE(nullptr, raised);
    EXPECT_EQ(50, lateral->GetSharpness());
    EXPECT_EQ(smoothing, lateral->GetSmoothing());
    EXPECT_DOUBLE_EQ(0.7, raised->GetWeight());
    EXPECT_DOUBLE_EQ(0.0, v->GetWeight());
  }
}

// With automatic weights the old edges, smooth now that their crease went to
// the top, are weighted as such: their flag says smooth too. Without, the
// flag stays as it was.
TEST(NFacesExtrusion, AutomaticWeightsLeaveTheOldEdgesSmooth) {
  for (const unsigned char autoWeight : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(autoWeight));
    MeshPtr grid = MakeGrid(3, 3);
    const std::set<QorNepFace*> before = FaceSet(grid.get());
    QorNepFace* centre = GridFace(grid.get(), 3, 1, 1);
    QorNepEdge* creased = centre->GetEdge(1);
    creased->SetSharpness(30);
    creased->SetSmoothing(0);
    Options options;
    options.autoWeight = autoWeight;
    const Outcome out = Extrude(grid.get(), {centre}, options);
    ExpectSound(grid.get(), out, 1);
    EXPECT_EQ(0, creased->GetSharpness());
    EXPECT_EQ(autoWeight, creased->GetSmoothing());
    QorNepEdge* top = TopEdgeOver(creased, before);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(30, top->GetSharpness());
    EXPECT_EQ(0, top->GetSmoothing());
  }
}
