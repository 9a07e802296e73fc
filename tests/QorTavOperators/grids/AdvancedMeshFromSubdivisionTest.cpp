// The refined mesh of a working zone: the named faces' whole grids and the
// band of quads around them, each quad the one of the whole-mesh refined
// mesh at the same place, every vertex carrying the origin it was sampled
// from.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../evaluation/QorEvalTestMeshes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAMFSAttribute.h"
#include "QorTavAdvancedMeshFromSubdivisionOperator.h"
#include "QorTavMeshFromSubdivisionOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestJournal.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;

namespace {

struct AdvancedDeleter {
  void operator()(QorTavAdvancedMeshFromSubdivisionOperator* iOperator) const { delete iOperator; }
};
using AdvancedPtr = std::unique_ptr<QorTavAdvancedMeshFromSubdivisionOperator, AdvancedDeleter>;
struct WholeDeleter {
  void operator()(QorTavMeshFromSubdivisionOperator* iOperator) const { delete iOperator; }
};
using WholePtr = std::unique_ptr<QorTavMeshFromSubdivisionOperator, WholeDeleter>;

QorTavAdvancedMeshFromSubdivisionOperatorImpl* Impl(const AdvancedPtr& iOperator) {
  return dynamic_cast<QorTavAdvancedMeshFromSubdivisionOperatorImpl*>(iOperator.get());
}

QorListPtrQorNepFace Named(const QorNepMesh* iMesh, const std::vector<int>& iPositions) {
  const std::vector<QorNepFace*> faces = qortest::Faces(iMesh);
  QorListPtrQorNepFace list;
  for (int position : iPositions) list.Append(faces[static_cast<std::size_t>(position)]);
  return list;
}

QorTavAMFSAttribute* OriginOf(const QorNepVertex* iVertex) {
  qortest::NamedAttributeId id("QorTavAMFSAttribute");
  return dynamic_cast<QorTavAMFSAttribute*>(iVertex->GetAttribute(id.Get(), nullptr));
}

using Key = std::array<double, 12>;
// A quad by the positions of its corners 1 to 4.
Key KeyOf(const QorNepFace* iQuad) {
  Key key{};
  for (int k = 0; k < 4; ++k) {
    const double* p = iQuad->GetVertex(k + 1)->GetCoordinates();
    for (int c = 0; c < 3; ++c) key[static_cast<std::size_t>(3 * k + c)] = p[c];
  }
  return key;
}

// The input's level point that an origin names, or null.
const double* PointOfOrigin(QorTavAMFSAttribute& iOrigin, int iLevel) {
  int i = 0, j = 0, daughter = 0, k = 0;
  if (QorNepVertex* vertex = iOrigin.GetParentVertex()) return vertex->GetPoint(iLevel, 1);
  if (QorNepEdge* edge = iOrigin.GetParentEdge(k)) return edge->GetPoint(k, iLevel);
  if (QorNepFace* face = iOrigin.GetParentFace(i, j, daughter)) return face->GetPoint(i, j, iLevel, daughter);
  return nullptr;
}

MeshPtr Grid5() { return qortest::MakeGrid(5, 5); }
MeshPtr Cube() { return qortest::MakeCube(); }
MeshPtr Octahedron() { return qorevaltest::MakeOctahedron(); }
MeshPtr Prism() { return qorevaltest::MakeTriangularPrism(); }
MeshPtr Torus() { return qortest::MakeTorus(6, 5); }

struct ZoneCase {
  const char* _Name;
  MeshPtr (*_Make)();
  std::vector<int> _Named;  // positions in the face list
  int _Level;
  int _Quads;  // worked out by hand
  int _Euler;
};

// Counts: a named quad gives N^2 quads (N = 2^L), a named triangle 3h^2
// (h = N/2); a face beside it along a side gives 2 rows (2N quads, or the
// two son grids along the side, 2 x 2h, for a triangle), a face touching it
// at a corner 2 x 2 quads; at level 1 every zone face is refined whole. On
// the 5 x 5 grid the zone of a face is a square of N + 4 quads a side.
const ZoneCase kZoneCases[] = {
    {"grid centre, level 1", &Grid5, {12}, 1, 9 * 4, 1},
    {"grid centre, level 2", &Grid5, {12}, 2, 8 * 8, 1},
    {"grid centre, level 3", &Grid5, {12}, 3, 12 * 12, 1},
    {"grid corner, level 2", &Grid5, {0}, 2, 6 * 6, 1},
    {"two grid faces side by side, level 2", &Grid5, {12, 13}, 2, 12 * 8, 1},
    {"two grid faces corner to corner, level 2", &Grid5, {6, 12}, 2, 8 * 8 + 8 * 8 - 4 * 4, 1},
    {"cube face, level 2", &Cube, {0}, 2, 16 + 4 * 8, 1},
    {"cube face, level 3", &Cube, {0}, 3, 64 + 4 * 16, 1},
    {"octahedron face, level 2", &Octahedron, {0}, 2, 12 + 3 * 8 + 3 * 4, 1},
    {"octahedron face, level 3", &Octahedron, {0}, 3, 48 + 3 * 16 + 3 * 4, 1},
    {"prism quad, level 2", &Prism, {2}, 2, 16 + 2 * 8 + 2 * 8, 1},
    {"prism triangle, level 2", &Prism, {0}, 2, 12 + 3 * 8, 1},
    {"whole torus, level 2", &Torus, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                       15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, 2, 30 * 16, 0},
};

// The zone's quads are quads of the whole-mesh refined mesh, corner for
// corner; every vertex lies bit for bit on the level point its origin names;
// the counts are those of the zone's shape; the result is sound.
TEST(AdvancedMeshFromSubdivision, ZoneIsTheWholeRefinementThereAndOriginsNameTheirPoints) {
  for (const ZoneCase& c : kZoneCases) {
    SCOPED_TRACE(c._Name);
    MeshPtr input = c._Make();
    QorListPtrQorNepFace named = Named(input.get(), c._Named);
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), c._Level, &named, nullptr));
    ASSERT_TRUE(op);
    op->SetPutAttributesOnVertices();
    Impl(op)->SetActivateVerif(1);
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    MeshPtr zone(op->GetResultMesh());
    ASSERT_TRUE(zone);
    EXPECT_EQ(c._Quads, zone->GetNbFaces());
    EXPECT_EQ("", qortest::CheckMesh(zone.get(), &c._Euler));

    WholePtr whole(QorTavCreateMeshFromSubdivisionOperator(input.get(), c._Level, nullptr));
    ASSERT_EQ(QorNepDiag::Success, whole->Run());
    MeshPtr refined(whole->GetResultMesh());
    std::set<Key> wholeQuads;
    for (QorNepFace* quad : qortest::Faces(refined.get())) wholeQuads.insert(KeyOf(quad));
    for (QorNepFace* quad : qortest::Faces(zone.get())) {
      ASSERT_EQ(4, quad->GetNbEdges());
      EXPECT_EQ(1u, wholeQuads.count(KeyOf(quad))) << "quad " << quad->GetTag();
    }

    for (QorNepVertex* vertex : qortest::Vertices(zone.get())) {
      QorTavAMFSAttribute* origin = OriginOf(vertex);
      ASSERT_TRUE(origin);
      EXPECT_EQ(c._Level, origin->GetLevel());
      const double* point = PointOfOrigin(*origin, c._Level);
      ASSERT_TRUE(point);
      EXPECT_TRUE(qorevaltest::SamePoint(point, QorMathPoint(vertex->GetCoordinates())));
    }

    // Each named face is there whole, in creation order of its cells.
    const QorRawCollint* inputTags = nullptr;
    Impl(op)->GetTagInputFacesList(inputTags);
    ASSERT_TRUE(inputTags);
    ASSERT_EQ(c._Quads, inputTags->Size());
    std::map<int, int> quadsPerFace;
    for (int q = 1; q <= inputTags->Size(); ++q) ++quadsPerFace[(*inputTags)[q]];
    const int n = 1 << c._Level;
    for (int position : c._Named) {
      const QorNepFace* face = qortest::Faces(input.get())[static_cast<std::size_t>(position)];
      EXPECT_EQ(face->IsQuad() ? n * n : 3 * (n / 2) * (n / 2), quadsPerFace[static_cast<int>(face->GetTag())]);
    }
  }
}

// What an origin records for each kind of cell, on the octahedron whose
// first triangle is named: the centre of the triangle as (0, 0) of son 3,
// a point of each of its three inner lines under the son grid it was
// sampled from, an edge point with its index, a vertex.
TEST(AdvancedMeshFromSubdivision, OriginsOfTriangleCentreLinesEdgesAndVertices) {
  MeshPtr input = qorevaltest::MakeOctahedron();
  QorListPtrQorNepFace named = Named(input.get(), {0});
  QorNepFace* triangle = named[1];
  const int level = 3, h = 4;
  AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), level, &named, nullptr));
  op->SetPutAttributesOnVertices();
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  MeshPtr zone(op->GetResultMesh());
  std::map<std::array<double, 3>, QorNepVertex*> byPosition;
  for (QorNepVertex* vertex : qortest::Vertices(zone.get())) {
    const double* p = vertex->GetCoordinates();
    byPosition[{p[0], p[1], p[2]}] = vertex;
  }
  auto at = [&](const double* iPoint) -> QorNepVertex* {
    auto found = byPosition.find({iPoint[0], iPoint[1], iPoint[2]});
    return found == byPosition.end() ? nullptr : found->second;
  };

  struct FaceCase {
    int _I, _J, _Daughter;  // where the point is sampled from
    int _RecordedI, _RecordedJ, _RecordedDaughter;
  };
  const FaceCase kFaceCases[] = {
      {h, h, 1, 0, 0, 3},  // the centre, seen from son 1
      {0, 0, 3, 0, 0, 3},  // the centre
      {h, 1, 1, h, 1, 1},  // the line from the middle of edge 1
      {0, 1, 2, h, 1, 1},  // the same point seen from son 2
      {1, h, 2, 1, h, 2},  // the line to the middle of edge 2
      {1, 0, 3, 1, h, 2},  // the same point seen from son 3
      {0, 3, 3, 0, 3, 3},  // the line to the middle of edge 3
      {1, h, 1, 0, 3, 3},  // the same point seen from son 1
      {1, 2, 1, 1, 2, 1},  {2, 1, 3, 2, 1, 3},
  };
  for (const FaceCase& c : kFaceCases) {
    QorNepVertex* vertex = at(triangle->GetPoint(c._I, c._J, level, c._Daughter));
    ASSERT_TRUE(vertex) << c._I << ", " << c._J << ", " << c._Daughter;
    QorTavAMFSAttribute* origin = OriginOf(vertex);
    ASSERT_TRUE(origin);
    int i = -1, j = -1, daughter = -1, k = -1;
    EXPECT_EQ(triangle, origin->GetParentFace(i, j, daughter));
    EXPECT_EQ(c._RecordedI, i);
    EXPECT_EQ(c._RecordedJ, j);
    EXPECT_EQ(c._RecordedDaughter, daughter);
    EXPECT_EQ(QorNepCell::FaceType, origin->GetParentCellType());
    EXPECT_EQ(nullptr, origin->GetParentVertex());
    EXPECT_EQ(nullptr, origin->GetParentEdge(k));
    EXPECT_EQ(0, k);
  }

  QorNepEdge* edge = triangle->GetEdge(2);
  for (int p = 1; p < 2 * h; ++p) {
    QorTavAMFSAttribute* origin = OriginOf(at(edge->GetPoint(p, level)));
    ASSERT_TRUE(origin);
    int k = -1, i = -1, j = -1, daughter = -1;
    EXPECT_EQ(edge, origin->GetParentEdge(k));
    EXPECT_EQ(p, k);
    EXPECT_EQ(QorNepCell::EdgeType, origin->GetParentCellType());
    EXPECT_EQ(nullptr, origin->GetParentFace(i, j, daughter));
    EXPECT_EQ(0, i + j + daughter);
    EXPECT_EQ(nullptr, origin->GetParentVertex());
  }
  QorNepVertex* corner = triangle->GetVertex(3);
  QorTavAMFSAttribute* origin = OriginOf(at(corner->GetPoint(level, 1)));
  ASSERT_TRUE(origin);
  EXPECT_EQ(corner, origin->GetParentVertex());
  EXPECT_EQ(QorNepCell::VertexType, origin->GetParentCellType());
  EXPECT_EQ(level, origin->GetLevel());
}

// The record on its own: low bytes of the level and daughter, copies, and no
// parent at all.
TEST(AdvancedMeshFromSubdivision, OriginRecordKeepsLowBytes) {
  MeshPtr mesh = qortest::MakeGrid(1, 1);
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  QorNepVertex* vertex = qortest::Vertices(mesh.get())[0];
  // Hung on a vertex so that its last Release destroys it.
  QorTavAMFSAttribute* record = new QorTavAMFSAttribute(face, 5, 6, 200, 258);
  ASSERT_EQ(QorNepDiag::Success, vertex->AddAttribute(record));
  EXPECT_EQ(-56, record->GetLevel());
  int i = 0, j = 0, daughter = 0;
  EXPECT_EQ(face, record->GetParentFace(i, j, daughter));
  EXPECT_EQ(5, i);
  EXPECT_EQ(6, j);
  EXPECT_EQ(2, daughter);
  QorTavAMFSAttribute* copy = new QorTavAMFSAttribute(*record);
  EXPECT_EQ(0, copy->GetRefCount());
  ASSERT_EQ(QorNepDiag::Success, qortest::Vertices(mesh.get())[1]->AddAttribute(copy));
  EXPECT_EQ(face, copy->GetParentFace(i, j, daughter));
  EXPECT_EQ(-56, copy->GetLevel());

  QorTavAMFSAttribute* orphan = new QorTavAMFSAttribute(static_cast<QorNepVertex*>(nullptr), 2);
  ASSERT_EQ(QorNepDiag::Success, qortest::Vertices(mesh.get())[2]->AddAttribute(orphan));
  EXPECT_EQ(0u, orphan->GetParentCellType());
  EXPECT_EQ(nullptr, orphan->GetParentVertex());
  int k = 7;
  EXPECT_EQ(nullptr, orphan->GetParentEdge(k));
  EXPECT_EQ(0, k);
}

// Without the options: no attributes, no details; with them, the details of
// the finer levels go to the zone's quads as in the whole-mesh refinement.
TEST(AdvancedMeshFromSubdivision, OptionsDecideAttributesAndDetails) {
  MeshPtr input = qortest::MakeGrid(3, 3);
  QorNepFace* centre = qortest::Faces(input.get())[4];
  const double fine[3] = {0.01, -0.02, 0.03};
  ASSERT_EQ(0, centre->SetDetail(3, 1, 2, fine, 0));  // level 2, inside cell (1, 0) of level 1
  QorListPtrQorNepFace named = Named(input.get(), {4});
  const int level = 1;
  for (int withDetails = 0; withDetails <= 1; ++withDetails) {
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), level, &named, nullptr));
    if (withDetails) op->SetAddDetailsInWorkingZone();
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    MeshPtr zone(op->GetResultMesh());
    int nbDetails = 0;
    for (QorNepFace* quad : qortest::Faces(zone.get()))
      for (int a = 0; a <= 2; ++a)
        for (int b = 0; b <= 2; ++b)
          if (const double* detail = quad->GetDetail(a, b, 1, 0)) {
            ++nbDetails;
            EXPECT_EQ(fine[2], detail[2]);
            // The quad of cell (1, 0): its vertex 1 is the input's point (1, 0).
            EXPECT_TRUE(qorevaltest::SamePoint(centre->GetPoint(1, 0, level, 0),
                                               QorMathPoint(quad->GetVertex(1)->GetCoordinates())));
            EXPECT_EQ(1, a);
            EXPECT_EQ(1, b);
          }
    EXPECT_EQ(withDetails, nbDetails);
    for (QorNepVertex* vertex : qortest::Vertices(zone.get())) EXPECT_EQ(nullptr, OriginOf(vertex));
    const QorRawCollint placeholder;
    const QorRawCollint* list = &placeholder;
    Impl(op)->GetTagInputFacesList(list);
    EXPECT_EQ(nullptr, list);
  }
}

// A face named twice is built once.
TEST(AdvancedMeshFromSubdivision, FaceNamedTwiceCountsOnce) {
  MeshPtr input = qortest::MakeGrid(5, 5);
  QorListPtrQorNepFace twice = Named(input.get(), {12, 12, 7, 12});
  QorListPtrQorNepFace once = Named(input.get(), {12, 7});
  int counts[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), 2, pass ? &once : &twice, nullptr));
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    MeshPtr zone(op->GetResultMesh());
    EXPECT_EQ("", qortest::CheckMesh(zone.get()));
    counts[pass] = zone->GetNbFaces();
  }
  EXPECT_EQ(8 * 12, counts[1]);
  EXPECT_EQ(counts[1], counts[0]);
}

// The connexity check: every zone face must have a zone face beside it.
TEST(AdvancedMeshFromSubdivision, ConnexityCheck) {
  // Two quads that share nothing.
  MeshPtr apart = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0},
                                      {5, 1, 0}},
                                     {{0, 1, 2, 3}, {4, 5, 6, 7}});
  QorListPtrQorNepFace both = Named(apart.get(), {0, 1});
  {
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(apart.get(), 2, &both, nullptr));
    op->SetCheckConnexity();
    qortest::TraceCapture traces;
    EXPECT_EQ(QorNepDiag::NotConnected, op->Run());
    const std::vector<QorNepFace*> faces = qortest::Faces(apart.get());
    const std::string diag = ToString(QorNepDiag::NotConnected);
    EXPECT_EQ("@@@@ Erreur de connexit\xE9: la face #" + std::to_string(faces[0]->GetTag()) +
                  " n'est pas dans la m\xEAme composante connexe\n"
                  "@@@@ Erreur de connexit\xE9: la face #" +
                  std::to_string(faces[1]->GetTag()) +
                  " n'est pas dans la m\xEAme composante connexe\n"
                  "@@@@ Erreur dans QorTavAdvancedMeshFromSubdivisionOperatorImpl::CheckWorkingZoneConnexity(), "
                  "Diag = " +
                  diag + "\n@@@ Erreur dans BuildWorkingZone(), Diag = " + diag + "\n",
              traces.Modeler());
    EXPECT_EQ(nullptr, op->GetResultMesh());
  }
  QorListPtrQorNepFace one = Named(apart.get(), {1});
  {
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(apart.get(), 2, &one, nullptr));
    op->SetCheckConnexity();
    EXPECT_EQ(QorNepDiag::Success, op->Run());
    MeshPtr zone(op->GetResultMesh());
    EXPECT_EQ(16, zone->GetNbFaces());
  }
  QorListPtrQorNepFace none;
  for (int check = 0; check <= 1; ++check) {
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(apart.get(), 2, &none, nullptr));
    if (check) op->SetCheckConnexity();
    EXPECT_EQ(check ? QorNepDiag::InvalidCount : QorNepDiag::Success, op->Run());
    if (!check) {
      MeshPtr zone(op->GetResultMesh());
      ASSERT_TRUE(zone);
      EXPECT_EQ(0, zone->GetNbFaces());
      EXPECT_EQ(0, zone->GetNbVertices());
    }
  }
  // Without the check, the zone of two pieces is refused by the check after
  // the run: the result would not be one connected mesh.
  AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(apart.get(), 2, &both, nullptr));
  EXPECT_EQ(QorNepDiag::NotConnected, op->Run());
}

// Bad input: the diagnostic, no result mesh, the input unchanged.
TEST(AdvancedMeshFromSubdivision, BadInputIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* _Name;
    int _Level;
    QorNepDiag _Expected;
    // Prepares the input and the named list.
    void (*_Prepare)(QorNepMesh* ioMesh, QorNepMesh* iOther, QorListPtrQorNepFace& oNamed);
  };
  static double sNan;
  sNan = nan;
  const Case kCases[] = {
      {"level 0", 0, QorNepDiag::InvalidLevel,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) { l.Append(qortest::Faces(m)[4]); }},
      {"level 13", 13, QorNepDiag::InvalidLevel,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) { l.Append(qortest::Faces(m)[4]); }},
      {"null face", 2, QorNepDiag::NullFace,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         l.Append(qortest::Faces(m)[4]);
         l.Append(nullptr);
       }},
      {"face of another mesh", 2, QorNepDiag::CellOfOtherMesh,
       [](QorNepMesh*, QorNepMesh* o, QorListPtrQorNepFace& l) { l.Append(qortest::Faces(o)[0]); }},
      {"removed face", 2, QorNepDiag::CellOfOtherMesh,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         QorNepFace* face = qortest::Faces(m)[8];
         l.Append(face);
         m->RemoveFace(face);
         m->Update();
       }},
      {"local cuts in the zone", 2, QorNepDiag::Failed,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         const double cut = 0.5;
         qortest::Faces(m)[1]->SetLocalCuts(1, &cut, 0, nullptr);
         l.Append(qortest::Faces(m)[4]);
       }},
      {"coordinate not a number", 2, QorNepDiag::Failed,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         const double p[3] = {sNan, 0.0, 0.0};
         qortest::Vertices(m)[0]->SetCoordinates(p);
         l.Append(qortest::Faces(m)[4]);
       }},
      {"weight not a number", 2, QorNepDiag::Failed,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         qortest::Vertices(m)[5]->SetWeight(sNan);
         l.Append(qortest::Faces(m)[4]);
       }},
      {"coordinate not a number beyond the zone", 2, QorNepDiag::Failed,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         // The band of the face below the named one reads level points
         // that the corner (0, 0) reaches through its face.
         const double p[3] = {sNan, 0.0, 0.0};
         qortest::Vertices(m)[0]->SetCoordinates(p);
         l.Append(qortest::Faces(m)[6]);
       }},
      {"face collapsed to a point", 2, QorNepDiag::DegenerateGeometry,
       [](QorNepMesh* m, QorNepMesh*, QorListPtrQorNepFace& l) {
         // Every vertex of the mesh on one point: so is every level point,
         // and the quads would have sides of length 0.
         for (QorNepVertex* vertex : qortest::Vertices(m)) {
           const double p[3] = {0.5, 0.5, 0.0};
           vertex->SetCoordinates(p);
         }
         l.Append(qortest::Faces(m)[4]);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Name);
    MeshPtr input = qortest::MakeGrid(3, 3);
    MeshPtr other = qortest::MakeGrid(1, 1);
    QorListPtrQorNepFace named;
    c._Prepare(input.get(), other.get(), named);
    const int faces = input->GetNbFaces(), edges = input->GetNbEdges(), vertices = input->GetNbVertices();
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), c._Level, &named, nullptr));
    ASSERT_TRUE(op);
    qortest::TraceCapture traces;
    EXPECT_EQ(c._Expected, op->Run());
    EXPECT_EQ(nullptr, op->GetResultMesh());
    EXPECT_EQ(faces, input->GetNbFaces());
    EXPECT_EQ(edges, input->GetNbEdges());
    EXPECT_EQ(vertices, input->GetNbVertices());
  }

  // A pentagon in the zone: the construction has no grid for it.
  MeshPtr prism = qortest::MakeMixedPrism();
  QorListPtrQorNepFace side = Named(prism.get(), {1});
  AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(prism.get(), 2, &side, nullptr));
  qortest::TraceCapture traces;
  EXPECT_EQ(QorNepDiag::UnsupportedFaceType, op->Run());
  EXPECT_EQ("@@@ Erreur dans BuildWorkingZone(), Diag = " + std::string(ToString(QorNepDiag::UnsupportedFaceType)) +
                "\n",
            traces.Modeler());

  // No mesh, no list.
  QorListPtrQorNepFace list;
  EXPECT_EQ(nullptr, QorTavCreateAdvancedMeshFromSubdivisionOperator(nullptr, 2, &list, nullptr));
  MeshPtr grid = qortest::MakeGrid(2, 2);
  AdvancedPtr noList(QorTavCreateAdvancedMeshFromSubdivisionOperator(grid.get(), 2, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::NullList, noList->Run());
}

// Control edges of length 0 inside the zone: the refined surface still has
// distinct level points there, and the result is a sound mesh of the same
// shape.
TEST(AdvancedMeshFromSubdivision, ZeroLengthControlEdgesStillRefine) {
  MeshPtr input = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> v = qortest::Vertices(input.get());
  v[5]->SetCoordinates(v[6]->GetCoordinates());
  v[9]->SetCoordinates(v[10]->GetCoordinates());
  QorListPtrQorNepFace named = Named(input.get(), {4});
  AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), 2, &named, nullptr));
  op->SetPutAttributesOnVertices();
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  MeshPtr zone(op->GetResultMesh());
  const int euler = 1;
  EXPECT_EQ("", qortest::CheckMesh(zone.get(), &euler));
  EXPECT_EQ(64, zone->GetNbFaces());
  for (QorNepVertex* vertex : qortest::Vertices(zone.get()))
    EXPECT_TRUE(qorevaltest::SamePoint(PointOfOrigin(*OriginOf(vertex), 2), QorMathPoint(vertex->GetCoordinates())));
}

// The new mesh becomes the mesh of the caller's mesh-editing object; a copy
// of the operator shares it with a reference of its own.
TEST(AdvancedMeshFromSubdivision, ResultMeshAndCopies) {
  MeshPtr input = qortest::MakeGrid(3, 3);
  QorListPtrQorNepFace named = Named(input.get(), {4});
  QorTavMeshTopoModifOperator* topoModif = QorTavCreateMeshTopoModifOperator(input.get());
  {
    AdvancedPtr op(QorTavCreateAdvancedMeshFromSubdivisionOperator(input.get(), 2, &named, topoModif));
    Impl(op)->SetActivateVerif(1);
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    MeshPtr zone(op->GetResultMesh());
    EXPECT_EQ(zone.get(), topoModif->GetMesh());
    std::unique_ptr<QorTavAdvancedMeshFromSubdivisionOperatorImpl> copy(
        new QorTavAdvancedMeshFromSubdivisionOperatorImpl(*Impl(op)));
    EXPECT_EQ(QorNepDiag::AlreadyRun, op->Run());
    EXPECT_EQ(64, zone->GetNbFaces());
    op.reset();
    MeshPtr shared(copy->GetResultMesh());
    EXPECT_EQ(zone.get(), shared.get());
    const QorRawCollint* tags = nullptr;
    copy->GetTagSubFacesList(tags);
    ASSERT_TRUE(tags);
    EXPECT_EQ(64, tags->Size());
    topoModif->SetMesh(input.get());
  }
  topoModif->Release();
}

}  // namespace
