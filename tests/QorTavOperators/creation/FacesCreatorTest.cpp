// The faces creator: the quadrangles and triangles grown from a free edge of
// triangles, quadrangles and pentagons (positions, creation order, corner
// order and orientation), a strip grown face after face, the refusals that
// change nothing (the direction-less square included), a growth stopped
// half-way and the run that prunes after it, faces on loops of edges, and
// the factory's references.
#include "QorTavFacesCreatorOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qortest::MeshPtr;
using qortest::Point;

const double kEps = 1e-12;

struct OperatorDeleter {
  void operator()(QorTavFacesCreatorOperator* iOperator) const { delete iOperator; }
};
using OperatorPtr = std::unique_ptr<QorTavFacesCreatorOperator, OperatorDeleter>;

struct TopoReleaser {
  void operator()(QorTavMeshTopoModifOperator* iTopo) const {
    if (iTopo) iTopo->Release();
  }
};
using TopoPtr = std::unique_ptr<QorTavMeshTopoModifOperator, TopoReleaser>;

Point Coordinates(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return {xyz[0], xyz[1], xyz[2]};
}

void ExpectAt(const Point& iExpected, const QorNepVertex* iVertex, const std::string& iWhat) {
  ASSERT_NE(nullptr, iVertex) << iWhat;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(iExpected[c], Coordinates(iVertex)[c], kEps) << iWhat << ", coordinate " << c;
}

std::string OrientationFault(const QorNepMesh* iMesh) {
  for (const QorNepEdge* edge : qortest::Edges(iMesh)) {
    const QorNepFace* first = edge->GetFirstFace();
    const QorNepFace* second = edge->GetSecondFace();
    if (first && second && edge->GetStartVertex(first) != edge->GetEndVertex(second))
      return "an edge run the same way by its two faces";
  }
  return "";
}

bool Joins(const QorNepEdge* iEdge, const QorNepVertex* iA, const QorNepVertex* iB) {
  return (iEdge->GetStartVertex() == iA && iEdge->GetEndVertex() == iB) ||
         (iEdge->GetStartVertex() == iB && iEdge->GetEndVertex() == iA);
}

struct Counts {
  int _Vertices, _Edges, _Faces;
  bool operator==(const Counts& iOther) const {
    return _Vertices == iOther._Vertices && _Edges == iOther._Edges && _Faces == iOther._Faces;
  }
};
Counts CountsOf(const QorNepMesh* iMesh) { return {iMesh->GetNbVertices(), iMesh->GetNbEdges(), iMesh->GetNbFaces()}; }

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<Point> kTrapezoid = {{0, 0, 0}, {2, 0, 0}, {1.5, 1, 0}, {0.5, 1, 0}};
const std::vector<Point> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<Point> kSlantedTriangle = {{0, 0, 0}, {2, 0, 0}, {1, 1, 1}};
const std::vector<Point> kPentagon = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};

// ---------------------------------------------------------------------------
// Growth from one free edge of a single face

struct GrowthCase {
  const char* _Name;
  const std::vector<Point>* _Face;
  int _Side;   // 1-based side of the face
  bool _Quad;  // SetAddQuadFace, else SetAddTriangularFace
  std::vector<Point> _NewCorners;
};
void PrintTo(const GrowthCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const double kR2 = std::sqrt(2.0);

const GrowthCase kGrowthCases[] = {
    // Quadrangles: the far corners mirrored through the edge's ends; the
    // triangle's apex is the middle of the mirrored far side.
    {"square side 1, quadrangle", &kSquare, 1, true, {{0, -1, 0}, {1, -1, 0}}},
    {"square side 1, triangle", &kSquare, 1, false, {{0.5, -1, 0}}},
    {"square side 2, quadrangle", &kSquare, 2, true, {{2, 0, 0}, {2, 1, 0}}},
    {"square side 2, triangle", &kSquare, 2, false, {{2, 0.5, 0}}},
    {"square side 4 wraps round, quadrangle", &kSquare, 4, true, {{-1, 1, 0}, {-1, 0, 0}}},
    {"square side 4 wraps round, triangle", &kSquare, 4, false, {{-1, 0.5, 0}}},
    {"trapezoid, quadrangle", &kTrapezoid, 1, true, {{-0.5, -1, 0}, {2.5, -1, 0}}},
    {"trapezoid, triangle", &kTrapezoid, 1, false, {{1, -1, 0}}},
    // Other faces: a square on the edge away from the corner P0 before P1;
    // the triangle's apex is P0 mirrored through the middle of the edge.
    {"triangle side 1, triangle", &kTriangle, 1, false, {{1, -1, 0}}},
    {"triangle side 1, quadrangle", &kTriangle, 1, true, {{0, -1, 0}, {1, -1, 0}}},
    {"triangle side 3, triangle", &kTriangle, 3, false, {{-1, 1, 0}}},
    {"triangle side 3, quadrangle", &kTriangle, 3, true, {{-1, 1, 0}, {-1, 0, 0}}},
    // Out of the plane z = 0: the square stays in the triangle's plane, of
    // side 2 along (0, -1, -1) / sqrt(2).
    {"slanted triangle, quadrangle", &kSlantedTriangle, 1, true, {{0, -kR2, -kR2}, {2, -kR2, -kR2}}},
    {"slanted triangle, triangle", &kSlantedTriangle, 1, false, {{1, -1, -1}}},
    {"pentagon side 1, quadrangle", &kPentagon, 1, true, {{0, -2, 0}, {2, -2, 0}}},
    {"pentagon side 1, triangle", &kPentagon, 1, false, {{2, -1, 0}}},
    // Side 3 runs from (2, 1) to (1, 2), P0 = (2, 0): a square of side
    // sqrt(2) along (1, 1) / sqrt(2).
    {"pentagon side 3, quadrangle", &kPentagon, 3, true, {{3, 2, 0}, {2, 3, 0}}},
    {"pentagon side 3, triangle", &kPentagon, 3, false, {{1, 3, 0}}},
};

class FacesCreatorGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(FacesCreatorGrowth, BuildsTheFaceOutsideAcrossTheEdge) {
  const GrowthCase& c = GetParam();
  std::vector<int> corners;
  for (std::size_t v = 0; v < c._Face->size(); ++v) corners.push_back(static_cast<int>(v));
  MeshPtr mesh = qortest::BuildMesh(*c._Face, {corners});
  ASSERT_TRUE(mesh);
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  QorNepEdge* edge = face->GetEdge(c._Side);
  QorNepVertex* p1 = face->GetVertex(c._Side);
  QorNepVertex* p2 = face->GetVertex(c._Side % face->GetNbEdges() + 1);
  const Counts before = CountsOf(mesh.get());

  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(creator);
  ASSERT_EQ(QorNepDiag::Success, c._Quad ? creator->SetAddQuadFace(edge) : creator->SetAddTriangularFace(edge));

  // The new corners come last in the vertex list, in order; then the edges
  // P1 - first corner [- second corner] - P2; then the face [P2, P1, ...],
  // which runs the edge against the old face.
  const int nbNew = static_cast<int>(c._NewCorners.size());
  const Counts after = CountsOf(mesh.get());
  EXPECT_EQ(before._Vertices + nbNew, after._Vertices);
  EXPECT_EQ(before._Edges + nbNew + 1, after._Edges);
  EXPECT_EQ(before._Faces + 1, after._Faces);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  std::vector<QorNepVertex*> chain = {p1};
  for (int k = 0; k < nbNew; ++k) {
    QorNepVertex* vertex = vertices[static_cast<std::size_t>(before._Vertices + k)];
    ExpectAt(c._NewCorners[static_cast<std::size_t>(k)], vertex, "new corner " + std::to_string(k + 1));
    chain.push_back(vertex);
  }
  chain.push_back(p2);
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh.get());
  for (int k = 0; k <= nbNew; ++k)
    EXPECT_TRUE(Joins(edges[static_cast<std::size_t>(before._Edges + k)], chain[static_cast<std::size_t>(k)],
                      chain[static_cast<std::size_t>(k + 1)]))
        << "new edge " << k + 1;

  const QorNepFace* grown = qortest::Faces(mesh.get()).back();
  ASSERT_EQ(nbNew + 2, grown->GetNbEdges());
  EXPECT_EQ(p2, grown->GetVertex(1));
  EXPECT_EQ(p1, grown->GetVertex(2));
  for (int k = 0; k < nbNew; ++k) EXPECT_EQ(chain[static_cast<std::size_t>(k + 1)], grown->GetVertex(3 + k));
  EXPECT_EQ(face, edge->GetFirstFace());
  EXPECT_EQ(grown, edge->GetSecondFace());

  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &euler));
  EXPECT_EQ("", OrientationFault(mesh.get()));
  EXPECT_EQ(QorNepDiag::Success, creator->Run());
}

INSTANTIATE_TEST_SUITE_P(Faces, FacesCreatorGrowth, testing::ValuesIn(kGrowthCases),
                         [](const testing::TestParamInfo<GrowthCase>& iInfo) {
                           std::string name = iInfo.param._Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(FacesCreatorGrowthChain, AStripOfQuadranglesContinuesTheSquareRowAfterRow) {
  MeshPtr mesh = qortest::BuildMesh(kSquare, {{0, 1, 2, 3}});
  ASSERT_TRUE(mesh);
  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(creator);
  QorNepEdge* edge = qortest::Faces(mesh.get())[0]->GetEdge(1);
  for (int row = 1; row <= 3; ++row) {
    ASSERT_EQ(QorNepDiag::Success, creator->SetAddQuadFace(edge));
    // The new face's far side is side 3, from (0, -row) to (1, -row).
    const QorNepFace* grown = qortest::Faces(mesh.get()).back();
    edge = grown->GetEdge(3);
    ExpectAt({0, -double(row), 0}, grown->GetVertex(3), "row " + std::to_string(row));
    ExpectAt({1, -double(row), 0}, grown->GetVertex(4), "row " + std::to_string(row));
  }
  EXPECT_EQ(QorNepDiag::Success, creator->Run());
  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &euler));
  EXPECT_EQ("", OrientationFault(mesh.get()));
  EXPECT_EQ(10, mesh->GetNbVertices());
  EXPECT_EQ(4, mesh->GetNbFaces());
}

// ---------------------------------------------------------------------------
// Refusals

// 1 x 2 grid of unit quads (edge between faces: the shared side), a lone
// edge with no face, and pentagons whose corner before P1 lies on the line
// of side 1, or whose side 1 has no length.
struct RefusalCase {
  const char* _Name;
  int _Fixture;  // 0 grid, 1 lone edge, 2 pentagon with P0 on the line, 3 zero-length side,
                 // 4 edge of another mesh, 5 null edge
  bool _Quad;
  QorNepDiag _Expected;
  bool _Stored;
  QorNepDiag _RunResult;
};
void PrintTo(const RefusalCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const RefusalCase kRefusalCases[] = {
    {"edge with two faces, quadrangle", 0, true, QorNepDiag::EdgeNotFree, true, QorNepDiag::EdgeNotFree},
    {"edge with two faces, triangle", 0, false, QorNepDiag::EdgeNotFree, true, QorNepDiag::EdgeNotFree},
    {"edge without face", 1, true, QorNepDiag::NullFace, false, QorNepDiag::Success},
    {"corner before P1 on the edge's line", 2, true, QorNepDiag::DegenerateGeometry, false, QorNepDiag::Success},
    // The mesh check of the run refuses the zero-length side itself.
    {"side of no length", 3, true, QorNepDiag::DegenerateGeometry, false, QorNepDiag::DegenerateGeometry},
    {"edge of another mesh, quadrangle", 4, true, QorNepDiag::CellOfOtherMesh, true, QorNepDiag::CellOfOtherMesh},
    {"edge of another mesh, triangle", 4, false, QorNepDiag::CellOfOtherMesh, true, QorNepDiag::CellOfOtherMesh},
    {"null edge", 5, false, QorNepDiag::NullEdge, true, QorNepDiag::NullEdge},
};

class FacesCreatorRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(FacesCreatorRefusals, ChangeNothing) {
  const RefusalCase& c = GetParam();
  MeshPtr mesh;
  MeshPtr other;
  QorNepEdge* edge = nullptr;
  switch (c._Fixture) {
    case 0:
      mesh = qortest::MakeGrid(2, 1);
      for (QorNepEdge* candidate : qortest::Edges(mesh.get()))
        if (candidate->GetSecondFace()) edge = candidate;
      break;
    case 1: {
      mesh = qortest::MakeGrid(1, 1);
      const double a[3] = {5, 5, 0}, b[3] = {6, 5, 0};
      edge = mesh->CreateEdge(mesh->CreateVertex(a), mesh->CreateVertex(b));
      break;
    }
    case 2:
      mesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0}}, {{0, 1, 2, 3, 4}});
      edge = qortest::Faces(mesh.get())[0]->GetEdge(1);
      break;
    case 3:
      mesh = qortest::BuildMesh({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {-1, 1, 0}}, {{0, 1, 2, 3, 4}});
      edge = qortest::Faces(mesh.get())[0]->GetEdge(1);
      break;
    case 4:
      mesh = qortest::MakeGrid(1, 1);
      other = qortest::MakeGrid(1, 1);
      edge = qortest::Faces(other.get())[0]->GetEdge(1);
      break;
    default:
      mesh = qortest::MakeGrid(1, 1);
      break;
  }
  ASSERT_TRUE(mesh);
  if (c._Fixture != 5) {
    ASSERT_NE(nullptr, edge);
  }
  const Counts before = CountsOf(mesh.get());
  const Counts otherBefore = other ? CountsOf(other.get()) : Counts{0, 0, 0};

  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(creator);
  EXPECT_EQ(c._Expected, c._Quad ? creator->SetAddQuadFace(edge) : creator->SetAddTriangularFace(edge));
  EXPECT_EQ(c._Stored ? c._Expected : QorNepDiag::Success, creator->GetDiag());
  EXPECT_TRUE(before == CountsOf(mesh.get()));
  if (other) {
    EXPECT_TRUE(otherBefore == CountsOf(other.get()));
  }
  EXPECT_EQ(c._RunResult, creator->Run());
}

INSTANTIATE_TEST_SUITE_P(Edges, FacesCreatorRefusals, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& iInfo) {
                           std::string name = iInfo.param._Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(FacesCreatorRefusalsWithoutParts, NoMeshThenNoMeshEditingObject) {
  MeshPtr mesh = qortest::MakeGrid(1, 1);
  ASSERT_TRUE(mesh);
  QorNepEdge* edge = qortest::Faces(mesh.get())[0]->GetEdge(1);
  QorListPtrQorNepEdge loop;
  loop.Append(edge);
  {
    TopoPtr topo(QorTavCreateMeshTopoModifOperator(mesh.get()));
    ASSERT_TRUE(topo);
    QorTavFacesCreatorOperator creator(nullptr, topo.get());
    EXPECT_EQ(QorNepDiag::NoMesh, creator.SetAddQuadFace(edge));
    EXPECT_EQ(QorNepDiag::NoMesh, creator.GetDiag());
  }
  {
    QorTavFacesCreatorOperator creator(mesh.get(), nullptr);
    EXPECT_EQ(QorNepDiag::NullTopoModifOperator, creator.GetDiag());
    EXPECT_EQ(QorNepDiag::OperatorMissing, creator.SetAddFace(loop));
    EXPECT_EQ(QorNepDiag::NullTopoModifOperator, creator.GetDiag());
    EXPECT_EQ(QorNepDiag::OperatorMissing, creator.SetAddTriangularFace(edge));
    EXPECT_EQ(QorNepDiag::OperatorMissing, creator.GetDiag());
    EXPECT_EQ(QorNepDiag::OperatorMissing, creator.Run());
  }
  EXPECT_EQ(1, mesh->GetNbFaces());
  EXPECT_EQ(4, mesh->GetNbVertices());
}

// A mesh-editing object whose edge creations stop giving edges after a
// number of them, reporting success: a growth then stops half-way.
class EdgeStarvedTopo : public QorTavMeshTopoModifOperatorImpl {
public:
  EdgeStarvedTopo(QorNepMesh* iMesh, int iNbEdges) : QorTavMeshTopoModifOperatorImpl(iMesh), _Left(iNbEdges) {}
  using QorTavMeshTopoModifOperatorImpl::CreateVertex;
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    if (_Left-- > 0) return QorTavMeshTopoModifOperatorImpl::CreateEdge(iStart, iEnd, oEdge);
    oEdge = nullptr;
    return QorNepDiag::Success;
  }
  QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) override {
    if (_NoVertex) {
      oVertex = nullptr;
      return QorNepDiag::Success;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateVertex(iXyz, oVertex);
  }
  int _Left;
  bool _NoVertex = false;
};

TEST(FacesCreatorRun, PrunesWhatAGrowthStoppedHalfWayLeft) {
  MeshPtr mesh = qortest::MakeGrid(1, 1);
  ASSERT_TRUE(mesh);
  const Counts before = CountsOf(mesh.get());
  EdgeStarvedTopo* topo = new EdgeStarvedTopo(mesh.get(), 1);
  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), topo));
  topo->Release();
  ASSERT_TRUE(creator);
  QorNepEdge* edge = qortest::Faces(mesh.get())[0]->GetEdge(1);

  // Two new vertices and one new edge made, the second edge missing: 53,
  // not stored, and the cells made stay until the run.
  EXPECT_EQ(QorNepDiag::NullEdge, creator->SetAddQuadFace(edge));
  EXPECT_EQ(QorNepDiag::Success, creator->GetDiag());
  EXPECT_TRUE((Counts{before._Vertices + 2, before._Edges + 1, before._Faces}) == CountsOf(mesh.get()));
  // No vertex: 54 and nothing more.
  topo->_NoVertex = true;
  EXPECT_EQ(QorNepDiag::NullVertex, creator->SetAddTriangularFace(edge));
  EXPECT_EQ(QorNepDiag::Success, creator->GetDiag());

  EXPECT_EQ(QorNepDiag::Success, creator->Run());
  EXPECT_TRUE(before == CountsOf(mesh.get()));
  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &euler));
  EXPECT_EQ(QorNepDiag::AlreadyRun, creator->Run());
}

// ---------------------------------------------------------------------------
// Faces on loops of edges

TEST(FacesCreatorLoops, AClosedLoopFillsAHoleAndAnOpenOneIsRefused) {
  // The middle face of a 3 x 3 grid removed, then put back from its edges.
  MeshPtr mesh = qortest::MakeGrid(3, 3);
  ASSERT_TRUE(mesh);
  QorNepFace* middle = qortest::Faces(mesh.get())[4];
  QorListPtrQorNepEdge loop;
  for (int side = 1; side <= 4; ++side) loop.Append(middle->GetEdge(side));
  ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(middle));
  ASSERT_EQ(8, mesh->GetNbFaces());
  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(creator);

  // Three sides of the hole do not close; a side of another face twice
  // over is no chain either; an inner edge with two faces is no border.
  QorListPtrQorNepEdge open;
  for (int side = 1; side <= 3; ++side) open.Append(loop[side]);
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, creator->SetAddFace(open));
  QorListPtrQorNepEdge tooShort;
  tooShort.Append(loop[1]);
  tooShort.Append(loop[2]);
  EXPECT_EQ(QorNepDiag::InvalidListSize, creator->SetAddFace(tooShort));
  QorListPtrQorNepEdge withInner = loop;
  const QorNepFace* corner = qortest::Faces(mesh.get())[0];
  for (int side = 1; side <= 4; ++side)
    if (corner->GetEdge(side)->GetSecondFace()) withInner[1] = corner->GetEdge(side);
  EXPECT_EQ(QorNepDiag::EdgeNotFree, creator->SetAddFace(withInner));
  EXPECT_EQ(8, mesh->GetNbFaces());
  EXPECT_EQ(QorNepDiag::Success, creator->GetDiag());

  EXPECT_EQ(QorNepDiag::Success, creator->SetAddFace(loop));
  EXPECT_EQ(9, mesh->GetNbFaces());
  EXPECT_EQ(QorNepDiag::Success, creator->Run());
  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &euler));
  EXPECT_EQ("", OrientationFault(mesh.get()));
  for (int side = 1; side <= 4; ++side) EXPECT_NE(nullptr, loop[side]->GetSecondFace());
}

TEST(FacesCreatorLoops, ALoopListedAlongItsNeighboursStillRunsAgainstThem) {
  // The same hole, its edges listed the other way round: the new face must
  // still run each edge against the face beside it, as the removed face did.
  MeshPtr mesh = qortest::MakeGrid(3, 3);
  ASSERT_TRUE(mesh);
  QorNepFace* middle = qortest::Faces(mesh.get())[4];
  std::vector<QorNepVertex*> corners;
  QorListPtrQorNepEdge reversed;
  for (int side = 4; side >= 1; --side) reversed.Append(middle->GetEdge(side));
  for (int k = 1; k <= 4; ++k) corners.push_back(middle->GetVertex(k));
  ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(middle));
  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(creator);
  EXPECT_EQ(QorNepDiag::Success, creator->SetAddFace(reversed));
  EXPECT_EQ(QorNepDiag::Success, creator->Run());
  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &euler));
  EXPECT_EQ("", OrientationFault(mesh.get()));
  // The face turns as the removed one did (from some corner).
  QorNepFace* rebuilt = qortest::Faces(mesh.get()).back();
  ASSERT_EQ(4, rebuilt->GetNbEdges());
  const int start = rebuilt->GetVertexIndex(corners[0]);
  ASSERT_GE(start, 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(corners[static_cast<std::size_t>(k)], rebuilt->GetVertex((start - 1 + k) % 4 + 1));
}

TEST(FacesCreatorLoops, ALoopThatItsFacesRunBothWaysIsRefused) {
  // Two quads touching at P only, the second turned the other way round, and
  // a free edge from b1 back to a3: the loop a3 -> P -> b1 runs the first
  // quad's side along it and the second's against it, so no face on it keeps
  // one orientation.
  MeshPtr mesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 2, 0}, {0, 2, 0}},
                                    {{2, 1, 0, 3}, {3, 4, 5, 6}});
  ASSERT_TRUE(mesh);
  std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  QorNepEdge* closing = mesh->CreateEdge(v[4], v[2]);
  ASSERT_NE(nullptr, closing);
  QorListPtrQorNepEdge loop;
  loop.Append(mesh->GetEdge(v[2], v[3]));
  loop.Append(mesh->GetEdge(v[3], v[4]));
  loop.Append(closing);
  OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(creator);
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, creator->SetAddFace(loop));
  EXPECT_EQ(2, mesh->GetNbFaces());
  EXPECT_EQ(nullptr, closing->GetFirstFace());
}

// ---------------------------------------------------------------------------
// Factory and references

TEST(FacesCreatorFactory, TakesItsOwnReferences) {
  EXPECT_EQ(nullptr, QorTavCreateFacesCreatorOperator(nullptr, nullptr));
  MeshPtr mesh = qortest::MakeGrid(1, 1);
  ASSERT_TRUE(mesh);
  TopoPtr topo(QorTavCreateMeshTopoModifOperator(mesh.get()));
  ASSERT_TRUE(topo);
  EXPECT_EQ(nullptr, QorTavCreateFacesCreatorOperator(nullptr, topo.get()));
  EXPECT_EQ(1, topo->GetNbRef());
  {
    OperatorPtr creator(QorTavCreateFacesCreatorOperator(mesh.get(), topo.get()));
    ASSERT_TRUE(creator);
    EXPECT_EQ(2, topo->GetNbRef());
    QorTavFacesCreatorOperator copy(*creator);
    EXPECT_EQ(3, topo->GetNbRef());
    EXPECT_EQ(QorNepDiag::Success, copy.SetAddTriangularFace(qortest::Faces(mesh.get())[0]->GetEdge(2)));
    EXPECT_EQ(2, mesh->GetNbFaces());
  }
  EXPECT_EQ(1, topo->GetNbRef());
  // Without a mesh-editing object the factory makes one that dies with the
  // operator (a leak would show under the sanitizers).
  OperatorPtr alone(QorTavCreateFacesCreatorOperator(mesh.get(), nullptr));
  ASSERT_TRUE(alone);
  EXPECT_EQ(QorNepDiag::Success, alone->SetAddQuadFace(qortest::Faces(mesh.get())[0]->GetEdge(1)));
  EXPECT_EQ(QorNepDiag::Success, alone->Run());
  EXPECT_EQ(3, mesh->GetNbFaces());
}

}  // namespace
