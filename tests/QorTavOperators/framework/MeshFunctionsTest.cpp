// The shared mesh functions: face centre and normal, edge length, edge
// chaining, signed edge weights and their effect on vertex weights, the
// find-or-create of a border edge and the copy of faces between meshes.
#include "QorTavMeshFunctions.h"
#include "QorTavSubdivisionMeshOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// FindOrCreateEdge is hidden inside the library, so this test compiles the
// functions' source itself: the calls below reach that copy of the code the
// library is built from.
#include "../../../QorTavOperators/src/framework/QorTavMeshFunctions.cpp"

namespace {

using qortest::MeshPtr;
using qortest::Point;
using qortest::TraceCapture;

// Keeps the order given and keeps nulls too, which the tests on null entries rely on. The list
// holds plain pointers to cells of a mesh.
QorListPtrQorNepEdge EdgeList(const std::vector<QorNepEdge*>& iEdges) {
  QorListPtrQorNepEdge list;
  for (QorNepEdge* edge : iEdges) list.Append(edge);
  return list;
}

QorListPtrQorNepFace FaceList(const std::vector<QorNepFace*>& iFaces) {
  QorListPtrQorNepFace list;
  for (QorNepFace* face : iFaces) list.Append(face);
  return list;
}

// Copies a kernel list, which counts from 1, into a vector that can be compared with EXPECT_EQ.
// The element type is taken from iList[1] without evaluating it, so an empty list is fine; const
// is stripped from the pointed type.
template <class List>
auto ToVector(const List& iList) {
  std::vector<std::remove_const_t<std::remove_pointer_t<decltype(iList[1])>>*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

// Indexes count from 0, in the order in which the mesh lists its vertices, and are not
// range-checked.
QorNepVertex* VertexAt(const QorNepMesh* iMesh, int iIndex) { return qortest::Vertices(iMesh)[iIndex]; }

QorNepEdge* EdgeBetween(const QorNepMesh* iMesh, int iA, int iB) {
  return iMesh->GetEdge(VertexAt(iMesh, iA), VertexAt(iMesh, iB));
}

// Compares the four pairs of ends as pointers: two vertices at the same place do not count as
// shared.
bool ShareAVertex(const QorNepEdge* iA, const QorNepEdge* iB) {
  return iA->GetStartVertex() == iB->GetStartVertex() || iA->GetStartVertex() == iB->GetEndVertex() ||
         iA->GetEndVertex() == iB->GetStartVertex() || iA->GetEndVertex() == iB->GetEndVertex();
}

// Returns the coordinates by value, so they can serve as a map key and do not follow the vertex if
// it moves.
Point Coordinates(const QorNepVertex* iVertex) {
  Point p;
  iVertex->CopyCoordinates(p.data());
  return p;
}

// ---------------------------------------------------------------------------
// Centre and normal of a face

TEST(MeshFunctionsGeometry, CenterAndNormalOfOneFace) {
  // The arc cosine of -1 is pi; the pentagon below has its corners on the unit circle at height 2,
  // so their mean is (0, 0, 2).
  const double pi = std::acos(-1.0);
  std::vector<Point> pentagon;
  for (int k = 0; k < 5; ++k) pentagon.push_back({std::cos(2 * pi * k / 5), std::sin(2 * pi * k / 5), 2.0});
  struct Case {
    const char* name;
    std::vector<Point> corners;
    // The centre is the mean of the corners, not the centre of the area. For the quadrangle with a
    // flat corner, x = (0 + 1 + 2 + 1) / 4 = 1 and y = 1 / 4 = 0.25.
    Point center;
    // A unit vector, or zero when the corners are collinear. It points against the right-hand
    // rule: a square turning counter-clockwise seen from above gives (0, 0, -1).
    Point normal;
  };
  const Case cases[] = {
      {"counter-clockwise square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {1, 1, 0}, {0, 0, -1}},
      {"clockwise square", {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, {1, 1, 0}, {0, 0, 1}},
      {"triangle", {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {1, 1, 0}, {0, 0, -1}},
      {"square in the plane x = 0", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {0, 0.5, 0.5}, {-1, 0, 0}},
      // The corner at (1, 0, 0) has collinear edges and adds nothing.
      {"quadrangle with a flat corner", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {1, 0.25, 0}, {0, 0, -1}},
      {"collinear triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 0, 0}, {0, 0, 0}},
      {"regular pentagon", pentagon, {0, 0, 2}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> loop;
    // One loop through the corners in the order given makes a mesh of a single face, so the order
    // in the table decides the sign of the normal.
    for (int k = 0; k < static_cast<int>(c.corners.size()); ++k) loop.push_back(k);
    MeshPtr mesh = qortest::BuildMesh(c.corners, {loop});
    QorNepFace* face = qortest::Faces(mesh.get()).at(0);
    const QorMathPoint center = CenterFace(face);
    const QorMathVector normal = NormalFace(face);
    EXPECT_NEAR(c.center[0], center.X(), 1e-12);
    EXPECT_NEAR(c.center[1], center.Y(), 1e-12);
    EXPECT_NEAR(c.center[2], center.Z(), 1e-12);
    EXPECT_NEAR(c.normal[0], normal.X(), 1e-12);
    EXPECT_NEAR(c.normal[1], normal.Y(), 1e-12);
    EXPECT_NEAR(c.normal[2], normal.Z(), 1e-12);
  }
}

TEST(MeshFunctionsGeometry, CubeFacesNormalsPointInward) {
  // The cube's faces turn counter-clockwise seen from outside, so w x u
  // points into the cube: minus the face centre, a unit vector here.
  MeshPtr cube = qortest::MakeCube();
  // The cube has sides of 2 round the origin, so a face centre lies at distance 1. The face
  // centred at (0, 0, 1) must have the normal (0, 0, -1).
  for (QorNepFace* face : qortest::Faces(cube.get())) {
    const QorMathPoint center = CenterFace(face);
    const QorMathVector normal = NormalFace(face);
    EXPECT_NEAR(-center.X(), normal.X(), 1e-12);
    EXPECT_NEAR(-center.Y(), normal.Y(), 1e-12);
    EXPECT_NEAR(-center.Z(), normal.Z(), 1e-12);
  }
}

TEST(MeshFunctionsGeometry, NullCellsGiveZero) {
  const QorMathPoint center = CenterFace(nullptr);
  const QorMathVector normal = NormalFace(nullptr);
  EXPECT_EQ(0.0, center.X());
  EXPECT_EQ(0.0, center.Y());
  EXPECT_EQ(0.0, center.Z());
  // The square norm is a sum of squares, so zero here means that the three components are zero.
  EXPECT_EQ(0.0, normal.SquareNorm());
  EXPECT_EQ(0.0, GetLenghtEdge(nullptr));
}

TEST(MeshFunctionsGeometry, EdgeLength) {
  // From (0, 0) to (3, 4) the length is the root of 9 + 16, which is 5; from (3, 4) to (0, 4) it
  // is 3.
  MeshPtr triangle = qortest::BuildMesh({{0, 0, 0}, {3, 4, 0}, {0, 4, 0}}, {{0, 1, 2}});
  EXPECT_DOUBLE_EQ(5.0, GetLenghtEdge(EdgeBetween(triangle.get(), 0, 1)));
  EXPECT_DOUBLE_EQ(3.0, GetLenghtEdge(EdgeBetween(triangle.get(), 1, 2)));
  MeshPtr cube = qortest::MakeCube();
  for (QorNepEdge* edge : qortest::Edges(cube.get())) EXPECT_DOUBLE_EQ(2.0, GetLenghtEdge(edge));
}

// ---------------------------------------------------------------------------
// Signed edge weights

TEST(MeshFunctionsWeight, SignGivesSmoothingAndMagnitudeSharpness) {
  // The sharpness is the magnitude of the weight cut down to a short, and the smoothing is 0 for a
  // negative weight and 1 otherwise. So -5 gives 5 and 0, while 65543 keeps its low sixteen bits,
  // 7. The magnitude of INT_MIN has sixteen zero bits there and gives 0.
  struct Case {
    int weight;
    short sharpness;
    unsigned char smoothing;
  };
  const Case cases[] = {
      {-5, 5, 0},    {0, 0, 1},      {80, 80, 1},        {-999, 999, 0},
      {998, 998, 1}, {65536 + 7, 7, 1}, {INT_MIN, 0, 0}, {-(65536 + 12), 12, 0},
  };
  MeshPtr grid = qortest::MakeGrid(2, 1);
  // Vertices 1 and 4 are the ends of the side between the two faces. The edge must have a second
  // face, because a border edge reads 999 whatever was stored.
  QorNepEdge* inner = EdgeBetween(grid.get(), 1, 4);
  ASSERT_NE(nullptr, inner->GetSecondFace());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    // Both values are first set to something the call must change, so a call that wrote nothing
    // would be noticed in the rows below.
    inner->SetSharpness(321);
    inner->SetSmoothing(c.smoothing ? 0 : 1);
    EXPECT_EQ(QorNepDiag::Success, SetEdgeWeight(inner, c.weight, 1));
    EXPECT_EQ(c.sharpness, inner->GetSharpness());
    EXPECT_EQ(c.sharpness, inner->GetStoredSharpness());
    EXPECT_EQ(c.smoothing, inner->GetSmoothing());
  }
  EXPECT_EQ(QorNepDiag::NullObject, SetEdgeWeight(nullptr, 5, 1));
}

TEST(MeshFunctionsWeight, BorderEdgeStoresTheValueButStillReadsFullySharp) {
  MeshPtr grid = qortest::MakeGrid(1, 1);
  // The only face of this grid lies on one side of the edge, which makes it a border edge.
  QorNepEdge* border = EdgeBetween(grid.get(), 0, 1);
  EXPECT_EQ(QorNepDiag::Success, SetEdgeWeight(border, -5, 1));
  // The sign goes into the smoothing and the magnitude 5 into the stored sharpness. Reading
  // through GetSharpness hides that 5 for as long as the edge has one face.
  EXPECT_EQ(5, border->GetStoredSharpness());
  EXPECT_EQ(999, border->GetSharpness());
  EXPECT_EQ(0, border->GetSmoothing());
}

// The inner vertex (1, 1) of a 2 x 2 grid has four inner edges; their other
// ends lie on the border, where the border edges read 999 and so never count
// as semi-sharp.
TEST(MeshFunctionsWeight, VertexWeightFollowsItsSemiSharpEdges) {
  // Rows give the state round the centre, one call and the centre's weight afterwards. Weights are
  // sharpness over 100: with 50, 80 and a new 80, three edges are semi-sharp and the weight
  // becomes 80 / 100 = 0.8.
  struct Case {
    const char* name;
    short before[4];  // sharpness of the four inner edges before the call
    double weightBefore;
    int edge;  // the edge given to SetEdgeWeight
    // The rows show when the weight is rewritten. A third semi-sharp edge brings the largest
    // sharpness in, even if the new one is smaller: 50, 60 and 30 give 0.6. A changed edge that is
    // not the largest among edges already counted leaves the weight alone.
    int weight;
    // Passed on as the last argument of SetEdgeWeight: with 0 the edge is changed but the vertex
    // weights stay.
    int update;
    double expected;
  };
  // Two rows that both end with two semi-sharp edges differ: clearing a semi-sharp edge to 0
  // resets the weight to 0, while turning one fully sharp keeps 0.3.
  const Case cases[] = {
      {"three semi-sharp, the new one the largest", {50, 80, 0, 0}, 0.0, 2, 80, 1, 0.8},
      {"negative weight counts by its magnitude", {50, 80, 0, 0}, 0.0, 2, -80, 1, 0.8},
      {"four semi-sharp, the new one the largest", {50, 60, 70, 0}, 0.0, 3, 70, 1, 0.7},
      {"third semi-sharp edge on a smooth edge", {50, 60, 0, 0}, 0.0, 2, 30, 1, 0.6},
      {"third semi-sharp edge on a fully sharp edge", {50, 60, 999, 0}, 0.0, 2, 30, 1, 0.6},
      {"three semi-sharp, changed edge was semi-sharp", {50, 60, 10, 0}, 0.25, 2, 30, 1, 0.25},
      {"four semi-sharp, the new one not the largest", {50, 60, 70, 0}, 0.25, 3, 20, 1, 0.25},
      {"down to two by clearing a semi-sharp edge", {50, 80, 80, 0}, 0.8, 2, 0, 1, 0.0},
      {"two left after clearing a smooth edge", {50, 80, 0, 0}, 0.3, 3, 0, 1, 0.3},
      {"two left after making one fully sharp", {50, 80, 40, 0}, 0.3, 2, 999, 1, 0.3},
      {"a single semi-sharp edge", {0, 0, 0, 0}, 0.3, 0, 50, 1, 0.3},
      {"vertices not updated", {50, 80, 0, 0}, 0.3, 2, 80, 0, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr grid = qortest::MakeGrid(2, 2);
    QorNepVertex* center = VertexAt(grid.get(), 4);
    // Vertices 3, 5, 1 and 7 lie left, right, below and above the centre 4. The columns of the
    // table follow this order.
    const int others[4] = {3, 5, 1, 7};
    QorNepEdge* edges[4];
    for (int k = 0; k < 4; ++k) {
      edges[k] = EdgeBetween(grid.get(), 4, others[k]);
      edges[k]->SetSharpness(c.before[k]);
    }
    // Where the weight must stay, it starts at 0.25 or 0.3, which no sharpness in those rows would
    // give, so an unwanted recomputation shows.
    center->SetWeight(c.weightBefore);
    EXPECT_EQ(QorNepDiag::Success, SetEdgeWeight(edges[c.edge], c.weight, c.update));
    EXPECT_DOUBLE_EQ(c.expected, center->GetWeight());
    // The far end has one inner edge, and its border edges read 999. It cannot reach three
    // semi-sharp edges, so its weight stays 0.
    EXPECT_EQ(0.0, VertexAt(grid.get(), others[c.edge])->GetWeight());
  }
}

// A semi-sharp source, one that reads neither 0 nor 999, hands on both sharpness and smoothing.
// The other rows leave the targets at 7 and 1, which shows that the smoothing is not copied alone
// either.
TEST(MeshFunctionsWeight, InheritFromAnEdge) {
  struct Case {
    const char* name;
    short sharpness;
    unsigned char smoothing;
    bool border;
    short expectedSharpness;
    unsigned char expectedSmoothing;
  };
  // Targets start at sharpness 7, smoothing 1.
  const Case cases[] = {
      {"semi-sharp smooth source", 40, 1, false, 40, 1},
      {"semi-sharp source without smoothing", 40, 0, false, 40, 0},
      {"smooth source", 0, 0, false, 7, 1},
      {"fully sharp source", 999, 0, false, 7, 1},
      {"border source reads 999", 40, 0, true, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr grid = qortest::MakeGrid(2, 2);
    // The border source stores 40 but reads 999. That the targets stay at 7 shows that the value
    // read decides, not the value stored.
    QorNepEdge* source = c.border ? EdgeBetween(grid.get(), 0, 1) : EdgeBetween(grid.get(), 4, 3);
    source->SetSharpness(c.sharpness);
    source->SetSmoothing(c.smoothing);
    // The targets come from a closed cube, where edges have two faces and so read back the
    // sharpness they store.
    MeshPtr other = qortest::MakeCube();
    std::vector<QorNepEdge*> targets = qortest::Edges(other.get());
    targets.resize(3);
    for (QorNepEdge* target : targets) {
      target->SetSharpness(7);
      target->SetSmoothing(1);
    }
    // The null in the middle must be skipped: the two targets after it are still expected to
    // inherit.
    QorListPtrQorNepEdge list = EdgeList({targets[0], nullptr, targets[1], targets[2]});
    EXPECT_EQ(QorNepDiag::Success, InheritWeight(source, list, 0));
    for (QorNepEdge* target : targets) {
      EXPECT_EQ(c.expectedSharpness, target->GetSharpness());
      EXPECT_EQ(c.expectedSmoothing, target->GetSmoothing());
    }
  }
  QorListPtrQorNepEdge empty;
  // The cast chooses the edge overload; a bare nullptr would fit the vertex overload as well.
  EXPECT_EQ(QorNepDiag::NullObject, InheritWeight(static_cast<QorNepEdge*>(nullptr), empty, 0));
}

// The same call is made twice. The first gives the target 80 but leaves the vertex alone; the
// second, with updating on, finds 50, 80 and 80 round the centre and sets its weight to 0.8.
TEST(MeshFunctionsWeight, InheritFromAnEdgeUpdatesVerticesOnRequest) {
  MeshPtr grid = qortest::MakeGrid(2, 2);
  QorNepVertex* center = VertexAt(grid.get(), 4);
  EdgeBetween(grid.get(), 4, 3)->SetSharpness(50);
  QorNepEdge* source = EdgeBetween(grid.get(), 4, 5);
  source->SetSharpness(80);
  QorListPtrQorNepEdge targets = EdgeList({EdgeBetween(grid.get(), 4, 1)});
  EXPECT_EQ(QorNepDiag::Success, InheritWeight(source, targets, 0));
  EXPECT_EQ(0.0, center->GetWeight());
  EXPECT_EQ(QorNepDiag::Success, InheritWeight(source, targets, 1));
  EXPECT_DOUBLE_EQ(0.8, center->GetWeight());
}

// The targets get the largest semi-sharp value round the vertex, and smoothing 1 when the
// semi-sharp edges are all smooth. Edges reading 0 or 999 have no say in either.
TEST(MeshFunctionsWeight, InheritFromAVertex) {
  struct Case {
    const char* name;
    short sharpness[4];
    unsigned char smoothing[4];
    short expectedSharpness;
    unsigned char expectedSmoothing;
  };
  // Targets start at sharpness 7, smoothing 1.
  const Case cases[] = {
      {"all semi-sharp edges smooth", {30, 70, 0, 0}, {1, 1, 0, 0}, 70, 1},
      {"a smaller semi-sharp edge without smoothing", {30, 70, 0, 0}, {0, 1, 1, 1}, 70, 0},
      {"fully sharp edges do not count", {999, 70, 0, 0}, {0, 1, 0, 0}, 70, 1},
      {"no semi-sharp edge", {0, 999, 0, 0}, {1, 1, 1, 1}, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr grid = qortest::MakeGrid(2, 2);
    QorNepVertex* center = VertexAt(grid.get(), 4);
    const int others[4] = {3, 5, 1, 7};
    for (int k = 0; k < 4; ++k) {
      QorNepEdge* edge = EdgeBetween(grid.get(), 4, others[k]);
      edge->SetSharpness(c.sharpness[k]);
      edge->SetSmoothing(c.smoothing[k]);
    }
    MeshPtr other = qortest::MakeCube();
    std::vector<QorNepEdge*> targets = qortest::Edges(other.get());
    targets.resize(2);
    for (QorNepEdge* target : targets) {
      target->SetSharpness(7);
      target->SetSmoothing(1);
    }
    // A null at the head of the list must not stop the two targets after it from being served.
    QorListPtrQorNepEdge list = EdgeList({nullptr, targets[0], targets[1]});
    EXPECT_EQ(QorNepDiag::Success, InheritWeight(center, list, 1));
    for (QorNepEdge* target : targets) {
      EXPECT_EQ(c.expectedSharpness, target->GetSharpness());
      EXPECT_EQ(c.expectedSmoothing, target->GetSmoothing());
    }
  }
  // The border vertex (1, 0): its two border edges read 999, its inner edge
  // is smooth, so nothing is inherited.
  MeshPtr grid = qortest::MakeGrid(2, 2);
  EdgeBetween(grid.get(), 0, 1)->SetSharpness(40);
  QorNepEdge* target = EdgeBetween(grid.get(), 4, 5);
  QorListPtrQorNepEdge list = EdgeList({target});
  EXPECT_EQ(QorNepDiag::Success, InheritWeight(VertexAt(grid.get(), 1), list, 0));
  // The target is an untouched inner edge, so it must still have the sharpness 0 it started with.
  // Inheriting the stored 40 would show here.
  EXPECT_EQ(0, target->GetSharpness());
  QorListPtrQorNepEdge empty;
  // Having no targets is not an error, unlike having no source vertex, which is refused just below
  // even though the list has an entry.
  EXPECT_EQ(QorNepDiag::Success, InheritWeight(VertexAt(grid.get(), 4), empty, 1));
  EXPECT_EQ(QorNepDiag::NullObject, InheritWeight(static_cast<QorNepVertex*>(nullptr), list, 0));
}

// ---------------------------------------------------------------------------
// ConnectEdges

TEST(MeshFunctionsConnectEdges, TwoDisjointEdges) {
  // Vertices 0 to 3 form the bottom row. The edges 0-1 and 2-3 are separated by 1-2, which is not
  // given, so they share no vertex.
  MeshPtr grid = qortest::MakeGrid(3, 1);
  QorNepEdge* first = EdgeBetween(grid.get(), 0, 1);
  QorNepEdge* second = EdgeBetween(grid.get(), 2, 3);
  QorListPtrQorNepEdge in = EdgeList({first, second});
  // The output starts with two entries that must be gone afterwards: ConnectEdges empties it
  // first. The set reached from the first input edge moves there and the rest stays in the input
  // list.
  QorListPtrQorNepEdge out = EdgeList({second, second});
  EXPECT_EQ(QorNepDiag::Success, ConnectEdges(in, out));
  EXPECT_EQ(std::vector<QorNepEdge*>{first}, ToVector(out));
  EXPECT_EQ(std::vector<QorNepEdge*>{second}, ToVector(in));
}

TEST(MeshFunctionsConnectEdges, BreadthFirstStartVertexBeforeEndVertex) {
  // Bottom row of a 4 x 1 grid: h_i runs from (i, 0) to (i + 1, 0) along its
  // face. The top edge (0, 1)-(1, 1) touches none of them.
  MeshPtr grid = qortest::MakeGrid(4, 1);
  QorNepEdge* h[4];
  for (int i = 0; i < 4; ++i) {
    h[i] = EdgeBetween(grid.get(), i, i + 1);
    // The expected order depends on which end is the start of an edge, so the directions are made
    // sure of before the call.
    ASSERT_EQ(VertexAt(grid.get(), i), h[i]->GetStartVertex());
  }
  QorNepEdge* top = EdgeBetween(grid.get(), 5, 6);
  // From h[2], the start vertex (2, 0) gives h[1] and then the end vertex (3, 0) gives h[3]. Next
  // in the queue, h[1] gives h[0] at (1, 0). The result is h[2], h[1], h[3], h[0], although h[0]
  // came second in the input.
  QorListPtrQorNepEdge in = EdgeList({h[2], h[0], top, h[3], h[1]});
  QorListPtrQorNepEdge out;
  EXPECT_EQ(QorNepDiag::Success, ConnectEdges(in, out));
  EXPECT_EQ((std::vector<QorNepEdge*>{h[2], h[1], h[3], h[0]}), ToVector(out));
  EXPECT_EQ(std::vector<QorNepEdge*>{top}, ToVector(in));
}

// The four edges meet at vertex 4 and nowhere else, so the first one reaches the other three at
// once, and these must come in the order given, whichever of their ends lies at the centre.
TEST(MeshFunctionsConnectEdges, EdgesAroundOneVertexKeepInputOrder) {
  MeshPtr grid = qortest::MakeGrid(2, 2);
  QorNepEdge* left = EdgeBetween(grid.get(), 4, 3);
  QorNepEdge* right = EdgeBetween(grid.get(), 4, 5);
  QorNepEdge* down = EdgeBetween(grid.get(), 4, 1);
  QorNepEdge* up = EdgeBetween(grid.get(), 4, 7);
  const std::vector<std::vector<QorNepEdge*>> orders = {
      {up, right, left, down}, {up, down, left, right}, {left, up, down, right}};
  for (const std::vector<QorNepEdge*>& order : orders) {
    QorListPtrQorNepEdge in = EdgeList(order);
    QorListPtrQorNepEdge out;
    EXPECT_EQ(QorNepDiag::Success, ConnectEdges(in, out));
    EXPECT_EQ(order, ToVector(out));
    EXPECT_EQ(0, in.Size());
  }
}

TEST(MeshFunctionsConnectEdges, WholeTorusIsOneSet) {
  MeshPtr torus = qortest::MakeTorus(40, 30);
  std::vector<QorNepEdge*> edges = qortest::Edges(torus.get());
  // Turning the list round makes the last edge of the mesh the starting point, so the result
  // cannot depend on starting at the first edge.
  std::reverse(edges.begin(), edges.end());
  QorListPtrQorNepEdge in = EdgeList(edges);
  QorListPtrQorNepEdge out;
  EXPECT_EQ(QorNepDiag::Success, ConnectEdges(in, out));
  EXPECT_EQ(0, in.Size());
  ASSERT_EQ(static_cast<int>(edges.size()), out.Size());
  EXPECT_EQ(edges.front(), out[1]);
  const std::vector<QorNepEdge*> collected = ToVector(out);
  // The sizes agree and a set of the collected edges is just as large, so no edge was collected
  // twice and none was left out.
  EXPECT_EQ(edges.size(), std::set<QorNepEdge*>(collected.begin(), collected.end()).size());
}

// A refusal still empties the output but leaves the input as it was, the null included. An empty
// input is Failed, and a null edge has its own verdict.
TEST(MeshFunctionsConnectEdges, RefusesEmptyAndNull) {
  MeshPtr grid = qortest::MakeGrid(1, 1);
  QorNepEdge* edge = EdgeBetween(grid.get(), 0, 1);
  QorListPtrQorNepEdge empty;
  QorListPtrQorNepEdge out = EdgeList({edge});
  EXPECT_EQ(QorNepDiag::Failed, ConnectEdges(empty, out));
  EXPECT_EQ(0, out.Size());

  QorListPtrQorNepEdge withNull = EdgeList({edge, nullptr});
  out.Append(edge);
  EXPECT_EQ(QorNepDiag::NullEdge, ConnectEdges(withNull, out));
  EXPECT_EQ(0, out.Size());
  EXPECT_EQ((std::vector<QorNepEdge*>{edge, nullptr}), ToVector(withNull));
}

// ---------------------------------------------------------------------------
// OrdonneEdges

// Consecutive edges of the ordered list share a vertex, and so do the last
// and the first when the chain is closed.
void ExpectChained(const QorListPtrQorNepEdge& iOrdered, bool iClosed) {
  // Lists of one edge pass, since there is no neighbour to compare. A closed chain must not be
  // empty, because its first and last entries are read.
  for (int k = 1; k < iOrdered.Size(); ++k) EXPECT_TRUE(ShareAVertex(iOrdered[k], iOrdered[k + 1])) << k;
  if (iClosed) {
    EXPECT_TRUE(ShareAVertex(iOrdered[iOrdered.Size()], iOrdered[1]));
  }
}

TEST(MeshFunctionsOrdonneEdges, SquareInAnyOrderIsClosed) {
  MeshPtr grid = qortest::MakeGrid(1, 1);
  std::vector<QorNepEdge*> sides = qortest::Edges(grid.get());
  ASSERT_EQ(4u, sides.size());
  // next_permutation runs through the remaining orders only from the sorted one. Sorting by
  // address therefore gives the 24 orders of four edges.
  std::sort(sides.begin(), sides.end());
  do {
    QorListPtrQorNepEdge in = EdgeList(sides);
    QorListPtrQorNepEdge out;
    // The flag starts at a value that is no result, so a call that forgot to set it would be
    // noticed.
    int closed = -1;
    ASSERT_EQ(QorNepDiag::Success, OrdonneEdges(in, out, closed, 0.001));
    EXPECT_EQ(1, closed);
    ASSERT_EQ(4, out.Size());
    // In a closed chain there is no end to start from, so the first edge given stays first.
    EXPECT_EQ(sides[0], out[1]);
    ExpectChained(out, true);
    std::vector<QorNepEdge*> got = ToVector(out);
    // The order round the square depends on the input, so the content is compared after sorting
    // both sides.
    std::sort(got.begin(), got.end());
    std::vector<QorNepEdge*> expected = sides;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, got);
    // The input list must come back in the same order: OrdonneEdges reads it without using it up.
    EXPECT_EQ(sides, ToVector(in));
  } while (std::next_permutation(sides.begin(), sides.end()));
}

TEST(MeshFunctionsOrdonneEdges, OpenChainEndsComparedWithTheTolerance) {
  // Three sides of the unit square (0, 0), (1, 0), (1, 1), (0, 1): its ends
  // (0, 0) and (0, 1) lie 1 apart.
  MeshPtr grid = qortest::MakeGrid(1, 1);
  QorNepEdge* bottom = EdgeBetween(grid.get(), 0, 1);
  QorNepEdge* right = EdgeBetween(grid.get(), 1, 3);
  QorNepEdge* top = EdgeBetween(grid.get(), 3, 2);
  // Along the face: bottom 0 -> 1, right 1 -> 3, top 3 -> 2. Given
  // top, bottom, right the first end met is (0, 1), the end of top.
  ASSERT_EQ(VertexAt(grid.get(), 3), top->GetStartVertex());
  struct Case {
    double tolerance;
    // The result is 0 for an open chain, 1 when the chain returns to its own starting vertex, as
    // in the square above, and 2 when two distinct end vertices lie closer than the tolerance.
    int closed;
  };
  // The gap is exactly 1. A tolerance of 1.0001 closes the chain and 1.0 does not, so the distance
  // must be strictly below the tolerance.
  const Case cases[] = {{2.0, 2}, {1.0001, 2}, {1.0, 0}, {0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    QorListPtrQorNepEdge in = EdgeList({top, bottom, right});
    QorListPtrQorNepEdge out;
    int closed = -1;
    EXPECT_EQ(QorNepDiag::Success, OrdonneEdges(in, out, closed, c.tolerance));
    EXPECT_EQ(c.closed, closed);
    // From the free end of top, vertex 2, the walk goes over top to vertex 3, over right to vertex
    // 1 and over bottom to vertex 0. The given order top, bottom, right is therefore not kept.
    EXPECT_EQ((std::vector<QorNepEdge*>{top, right, bottom}), ToVector(out));
  }
}

TEST(MeshFunctionsOrdonneEdges, LongChainGivenBackwards) {
  MeshPtr grid = qortest::MakeGrid(10, 1);
  std::vector<QorNepEdge*> row;
  for (int i = 0; i < 10; ++i) row.push_back(EdgeBetween(grid.get(), i, i + 1));
  // The ends of the row lie 10 apart, far beyond the tolerance of 0.001, so the chain counts as
  // open.
  std::vector<QorNepEdge*> backwards(row.rbegin(), row.rend());
  QorListPtrQorNepEdge in = EdgeList(backwards);
  QorListPtrQorNepEdge out;
  int closed = -1;
  EXPECT_EQ(QorNepDiag::Success, OrdonneEdges(in, out, closed, 0.001));
  EXPECT_EQ(0, closed);
  // The first end met is (10, 0), the end of the first edge given.
  EXPECT_EQ(backwards, ToVector(out));
}

TEST(MeshFunctionsOrdonneEdges, TwoEdgesBetweenTheSameVerticesMakeALoop) {
  MeshPtr grid = qortest::MakeGrid(1, 1);
  QorNepEdge* bottom = EdgeBetween(grid.get(), 0, 1);
  // A second edge between the same two vertices, made the other way round and without a face. Both
  // vertices then have two edges, so there is no free end and the two edges close on each other.
  QorNepEdge* twin = grid->CreateEdge(VertexAt(grid.get(), 1), VertexAt(grid.get(), 0));
  ASSERT_NE(nullptr, twin);
  QorListPtrQorNepEdge in = EdgeList({bottom, twin});
  QorListPtrQorNepEdge out;
  int closed = -1;
  EXPECT_EQ(QorNepDiag::Success, OrdonneEdges(in, out, closed, 0.001));
  EXPECT_EQ(1, closed);
  EXPECT_EQ((std::vector<QorNepEdge*>{bottom, twin}), ToVector(out));
}

TEST(MeshFunctionsOrdonneEdges, RefusesWhatIsNotOneChain) {
  MeshPtr grid = qortest::MakeGrid(2, 1);
  MeshPtr cube = qortest::MakeCube();
  // Edges of one cube face in loop order. Faces are numbered from 0 in the test's vector, while
  // the kernel counts the edges of a face from 1.
  auto cubeFaceEdges = [&](int iFace) {
    std::vector<QorNepEdge*> edges;
    QorNepFace* face = qortest::Faces(cube.get())[iFace];
    for (int k = 1; k <= face->GetNbEdges(); ++k) edges.push_back(face->GetEdge(k));
    return edges;
  };
  // Two loops have no free end, just like a single closed chain. They can be told apart by walking
  // from the first edge, which comes back after four of the eight edges.
  std::vector<QorNepEdge*> twoLoops = cubeFaceEdges(0);  // bottom and top faces share no vertex
  for (QorNepEdge* edge : cubeFaceEdges(1)) twoLoops.push_back(edge);
  std::vector<QorNepEdge*> pathAndLoop = cubeFaceEdges(1);
  // After both insertions the list begins with 1-2 and 0-1, a path with two free ends, followed by
  // a loop of four. Two free ends is also what one open chain has, so a refusal needs the walk to
  // find that it covered two edges of six.
  pathAndLoop.insert(pathAndLoop.begin(), EdgeBetween(cube.get(), 0, 1));
  pathAndLoop.insert(pathAndLoop.begin(), EdgeBetween(cube.get(), 1, 2));
  QorNepEdge* bottomLeft = EdgeBetween(grid.get(), 0, 1);
  struct Case {
    const char* name;
    std::vector<QorNepEdge*> edges;
    QorNepDiag expected;
  };
  // An edge given twice is refused, whereas two distinct edges between the same vertices, as in
  // the test before this one, form a valid loop.
  const Case cases[] = {
      {"three edges at one vertex", {bottomLeft, EdgeBetween(grid.get(), 1, 2), EdgeBetween(grid.get(), 1, 4)},
       QorNepDiag::Failed},
      {"two disjoint edges", {bottomLeft, EdgeBetween(grid.get(), 4, 5)}, QorNepDiag::Failed},
      {"two disjoint loops", twoLoops, QorNepDiag::Failed},
      {"a path and a disjoint loop", pathAndLoop, QorNepDiag::Failed},
      {"an edge given twice", {bottomLeft, bottomLeft}, QorNepDiag::Failed},
      {"a null edge", {bottomLeft, nullptr}, QorNepDiag::NullEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QorListPtrQorNepEdge in = EdgeList(c.edges);
    QorListPtrQorNepEdge out = EdgeList({bottomLeft});
    int closed = -1;
    // The tolerance of 10 exceeds the size of both meshes, so nearness of the ends must not rescue
    // a list that is not one chain.
    EXPECT_EQ(c.expected, OrdonneEdges(in, out, closed, 10.0));
    // On a refusal the flag is set to 0 and the output emptied, although both held something else
    // before the call.
    EXPECT_EQ(0, closed);
    EXPECT_EQ(0, out.Size());
    EXPECT_EQ(c.edges, ToVector(in));
  }
}

TEST(MeshFunctionsOrdonneEdges, EmptyInputIsAnEmptyOpenChain) {
  MeshPtr grid = qortest::MakeGrid(1, 1);
  QorListPtrQorNepEdge in;
  QorListPtrQorNepEdge out = EdgeList({EdgeBetween(grid.get(), 0, 1)});
  // Flag and output both start with leftovers, so success with no edges must still reset the two
  // of them.
  int closed = 5;
  EXPECT_EQ(QorNepDiag::Success, OrdonneEdges(in, out, closed, 1.0));
  EXPECT_EQ(0, closed);
  EXPECT_EQ(0, out.Size());
}

// ---------------------------------------------------------------------------
// FindOrCreateEdge

// An operator whose CreateEdge goes straight to the kernel mesh, or answers
// as told, and counts its calls.
class EdgeMakingOperator : public QorTavSubdivisionMeshOperator {
public:
  explicit EdgeMakingOperator(QorNepMesh* iMesh) : QorTavSubdivisionMeshOperator(iMesh, nullptr) {}

  int _NbCreations = 0;
  // Whether an edge is made and what is answered are set apart, so that a test can pair success
  // with no edge or give a particular failure.
  bool _MakesEdge = true;
  QorNepDiag _Answer = QorNepDiag::Success;

protected:
  QorNepDiag RunOperator() override { return QorNepDiag::Success; }
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    // Attempts are counted before the outcome is known, so a refused creation counts as well.
    ++_NbCreations;
    oEdge = _MakesEdge ? _CurrentMesh->CreateEdge(iStart, iEnd) : nullptr;
    return _Answer;
  }
};

class MeshFunctionsFindOrCreateEdge : public ::testing::Test {
protected:
  void SetUp() override {
    _Grid = qortest::MakeGrid(2, 1);
    // The capture lasts until the end of SetUp, so traces made later in a test are not swallowed.
    TraceCapture quiet;  // the operator traces its missing mesh-editing object
    _Operator.reset(new EdgeMakingOperator(_Grid.get()));
  }
  QorNepVertex* V(int iIndex) const { return VertexAt(_Grid.get(), iIndex); }

  // The grid is declared before the operator that points to its mesh. Members are destroyed in
  // reverse order, so the operator goes first.
  MeshPtr _Grid;
  std::unique_ptr<EdgeMakingOperator> _Operator;
};

// Edge 0-1 has one face and can take another; edge 1-4 lies between both faces and cannot. The
// order in which the two vertices are given must not matter for either answer.
TEST_F(MeshFunctionsFindOrCreateEdge, GivesTheBorderEdgeAndRefusesAnInnerOne) {
  QorNepEdge* border = _Grid->GetEdge(V(0), V(1));
  QorNepEdge* edge = nullptr;
  EXPECT_EQ(QorNepDiag::Success, FindOrCreateEdge(_Operator.get(), V(0), V(1), edge));
  EXPECT_EQ(border, edge);
  EXPECT_EQ(QorNepDiag::Success, FindOrCreateEdge(_Operator.get(), V(1), V(0), edge));
  EXPECT_EQ(border, edge);

  // A non-null starting value shows that the refusal clears the output.
  edge = border;
  EXPECT_EQ(QorNepDiag::EdgeNotFree, FindOrCreateEdge(_Operator.get(), V(1), V(4), edge));
  EXPECT_EQ(nullptr, edge);
  EXPECT_EQ(QorNepDiag::EdgeNotFree, FindOrCreateEdge(_Operator.get(), V(4), V(1), edge));
  EXPECT_EQ(0, _Operator->_NbCreations);
  // A 2 x 1 grid has four horizontal and three vertical edges; still seven means that the refusals
  // added nothing.
  EXPECT_EQ(7, _Grid->GetNbEdges());
}

// Two edges now join vertices 1 and 4: the inner one with two faces and this one with none. The
// search must not give up at the first edge it meets between the two vertices.
TEST_F(MeshFunctionsFindOrCreateEdge, AFreeEdgeBesideAnInnerOneIsTheAnswer) {
  QorNepEdge* wire = _Grid->CreateEdge(V(4), V(1));
  ASSERT_NE(nullptr, wire);
  QorNepEdge* edge = nullptr;
  EXPECT_EQ(QorNepDiag::Success, FindOrCreateEdge(_Operator.get(), V(1), V(4), edge));
  EXPECT_EQ(wire, edge);
  EXPECT_EQ(0, _Operator->_NbCreations);
}

TEST_F(MeshFunctionsFindOrCreateEdge, MakesTheEdgeThroughTheOperator) {
  // The diagonal (0, 0)-(1, 1) of the first face, then two lone vertices.
  const double places[3][3] = {{5, 5, 0}, {6, 5, 0}, {7, 5, 0}};
  QorNepVertex* loneA = _Grid->CreateVertex(places[0]);
  QorNepVertex* loneB = _Grid->CreateVertex(places[1]);
  QorNepVertex* loneC = _Grid->CreateVertex(places[2]);
  struct Case {
    const char* name;
    QorNepVertex* from;
    QorNepVertex* to;
  };
  // The three rows differ in what can be searched: both ends have edges, one has some, or neither
  // has any. None of the pairs is joined yet.
  const Case cases[] = {{"unjoined vertices of a face", V(0), V(4)},
                        {"a vertex with edges and a lone one", V(2), loneA},
                        {"two lone vertices", loneB, loneC}};
  int creations = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QorNepEdge* edge = nullptr;
    EXPECT_EQ(QorNepDiag::Success, FindOrCreateEdge(_Operator.get(), c.from, c.to, edge));
    ASSERT_NE(nullptr, edge);
    // One more creation is expected per row. The second call, with the ends swapped, must find the
    // edge just made and leave the count alone.
    EXPECT_EQ(++creations, _Operator->_NbCreations);
    // The new edge runs from the first vertex given to the second, so the direction is the
    // caller's choice.
    EXPECT_EQ(c.from, edge->GetStartVertex());
    EXPECT_EQ(c.to, edge->GetEndVertex());
    QorNepEdge* again = nullptr;
    EXPECT_EQ(QorNepDiag::Success, FindOrCreateEdge(_Operator.get(), c.to, c.from, again));
    EXPECT_EQ(edge, again);
    EXPECT_EQ(creations, _Operator->_NbCreations);
  }
}

TEST_F(MeshFunctionsFindOrCreateEdge, Failures) {
  QorNepEdge* border = _Grid->GetEdge(V(0), V(1));
  struct Case {
    // The last two rows part the ways a creation can go wrong: a failure answered by the operator
    // is passed on as it is, while success without an edge becomes NullEdge.
    const char* name;
    bool withOperator;
    QorNepVertex* a;
    QorNepVertex* b;
    bool makesEdge;
    QorNepDiag answer;
    QorNepDiag expected;
  };
  const Case cases[] = {
      {"null first vertex", true, nullptr, V(1), true, QorNepDiag::Success, QorNepDiag::NullInputVertex},
      {"null second vertex", true, V(1), nullptr, true, QorNepDiag::Success, QorNepDiag::NullInputVertex},
      {"same vertex twice", true, V(1), V(1), true, QorNepDiag::Success, QorNepDiag::SameCellTwice},
      {"no operator to make it", false, V(0), V(4), true, QorNepDiag::Success, QorNepDiag::OperatorMissing},
      {"the creation fails", true, V(0), V(4), false, QorNepDiag::CellOfOtherMesh, QorNepDiag::CellOfOtherMesh},
      {"no edge yet success", true, V(0), V(4), false, QorNepDiag::Success, QorNepDiag::NullEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _Operator->_MakesEdge = c.makesEdge;
    _Operator->_Answer = c.answer;
    // The output starts at a real edge, so each row also shows that a failure sets it to null.
    QorNepEdge* edge = border;
    EXPECT_EQ(c.expected, FindOrCreateEdge(c.withOperator ? _Operator.get() : nullptr, c.a, c.b, edge));
    EXPECT_EQ(nullptr, edge);
  }
  // Without an operator an existing border edge is still found.
  QorNepEdge* edge = nullptr;
  // The operator is needed only for making an edge. A null one is therefore accepted when a free
  // edge already joins the vertices.
  EXPECT_EQ(QorNepDiag::Success, FindOrCreateEdge(nullptr, V(1), V(0), edge));
  EXPECT_EQ(border, edge);
  EXPECT_EQ(7, _Grid->GetNbEdges());
}

// ---------------------------------------------------------------------------
// AdvancedAddFaces

// The four tables; whatever AdvancedAddFaces creates belongs to the caller.
struct Tables {
  // Has to be written out, because declaring the copy constructor, even as deleted, takes the
  // implicit default constructor away.
  Tables() = default;
  // Two copies would delete the same four lists, so copying is ruled out.
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  ~Tables() {
    delete _OldEdges;
    delete _NewEdges;
    delete _OldVertices;
    delete _NewVertices;
  }
  // The four table pointers go in as they stand, and AdvancedAddFaces may set them. A second Copy
  // on the same object thus starts from the tables of the first, which is what the tests on Extend
  // and In use.
  QorNepDiag Copy(const std::vector<QorNepFace*>& iFaces, QorNepMesh* iTarget, AdvancedAddFacesMode iMode,
                  QorListPtrQorNepFace* oNewFaces = nullptr) {
    QorListPtrQorNepFace faces = FaceList(iFaces);
    return AdvancedAddFaces(&faces, _OldEdges, _NewEdges, _OldVertices, _NewVertices, iTarget, iMode, oNewFaces);
  }

  // Old and new lists run in step: entry k of one is the source and entry k of the other its copy.
  // Null pointers mean that no tables exist yet.
  QorListPtrQorNepEdge* _OldEdges = nullptr;
  QorListPtrQorNepEdge* _NewEdges = nullptr;
  QorListPtrQorNepVertex* _OldVertices = nullptr;
  QorListPtrQorNepVertex* _NewVertices = nullptr;
};

// Gives the source cells varied weights, sharpness, smoothing and tags so
// that a copy that drops or mixes them is seen.
void Decorate(QorNepMesh* iMesh) {
  int k = 0;
  for (QorNepVertex* vertex : qortest::Vertices(iMesh)) {
    // The counter goes up here and is used again for the tag: the first vertex gets weight 0.01
    // and tag 1003, and the seventh gets weight 0 again.
    vertex->SetWeight(0.01 * (++k % 7));
    iMesh->SetVertexTag(vertex, 1000 + 3 * k);
  }
  k = 0;
  for (QorNepEdge* edge : qortest::Edges(iMesh)) {
    ++k;
    // Sharpness goes through 30, 60, 90 and 0, and each ninth edge gets 909 more. Edge 9 has 30 +
    // 909 = 939, still semi-sharp, and edge 27 has 90 + 909 = 999, fully sharp.
    edge->SetSharpness(static_cast<short>((k % 4) * 30 + (k % 9 == 0 ? 999 - 90 : 0)));
    edge->SetSmoothing(static_cast<unsigned char>(k % 2));
  }
  k = 0;
  for (QorNepFace* face : qortest::Faces(iMesh)) iMesh->SetFaceTag(face, 5000 + 7 * (++k));
}

// Every recorded pair: the vertex copy has its source's coordinates and
// weight; the edge copy stores the sharpness its source reads (999 on a
// border) and has its smoothing, and when it has two faces it runs from the
// copy of its source's start to the copy of its source's end (a copy with
// one face runs along that face). With iTagsCarried, tags are the source's
// too.
void ExpectFaithfulPairs(const Tables& iTables, bool iTagsCarried) {
  // The pairs are read by position, so lists of different lengths end the helper here before an
  // entry is read beyond the end.
  ASSERT_EQ(iTables._OldVertices->Size(), iTables._NewVertices->Size());
  ASSERT_EQ(iTables._OldEdges->Size(), iTables._NewEdges->Size());
  std::map<const QorNepVertex*, QorNepVertex*> vertexCopy;
  for (int k = 1; k <= iTables._OldVertices->Size(); ++k) {
    const QorNepVertex* source = (*iTables._OldVertices)[k];
    const QorNepVertex* copy = (*iTables._NewVertices)[k];
    ASSERT_TRUE(source && copy);
    EXPECT_TRUE(vertexCopy.emplace(source, (*iTables._NewVertices)[k]).second) << "vertex recorded twice";
    // Exact equality is meant: the copy has the same numbers, with no computation that could round
    // them.
    EXPECT_EQ(Coordinates(source), Coordinates(copy));
    EXPECT_EQ(source->GetWeight(), copy->GetWeight());
    if (iTagsCarried) {
      EXPECT_EQ(source->GetTag(), copy->GetTag());
    }
  }
  std::set<const QorNepEdge*> seen;
  for (int k = 1; k <= iTables._OldEdges->Size(); ++k) {
    const QorNepEdge* source = (*iTables._OldEdges)[k];
    const QorNepEdge* copy = (*iTables._NewEdges)[k];
    ASSERT_TRUE(source && copy);
    EXPECT_TRUE(seen.insert(source).second) << "edge recorded twice";
    // The stored values are compared, not the ones read. A border edge that stores 30 and reads
    // 999 must have a copy that stores 30.
    EXPECT_EQ(source->GetStoredSharpness(), copy->GetStoredSharpness());
    EXPECT_EQ(source->GetSmoothing(), copy->GetSmoothing());
    if (!copy->GetSecondFace()) continue;
    // A source vertex missing from the vertex table would give a null from the map here, and the
    // comparison would fail.
    EXPECT_EQ(vertexCopy[source->GetStartVertex()], copy->GetStartVertex()) << "edge " << k;
    EXPECT_EQ(vertexCopy[source->GetEndVertex()], copy->GetEndVertex()) << "edge " << k;
  }
}

// Every edge of the target runs like the edge of the source between the
// vertices at the same places (the coordinates of the meshes used here are
// distinct).
void ExpectSameOrientationsByPlace(const QorNepMesh* iSource, const QorNepMesh* iTarget) {
  // Looks up source vertices by their exact coordinates. This works without tables and tags, so it
  // also covers copies that no table records.
  std::map<Point, const QorNepVertex*> byPlace;
  for (const QorNepVertex* vertex : qortest::Vertices(iSource)) byPlace[Coordinates(vertex)] = vertex;
  for (const QorNepEdge* copy : qortest::Edges(iTarget)) {
    const QorNepVertex* start = byPlace[Coordinates(copy->GetStartVertex())];
    const QorNepVertex* end = byPlace[Coordinates(copy->GetEndVertex())];
    const QorNepEdge* source = iSource->GetEdge(start, end);
    ASSERT_NE(nullptr, source);
    // The edge may have been found against its direction, so comparing the start vertex is what
    // checks the orientation.
    EXPECT_EQ(start, source->GetStartVertex());
  }
}

TEST(MeshFunctionsAdvancedAddFaces, CopiesAClosedMeshWhole) {
  struct Case {
    const char* name;
    // A plain function pointer is enough: the helpers fit as they are, and lambdas without a
    // capture convert to it.
    MeshPtr (*make)();
    bool backwards;  // faces given from the last: every copy edge is first built against its source
  };
  const Case cases[] = {
      {"cube", qortest::MakeCube, false},
      {"cube, faces backwards", qortest::MakeCube, true},
      {"torus", [] { return qortest::MakeTorus(6, 4); }, false},
      {"torus, faces backwards", [] { return qortest::MakeTorus(6, 4); }, true},
      {"mixed prism, faces backwards", qortest::MakeMixedPrism, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr source = c.make();
    Decorate(source.get());
    std::vector<QorNepFace*> faces = qortest::Faces(source.get());
    // In reverse order an edge is usually met first through the source's second face, so its copy
    // is first built the wrong way round and has to be put right to match.
    if (c.backwards) std::reverse(faces.begin(), faces.end());
    MeshPtr target(QorNepCreateMesh());
    Tables tables;
    QorListPtrQorNepFace newFaces;
    newFaces.Append(nullptr);  // the list is appended to, not emptied
    ASSERT_EQ(QorNepDiag::Success, tables.Copy(faces, target.get(), AdvancedAddFacesMode::Fresh, &newFaces));

    const int euler = qortest::EulerCharacteristic(source.get());
    EXPECT_EQ("", qortest::CheckMesh(target.get(), &euler));
    EXPECT_EQ(source->GetNbVertices(), target->GetNbVertices());
    EXPECT_EQ(source->GetNbEdges(), target->GetNbEdges());
    EXPECT_EQ(source->GetNbFaces(), target->GetNbFaces());
    EXPECT_EQ(source->GetNbVertices(), tables._OldVertices->Size());
    EXPECT_EQ(source->GetNbEdges(), tables._OldEdges->Size());
    ExpectFaithfulPairs(tables, true);

    // The null put in beforehand still takes the first place. The copy of faces[i] is therefore at
    // i + 2 in a list that counts from 1.
    ASSERT_EQ(static_cast<int>(faces.size()) + 1, newFaces.Size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const QorNepFace* face = faces[i];
      const QorNepFace* copy = newFaces[static_cast<int>(i) + 2];
      ASSERT_NE(nullptr, copy);
      EXPECT_EQ(face->GetTag(), copy->GetTag());
      ASSERT_EQ(face->GetNbEdges(), copy->GetNbEdges());
      // Corners are compared at equal positions, so the copy must start its loop at the same
      // corner and turn the same way.
      for (int k = 1; k <= face->GetNbEdges(); ++k)
        EXPECT_EQ(face->GetVertex(k)->GetTag(), copy->GetVertex(k)->GetTag());
    }
    // Own orientation and first face as in the source, read through tags.
    for (int k = 1; k <= tables._OldEdges->Size(); ++k) {
      const QorNepEdge* old = (*tables._OldEdges)[k];
      const QorNepEdge* copy = (*tables._NewEdges)[k];
      unsigned int oldFirst = 0, oldSecond = 0, copyFirst = 0, copySecond = 0;
      old->GetVerticesTags(oldFirst, oldSecond);
      copy->GetVerticesTags(copyFirst, copySecond);
      EXPECT_EQ(oldFirst, copyFirst);
      EXPECT_EQ(oldSecond, copySecond);
      // Which face comes first must match too, even when the faces were copied from the last one
      // on.
      EXPECT_EQ(old->GetFirstFace()->GetTag(), copy->GetFirstFace()->GetTag());
    }
  }
}

TEST(MeshFunctionsAdvancedAddFaces, TagsNotAboveTheTargetsHighestStayTheTargets) {
  MeshPtr source = qortest::MakeCube();
  Decorate(source.get());
  MeshPtr target(QorNepCreateMesh());
  // The highest tag never decreases, so the target stays empty with a
  // highest tag above every source tag.
  const double origin[3] = {0, 0, 0};
  QorNepVertex* placeholder = target->CreateVertex(origin);
  // The source tags end at 1024 for vertices and 5042 for faces, well below 100000, so none of
  // them can be carried over.
  target->SetVertexTag(placeholder, 100000);
  target->RemoveVertex(placeholder);
  target->Update();
  ASSERT_EQ(100000u, target->GetMaxTag());

  std::vector<QorNepFace*> faces = qortest::Faces(source.get());
  std::reverse(faces.begin(), faces.end());
  Tables tables;
  QorListPtrQorNepFace newFaces;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(faces, target.get(), AdvancedAddFacesMode::Fresh, &newFaces));
  // A cube has 8 - 12 + 6 = 2.
  const int euler = 2;
  EXPECT_EQ("", qortest::CheckMesh(target.get(), &euler));
  // Tags above 100000 can only have been given by the target, beyond its highest one so far.
  for (const QorNepVertex* vertex : qortest::Vertices(target.get())) EXPECT_GT(vertex->GetTag(), 100000u);
  for (int i = 1; i <= newFaces.Size(); ++i) EXPECT_GT(newFaces[i]->GetTag(), 100000u);
  // Orientations still follow the sources, though no tag can tell them.
  ExpectFaithfulPairs(tables, false);
  ExpectSameOrientationsByPlace(source.get(), target.get());
}

TEST(MeshFunctionsAdvancedAddFaces, BorderEdgesKeepTheirStoredSharpness) {
  // A border edge answers 999 whatever it stores; the copy stores what the
  // source stores, so that both behave alike once they get a second face.
  MeshPtr source = qortest::MakeGrid(2, 1);
  for (QorNepEdge* edge : qortest::Edges(source.get())) edge->SetSharpness(30);
  MeshPtr target(QorNepCreateMesh());
  Tables tables;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(qortest::Faces(source.get()), target.get(), AdvancedAddFacesMode::Fresh));
  for (int k = 1; k <= tables._OldEdges->Size(); ++k) {
    const QorNepEdge* old = (*tables._OldEdges)[k];
    const QorNepEdge* copy = (*tables._NewEdges)[k];
    EXPECT_EQ(30, copy->GetStoredSharpness());
    // The six border edges read 999 on both sides, and the inner edge 1-4 reads its 30 on both.
    EXPECT_EQ(old->GetSharpness(), copy->GetSharpness());
  }
}

// The 4 x 2 grid copied as two halves sharing the column x = 2.
class MeshFunctionsAdvancedAddFacesHalves : public ::testing::Test {
protected:
  void SetUp() override {
    _Source = qortest::MakeGrid(4, 2);
    for (QorNepFace* face : qortest::Faces(_Source.get())) {
      // Face centres lie at x = 0.5, 1.5, 2.5 and 3.5, so comparing with 2 puts two columns of two
      // faces in each half.
      const QorMathPoint center = CenterFace(face);
      (center.X() < 2 ? _Left : _Right).push_back(face);
    }
    ASSERT_EQ(4u, _Left.size());
    ASSERT_EQ(4u, _Right.size());
  }
  MeshPtr _Source;
  std::vector<QorNepFace*> _Left, _Right;
};

TEST_F(MeshFunctionsAdvancedAddFacesHalves, ExtendReusesWhatTheTablesHold) {
  // Right then left: the shared edges are first built along the right
  // copies, while in the source their first face is on the left.
  const bool rightFirst[] = {false, true};
  for (bool right : rightFirst) {
    SCOPED_TRACE(right ? "right half first" : "left half first");
    MeshPtr target(QorNepCreateMesh());
    Tables tables;
    ASSERT_EQ(QorNepDiag::Success, tables.Copy(right ? _Right : _Left, target.get(), AdvancedAddFacesMode::Extend));
    // A half is a 2 x 2 grid, with 3 * 3 = 9 vertices and 6 + 6 = 12 edges.
    EXPECT_EQ(9, tables._OldVertices->Size());
    EXPECT_EQ(12, tables._OldEdges->Size());
    QorListPtrQorNepEdge* keptTable = tables._OldEdges;
    ASSERT_EQ(QorNepDiag::Success, tables.Copy(right ? _Left : _Right, target.get(), AdvancedAddFacesMode::Extend));
    // The list object is still the one from the first call: Extend adds to the tables it is given
    // instead of replacing them.
    EXPECT_EQ(keptTable, tables._OldEdges);
    const int euler = 1;
    EXPECT_EQ("", qortest::CheckMesh(target.get(), &euler));
    // The second half brings 6 vertices and 10 edges, since the 3 vertices and 2 edges at x = 2
    // are reused. That gives 15 and 22, and 15 - 22 + 8 = 1.
    EXPECT_EQ(15, target->GetNbVertices());
    EXPECT_EQ(22, target->GetNbEdges());
    EXPECT_EQ(8, target->GetNbFaces());
    EXPECT_EQ(15, tables._OldVertices->Size());
    EXPECT_EQ(22, tables._OldEdges->Size());
    // The second half's tags lie below the highest tag the first half left.
    ExpectFaithfulPairs(tables, false);
  }
}

TEST_F(MeshFunctionsAdvancedAddFacesHalves, FreshCopiesEverythingAgain) {
  MeshPtr target(QorNepCreateMesh());
  Tables tables;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(_Left, target.get(), AdvancedAddFacesMode::Fresh));
  // The second call does not look up the column at x = 2 in the tables, so its copies are made
  // again: 2 * 9 = 18 vertices and 2 * 12 = 24 edges in two pieces.
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(_Right, target.get(), AdvancedAddFacesMode::Fresh));
  // Two separate 2 x 2 grids.
  EXPECT_EQ(18, target->GetNbVertices());
  EXPECT_EQ(24, target->GetNbEdges());
  EXPECT_EQ(8, target->GetNbFaces());
  EXPECT_EQ(QorNepDiag::NotConnected, target->Verification());
  // The tables now describe the last call alone; the pairs of the left half are gone from them.
  EXPECT_EQ(9, tables._OldVertices->Size());
  EXPECT_EQ(12, tables._OldEdges->Size());
  ExpectFaithfulPairs(tables, false);
}

TEST_F(MeshFunctionsAdvancedAddFacesHalves, InModeReadsTheGivenTablesWithoutChangingThem) {
  MeshPtr target(QorNepCreateMesh());
  Tables tables;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(_Left, target.get(), AdvancedAddFacesMode::Fresh));
  // The contents are copied out first, because comparing the tables with themselves afterwards
  // would prove nothing.
  const std::vector<QorNepEdge*> oldEdges = ToVector(*tables._OldEdges), newEdges = ToVector(*tables._NewEdges);
  const std::vector<QorNepVertex*> oldVertices = ToVector(*tables._OldVertices);
  const std::vector<QorNepVertex*> newVertices = ToVector(*tables._NewVertices);

  QorListPtrQorNepFace newFaces;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(_Right, target.get(), AdvancedAddFacesMode::In, &newFaces));
  EXPECT_EQ(4, newFaces.Size());
  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(target.get(), &euler));
  // The same totals as with Extend: the column at x = 2 was found in the tables. The cells made
  // for the right half are not recorded, so the orientations are checked by place.
  EXPECT_EQ(15, target->GetNbVertices());
  EXPECT_EQ(22, target->GetNbEdges());
  ExpectSameOrientationsByPlace(_Source.get(), target.get());
  EXPECT_EQ(oldEdges, ToVector(*tables._OldEdges));
  EXPECT_EQ(newEdges, ToVector(*tables._NewEdges));
  EXPECT_EQ(oldVertices, ToVector(*tables._OldVertices));
  EXPECT_EQ(newVertices, ToVector(*tables._NewVertices));
}

TEST_F(MeshFunctionsAdvancedAddFacesHalves, OtherModeValuesNeedTablesButDoNotReadThem) {
  MeshPtr target(QorNepCreateMesh());
  Tables tables;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(_Left, target.get(), AdvancedAddFacesMode::Fresh));
  const AdvancedAddFacesMode other = static_cast<AdvancedAddFacesMode>(3);
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(_Right, target.get(), other));
  // Eighteen vertices instead of fifteen show that nothing was reused, and the nine recorded pairs
  // that nothing was added.
  EXPECT_EQ(18, target->GetNbVertices());
  EXPECT_EQ(9, tables._OldVertices->Size());
}

TEST(MeshFunctionsAdvancedAddFaces, MissingTablesInInMode) {
  MeshPtr source = qortest::MakeCube();
  const AdvancedAddFacesMode modes[] = {AdvancedAddFacesMode::In, static_cast<AdvancedAddFacesMode>(7)};
  for (AdvancedAddFacesMode mode : modes) {
    MeshPtr target(QorNepCreateMesh());
    Tables tables;
    // One table exists and three are missing, which is already refused. The mode does not create
    // the missing ones either, as the last check of the loop shows.
    tables._OldEdges = new QorListPtrQorNepEdge;
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::NullList, tables.Copy(qortest::Faces(source.get()), target.get(), mode));
    EXPECT_EQ(" null tables in In mode\n", traces.Modeler());
    EXPECT_EQ(0, target->GetNbVertices());
    EXPECT_EQ(nullptr, tables._NewEdges);
  }
}

TEST(MeshFunctionsAdvancedAddFaces, ExtendWithTheSameFacesOfAClosedMeshMakesNothingNew) {
  MeshPtr source = qortest::MakeCube();
  MeshPtr target(QorNepCreateMesh());
  Tables tables;
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(qortest::Faces(source.get()), target.get(), AdvancedAddFacesMode::Extend));
  // Every edge and vertex is reused; the first face would need edges that
  // already have two faces, so the target refuses it.
  EXPECT_EQ(QorNepDiag::NullFace,
            tables.Copy(qortest::Faces(source.get()), target.get(), AdvancedAddFacesMode::Extend));
  // The counts are those after the first copy, for the mesh and for the tables, so the refused
  // call left nothing behind.
  EXPECT_EQ(8, target->GetNbVertices());
  EXPECT_EQ(12, target->GetNbEdges());
  EXPECT_EQ(6, target->GetNbFaces());
  EXPECT_EQ(8, tables._OldVertices->Size());
  EXPECT_EQ(12, tables._OldEdges->Size());

  // Fresh forgets the tables and copies the whole cube again.
  ASSERT_EQ(QorNepDiag::Success, tables.Copy(qortest::Faces(source.get()), target.get(), AdvancedAddFacesMode::Fresh));
  // The second cube shares nothing with the first: 8 + 8 vertices, 12 + 12 edges and 6 + 6 faces,
  // while the tables hold the latest eight vertices.
  EXPECT_EQ(16, target->GetNbVertices());
  EXPECT_EQ(24, target->GetNbEdges());
  EXPECT_EQ(12, target->GetNbFaces());
  EXPECT_EQ(8, tables._OldVertices->Size());
}

TEST(MeshFunctionsAdvancedAddFaces, CopiesAMeshIntoItselfFromItsOwnFaceList) {
  // The mesh's own list grows with every copy: only the faces it held at the
  // start are copied.
  MeshPtr cube = qortest::MakeCube();
  Tables tables;
  // The mesh is source and target at once, and its live face list is passed instead of a copy.
  // Twelve faces afterwards mean that the six new ones were not copied in their turn.
  EXPECT_EQ(QorNepDiag::Success, AdvancedAddFaces(cube->GetFaces(), tables._OldEdges, tables._NewEdges,
                                                  tables._OldVertices, tables._NewVertices, cube.get(),
                                                  AdvancedAddFacesMode::Fresh, nullptr));
  EXPECT_EQ(16, cube->GetNbVertices());
  EXPECT_EQ(24, cube->GetNbEdges());
  EXPECT_EQ(12, cube->GetNbFaces());
  EXPECT_EQ(QorNepDiag::NotConnected, cube->Verification());
}

TEST(MeshFunctionsAdvancedAddFaces, Failures) {
  MeshPtr source = qortest::MakeGrid(2, 1);
  const std::vector<QorNepFace*> faces = qortest::Faces(source.get());
  QorNepFace* first = faces[0];
  struct Case {
    const char* name;
    // Faces given to the call. In the third row the repeated face is separated from its first
    // mention by another one, so comparing neighbours would not find it.
    std::vector<QorNepFace*> faces;
    bool nullTarget;
    bool nullCopyOfEdge;    // the tables record the first edge of the first face with a null copy
    bool nullCopyOfVertex;  // the same for its first corner
    QorNepDiag expected;
  };
  // Each failure is found before the target receives anything.
  const Case cases[] = {
      {"null target", faces, true, false, false, QorNepDiag::NullInputMesh},
      {"null face", {first, nullptr}, false, false, false, QorNepDiag::NullFace},
      {"face given twice", {faces[1], first, faces[1]}, false, false, false, QorNepDiag::NullFace},
      {"recorded null copy of an edge", faces, false, true, false, QorNepDiag::NullEdge},
      {"recorded null copy of a vertex", faces, false, false, true, QorNepDiag::NullVertex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr target(QorNepCreateMesh());
    Tables tables;
    // The tables are made beforehand so that a row can record a source cell with a null copy.
    // Extend then finds the cell and must refuse the null instead of making a copy.
    tables._OldEdges = new QorListPtrQorNepEdge;
    tables._NewEdges = new QorListPtrQorNepEdge;
    tables._OldVertices = new QorListPtrQorNepVertex;
    tables._NewVertices = new QorListPtrQorNepVertex;
    if (c.nullCopyOfEdge) {
      tables._OldEdges->Append(first->GetEdge(1));
      tables._NewEdges->Append(nullptr);
    }
    if (c.nullCopyOfVertex) {
      tables._OldVertices->Append(first->GetVertex(1));
      tables._NewVertices->Append(nullptr);
    }
    EXPECT_EQ(c.expected, tables.Copy(c.faces, c.nullTarget ? nullptr : target.get(), AdvancedAddFacesMode::Extend));
    // The target is also looked at in the row where it was not passed; there it is trivially
    // empty.
    EXPECT_EQ(0, target->GetNbVertices());
    EXPECT_EQ(0, target->GetNbEdges());
  }
  Tables tables;
  MeshPtr target(QorNepCreateMesh());
  EXPECT_EQ(QorNepDiag::NullInputList, AdvancedAddFaces(nullptr, tables._OldEdges, tables._NewEdges,
                                                        tables._OldVertices, tables._NewVertices, target.get(),
                                                        AdvancedAddFacesMode::Fresh, nullptr));
  // A null face list is refused before the tables are created.
  EXPECT_EQ(nullptr, tables._OldEdges);
}

}  // namespace
