// The creator's settings, copies and "not implemented" answers, and the
// store's default bodies with the forwarding of the StoreFace that carries
// the details byte.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "QorNepMesh.h"
#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;
using qortest::TraceCapture;

namespace {

const std::string kNotImplementedLine = "PAS d'implementation.\n";

// The line repeated n times.
std::string NotImplementedLines(int iCount) {
  std::string lines;
  for (int i = 0; i < iCount; ++i) lines += kNotImplementedLine;
  return lines;
}

// A creator whose settings can be read back.
class CreatorProbe : public QorNepVisuCreator {
public:
  using QorNepVisuCreator::QorNepVisuCreator;
  QorNepMesh* Mesh() const { return _Mesh; }
  double AngularTol() const { return _AngularTol; }
  double SagTol() const { return _SagTol; }
  int Level() const { return _Level; }
  int LevelMax() const { return _LevelMax; }
  unsigned char AddEdgesFlag() const { return _AddEdges; }
  unsigned char MaskPt() const { return _MaskPt; }
  unsigned char AddConnectivityFlag() const { return _AddConnectivity; }
  unsigned char MonoResMode() const { return _MonoResMode; }
  unsigned char ConeNormalMode() const { return _ConeNormalMode; }
  // The tolerances have no public setter on the base.
  void SetTolerances(double iAngular, double iSag) {
    _AngularTol = iAngular;
    _SagTol = iSag;
  }
};

void ExpectSameSettings(const CreatorProbe& iExpected, const CreatorProbe& iActual) {
  EXPECT_EQ(iExpected.Mesh(), iActual.Mesh());
  EXPECT_EQ(iExpected.AngularTol(), iActual.AngularTol());
  EXPECT_EQ(iExpected.SagTol(), iActual.SagTol());
  EXPECT_EQ(iExpected.Level(), iActual.Level());
  EXPECT_EQ(iExpected.LevelMax(), iActual.LevelMax());
  EXPECT_EQ(iExpected.AddEdgesFlag(), iActual.AddEdgesFlag());
  EXPECT_EQ(iExpected.MaskPt(), iActual.MaskPt());
  EXPECT_EQ(iExpected.AddConnectivityFlag(), iActual.AddConnectivityFlag());
  EXPECT_EQ(iExpected.MonoResMode(), iActual.MonoResMode());
  EXPECT_EQ(iExpected.ConeNormalMode(), iActual.ConeNormalMode());
}

TEST(VisuCreator, NewCreatorHoldsTheDefaultSettings) {
  MeshPtr mesh = qortest::MakeCube();
  const CreatorProbe none;
  const CreatorProbe withMesh(mesh.get());
  for (const CreatorProbe* creator : {&none, &withMesh}) {
    EXPECT_EQ(0.0, creator->AngularTol());
    EXPECT_EQ(0.0, creator->SagTol());
    EXPECT_EQ(0, creator->Level());
    EXPECT_EQ(0, creator->LevelMax());
    EXPECT_EQ(1, creator->AddEdgesFlag());
    EXPECT_EQ(0, creator->MaskPt());
    EXPECT_EQ(1, creator->AddConnectivityFlag());
    EXPECT_EQ(0, creator->MonoResMode());
    EXPECT_EQ(1, creator->ConeNormalMode());
  }
  EXPECT_EQ(nullptr, none.Mesh());
  EXPECT_EQ(mesh.get(), withMesh.Mesh());
}

// Both level setters accept 0..16 and refuse anything else, keeping the
// former value.
TEST(VisuCreator, LevelSettersAcceptZeroToSixteen) {
  struct Case {
    int _Level;
    int _Expected;  // 0 accepted, 1 refused
  };
  const Case cases[] = {{0, 0}, {1, 0}, {15, 0}, {16, 0}, {-1, 1}, {17, 1}, {INT_MIN, 1}, {INT_MAX, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Level);
    CreatorProbe creator;
    ASSERT_EQ(0, creator.SetLevel(7));
    ASSERT_EQ(0, creator.SetLevelMax(5));
    TraceCapture traces;
    EXPECT_EQ(c._Expected, creator.SetLevel(c._Level));
    EXPECT_EQ(c._Expected == 0 ? c._Level : 7, creator.Level());
    EXPECT_EQ(5, creator.LevelMax());
    EXPECT_EQ(c._Expected, creator.SetLevelMax(c._Level));
    EXPECT_EQ(c._Expected == 0 ? c._Level : 5, creator.LevelMax());
    EXPECT_EQ("", traces.Modeler());
  }
}

TEST(VisuCreator, NullMeshIsRefusedAndTheFormerMeshKept) {
  MeshPtr cube = qortest::MakeCube();
  MeshPtr grid = qortest::MakeGrid(2, 2);
  CreatorProbe creator(cube.get());
  EXPECT_EQ(1, creator.SetNepMesh(nullptr));
  EXPECT_EQ(cube.get(), creator.Mesh());
  EXPECT_EQ(0, creator.SetNepMesh(grid.get()));
  EXPECT_EQ(grid.get(), creator.Mesh());
  EXPECT_EQ(1, creator.SetNepMesh(nullptr));
  EXPECT_EQ(grid.get(), creator.Mesh());

  CreatorProbe empty;
  EXPECT_EQ(1, empty.SetNepMesh(nullptr));
  EXPECT_EQ(nullptr, empty.Mesh());
}

TEST(VisuCreator, FlagSettersStoreAndAnswerZero) {
  CreatorProbe creator;
  EXPECT_EQ(0, creator.SetMaskPt(1));
  EXPECT_EQ(1, creator.MaskPt());
  EXPECT_EQ(0, creator.AddEdges(0));
  EXPECT_EQ(0, creator.AddEdgesFlag());
  EXPECT_EQ(0, creator.AddConnectivity(0));
  EXPECT_EQ(0, creator.AddConnectivityFlag());
  EXPECT_EQ(0, creator.SetMonoResMode());
  EXPECT_EQ(1, creator.MonoResMode());
  EXPECT_EQ(0, creator.SetMultiResMode());
  EXPECT_EQ(0, creator.MonoResMode());
  EXPECT_EQ(0, creator.SetTesselationSag());
  EXPECT_EQ(0, creator.ConeNormalMode());
  EXPECT_EQ(0, creator.SetTesselationConeNormal());
  EXPECT_EQ(1, creator.ConeNormalMode());
  // The bytes are stored as given, not reduced to 0 or 1.
  EXPECT_EQ(0, creator.SetMaskPt(7));
  EXPECT_EQ(7, creator.MaskPt());
}

// A copy takes every setting and shares the mesh pointer; the mesh is not
// reference counted, so deleting creators and copies leaves its one
// reference to the test (a stray AddRef or Release shows under the leak and
// address checks).
TEST(VisuCreator, CopyTakesEverySettingAndSharesTheMesh) {
  MeshPtr cube = qortest::MakeCube();
  MeshPtr grid = qortest::MakeGrid(1, 1);
  auto source = std::make_unique<CreatorProbe>(cube.get());
  source->SetTolerances(12.5, 0.25);
  source->SetLevel(3);
  source->SetLevelMax(9);
  source->AddEdges(0);
  source->SetMaskPt(1);
  source->AddConnectivity(0);
  source->SetMonoResMode();
  source->SetTesselationSag();

  auto copy = std::make_unique<CreatorProbe>(*source);
  ExpectSameSettings(*source, *copy);

  auto assigned = std::make_unique<CreatorProbe>(grid.get());
  *assigned = *source;
  ExpectSameSettings(*source, *assigned);
  EXPECT_EQ(cube.get(), assigned->Mesh());

  // The copies are independent of their source afterwards.
  ASSERT_EQ(0, copy->SetLevel(1));
  EXPECT_EQ(3, source->Level());

  source.reset();
  copy.reset();
  assigned.reset();
  EXPECT_EQ(6, cube->GetNbFaces());
  EXPECT_EQ(1, grid->GetNbFaces());
}

// The base creator implements none of its virtual operations: each answers
// 1 after one trace line and leaves its arguments alone.
TEST(VisuCreator, BaseOperationsAreNotImplemented) {
  MeshPtr cube = qortest::MakeCube();
  QorNepVisuCreator creator(cube.get());
  QorNepVisuStore store;
  TraceCapture traces;
  EXPECT_EQ(1, creator.SetAngularTol(10.0));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  traces.Clear();
  EXPECT_EQ(1, creator.SetTol(0.1));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  traces.Clear();
  EXPECT_EQ(1, creator.SetFactorTol(2.0));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  traces.Clear();
  EXPECT_EQ(1, creator.Run(&store));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  traces.Clear();

  float floats[1] = {0.0f};
  int ints[1] = {0};
  float* points = floats;
  float* normals = floats;
  int *triangles = ints, *strips = ints, *stripLengths = ints, *fans = ints, *fanLengths = ints;
  int nbPoints = 11, nbNormals = 12, nbTriangles = 13, nbStrips = 14, nbFans = 15;
  EXPECT_EQ(1, creator.GetData(nullptr, points, nbPoints, normals, nbNormals, triangles, nbTriangles, strips,
                               nbStrips, stripLengths, fans, nbFans, fanLengths));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  EXPECT_EQ(floats, points);
  EXPECT_EQ(floats, normals);
  for (int* output : {triangles, strips, stripLengths, fans, fanLengths}) EXPECT_EQ(ints, output);
  EXPECT_EQ(11, nbPoints);
  EXPECT_EQ(12, nbNormals);
  EXPECT_EQ(13, nbTriangles);
  EXPECT_EQ(14, nbStrips);
  EXPECT_EQ(15, nbFans);
  EXPECT_EQ("", traces.Kernel());
}

// The mono-resolution creator implements GetData only.
TEST(VisuCreator, MonoResolutionCreatorImplementsOnlyGetData) {
  MeshPtr cube = qortest::MakeCube();
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMonoResRep(cube.get()));
  ASSERT_TRUE(creator);
  QorNepVisuStore store;
  TraceCapture traces;
  EXPECT_EQ(1, creator->SetAngularTol(10.0));
  EXPECT_EQ(1, creator->SetTol(0.1));
  EXPECT_EQ(1, creator->SetFactorTol(2.0));
  EXPECT_EQ(1, creator->Run(&store));
  EXPECT_EQ(NotImplementedLines(4), traces.Modeler());
}

// The multi-resolution creator implements the tolerances and Run; the
// factor tolerance and GetData keep the base's answer.
TEST(VisuCreator, MultiResolutionCreatorLeavesFactorTolAndGetData) {
  MeshPtr cube = qortest::MakeCube();
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(cube.get()));
  ASSERT_TRUE(creator);
  TraceCapture traces;
  EXPECT_EQ(0, creator->SetAngularTol(10.0));
  EXPECT_EQ(0, creator->SetTol(0.1));
  EXPECT_EQ("", traces.Modeler());
  EXPECT_EQ(1, creator->SetFactorTol(2.0));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  traces.Clear();
  float* points = nullptr;
  float* normals = nullptr;
  int *triangles = nullptr, *strips = nullptr, *stripLengths = nullptr, *fans = nullptr, *fanLengths = nullptr;
  int nbPoints = 0, nbNormals = 0, nbTriangles = 0, nbStrips = 0, nbFans = 0;
  EXPECT_EQ(1, creator->GetData(qortest::Faces(cube.get())[0], points, nbPoints, normals, nbNormals, triangles,
                                nbTriangles, strips, nbStrips, stripLengths, fans, nbFans, fanLengths));
  EXPECT_EQ(kNotImplementedLine, traces.Modeler());
  EXPECT_EQ(nullptr, points);
  EXPECT_EQ(nullptr, triangles);
}

// The factory does not look at the mesh: a creator on no mesh is made, and
// only its work refuses.
TEST(VisuCreator, FactoryAcceptsNoMesh) {
  std::unique_ptr<QorNepVisuCreator> monoRes(QorCreateVisuMonoResRep(nullptr));
  EXPECT_TRUE(monoRes);
  std::unique_ptr<QorNepVisuCreator> multiRes(QorCreateVisuMultiResRep(nullptr));
  EXPECT_TRUE(multiRes);
}

// The store's defaults: one trace line per call, 1 (0 for DoYouNeed); the
// form with the details byte reaches the flagless default exactly once.
TEST(VisuStore, DefaultBodiesTraceAndRefuse) {
  QorNepVisuStore store;
  float points[3] = {1.0f, 2.0f, 3.0f};
  int indices[3] = {0, 3, 6};
  char name[] = "out.stl";
  struct Call {
    const char* _Name;
    int _Expected;
    int (*_Run)(QorNepVisuStore&, float*, int*, char*);
  };
  const Call calls[] = {
      {"SetSTLFileName", 1, [](QorNepVisuStore& s, float*, int*, char* n) { return s.SetSTLFileName(n); }},
      {"DoYouNeed", 0, [](QorNepVisuStore& s, float*, int*, char*) { return int(s.DoYouNeed(1)); }},
      {"StoreEdge", 1, [](QorNepVisuStore& s, float*, int* i, char*) { return s.StoreEdge(1, 1, 3, 1, 0, i, 999); }},
      {"StoreFace with details byte", 1,
       [](QorNepVisuStore& s, float* p, int* i, char*) {
         return s.StoreFace(1, 1, p, 3, p, 3, i, 1, nullptr, 0, nullptr, nullptr, 0, nullptr, 4, 1);
       }},
      {"StoreFace", 1,
       [](QorNepVisuStore& s, float* p, int* i, char*) {
         return s.StoreFace(1, 1, p, 3, p, 3, i, 1, nullptr, 0, nullptr, nullptr, 0, nullptr, 4);
       }},
      {"CloseSTLFile", 1, [](QorNepVisuStore& s, float*, int*, char*) { return s.CloseSTLFile(); }},
      {"ComputeParamStatisticOfFace", 1,
       [](QorNepVisuStore& s, float*, int* i, char*) {
         return s.ComputeParamStatisticOfFace(1, i, 3, i, 3, i, i, 3, i);
       }},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call._Name);
    TraceCapture traces;
    EXPECT_EQ(call._Expected, call._Run(store, points, indices, name));
    EXPECT_EQ(kNotImplementedLine, traces.Modeler());
    EXPECT_EQ("", traces.Kernel());
  }
  EXPECT_EQ(1.0f, points[0]);
  EXPECT_EQ(3, indices[1]);
}

// A store that overrides only the flagless StoreFace: the other form hands
// it its first fifteen arguments unchanged and returns its answer.
class FlaglessStore : public QorNepVisuStore {
public:
  using QorNepVisuStore::StoreFace;

  struct Received {
    int _FaceNumber;
    unsigned char _Flag;
    float* _Points;
    int _NbPoints;
    float* _Normals;
    int _NbNormals;
    int* _Triangles;
    int _NbTriangles;
    int* _Strips;
    int _NbStrips;
    int* _StripLengths;
    int* _Fans;
    int _NbFans;
    int* _FanLengths;
    int _NbEdges;
  };

  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                int* iFans, int iNbFans, int* iFanLengths, int iNbEdges) override {
    _Calls.push_back({iFaceNumber, iFlag, iPoints, iNbPoints, iNormals, iNbNormals, iTriangles, iNbTriangles, iStrips,
                      iNbStrips, iStripLengths, iFans, iNbFans, iFanLengths, iNbEdges});
    return _Answer;
  }

  std::vector<Received> _Calls;
  int _Answer = 0;
};

TEST(VisuStore, DetailsByteFormForwardsToTheFlaglessForm) {
  FlaglessStore store;
  store._Answer = 7;
  float points[6] = {}, normals[6] = {};
  int triangles[3] = {}, strips[4] = {}, stripLengths[1] = {4}, fans[5] = {}, fanLengths[1] = {5};
  QorNepVisuStore& base = store;
  TraceCapture traces;
  for (unsigned char hasDetails : {0, 1}) {
    EXPECT_EQ(7, base.StoreFace(42, 3, points, 6, normals, 5, triangles, 1, strips, 1, stripLengths, fans, 2,
                                fanLengths, 4, hasDetails));
  }
  EXPECT_EQ("", traces.Modeler());
  ASSERT_EQ(2u, store._Calls.size());
  for (const FlaglessStore::Received& r : store._Calls) {
    EXPECT_EQ(42, r._FaceNumber);
    EXPECT_EQ(3, r._Flag);
    EXPECT_EQ(points, r._Points);
    EXPECT_EQ(6, r._NbPoints);
    EXPECT_EQ(normals, r._Normals);
    EXPECT_EQ(5, r._NbNormals);
    EXPECT_EQ(triangles, r._Triangles);
    EXPECT_EQ(1, r._NbTriangles);
    EXPECT_EQ(strips, r._Strips);
    EXPECT_EQ(1, r._NbStrips);
    EXPECT_EQ(stripLengths, r._StripLengths);
    EXPECT_EQ(fans, r._Fans);
    EXPECT_EQ(2, r._NbFans);
    EXPECT_EQ(fanLengths, r._FanLengths);
    EXPECT_EQ(4, r._NbEdges);
  }
}

// The cube at level 0 in the multi-resolution creator's mono-resolution
// mode: six faces of four points and two triangles, and twelve edges.
std::unique_ptr<QorNepVisuCreator> CubeAtLevelZero(QorNepMesh* iCube) {
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(iCube));
  EXPECT_TRUE(creator);
  if (creator) {
    EXPECT_EQ(0, creator->SetMonoResMode());
    EXPECT_EQ(0, creator->SetLevel(0));
  }
  return creator;
}

// The creator calls the form with the details byte; a store that overrides
// only the flagless form gets every face through the default's forwarding.
// Its edges reach the default StoreEdge, one trace line each, and the
// creator goes on.
TEST(VisuStore, FlaglessStoreReceivesTheMultiResolutionFaces) {
  MeshPtr cube = qortest::MakeCube();
  std::unique_ptr<QorNepVisuCreator> creator = CubeAtLevelZero(cube.get());
  ASSERT_TRUE(creator);
  FlaglessStore store;
  store._Answer = 1;  // ignored by the creator
  TraceCapture traces;
  EXPECT_EQ(0, creator->Run(&store));
  EXPECT_EQ(NotImplementedLines(12), traces.Modeler());
  ASSERT_EQ(6u, store._Calls.size());
  for (std::size_t i = 0; i < store._Calls.size(); ++i) {
    const FlaglessStore::Received& r = store._Calls[i];
    EXPECT_EQ(static_cast<int>(i) + 1, r._FaceNumber);
    EXPECT_EQ(1, r._Flag);
    EXPECT_EQ(12, r._NbPoints);
    EXPECT_EQ(12, r._NbNormals);
    EXPECT_EQ(2, r._NbTriangles);
    EXPECT_EQ(0, r._NbStrips);
    EXPECT_EQ(0, r._NbFans);
    EXPECT_EQ(4, r._NbEdges);
  }
}

// A store that overrides nothing answers every face and every edge with a
// trace line and 1; the creator stores them all and succeeds.
TEST(VisuStore, BareStoreTracesEveryFaceAndEdge) {
  MeshPtr cube = qortest::MakeCube();
  std::unique_ptr<QorNepVisuCreator> creator = CubeAtLevelZero(cube.get());
  ASSERT_TRUE(creator);
  QorNepVisuStore store;
  TraceCapture traces;
  EXPECT_EQ(0, creator->Run(&store));
  EXPECT_EQ(NotImplementedLines(6 + 12), traces.Modeler());
}

}  // namespace
