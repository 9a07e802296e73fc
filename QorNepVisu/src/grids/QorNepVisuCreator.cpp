// The creator's settings and the common answer of the operations a creator
// does not implement.
#include "QorNepVisuCreator.h"

#include "QorWekOutput.h"

namespace {

// Settings are only stored here and take effect when a derived creator's Run or GetData next reads
// them, so the setters may come in any order before that call.
const char kNotImplemented[] = "PAS d'implementation.\n";
// Levels whose grids the setters accept.
const int kHighestLevel = 16;

int NotImplemented() {
  QorWekOutput::GetOut() << kNotImplemented;
  return 1;
}

}  // namespace

// A null mesh is accepted here; Run and GetData then fail until SetNepMesh supplies one. Both
// tolerances stay 0.0 until a derived creator's setter stores a value.
QorNepVisuCreator::QorNepVisuCreator(QorNepMesh* iMesh)
    : _Mesh(iMesh),
      _AngularTol(0.0),
      _SagTol(0.0),
      _Level(0),
      _LevelMax(0),
      _AddEdges(1),
      _MaskPt(0),
      _AddConnectivity(1),
      _MonoResMode(0),
      _ConeNormalMode(1) {}

QorNepVisuCreator::~QorNepVisuCreator() { _Mesh = nullptr; }

int QorNepVisuCreator::SetAngularTol(double) { return NotImplemented(); }
int QorNepVisuCreator::SetTol(double) { return NotImplemented(); }
int QorNepVisuCreator::SetFactorTol(double) { return NotImplemented(); }
int QorNepVisuCreator::Run(QorNepVisuStore*) { return NotImplemented(); }

// Leaves every output argument untouched, so after this answer the caller must neither read nor
// free them.
int QorNepVisuCreator::GetData(QorNepFace*, float*&, int&, float*&, int&, int*&, int&, int*&, int&, int*&, int*&,
                               int&, int*&) {
  return NotImplemented();
}

// A refused null keeps the previous mesh in place.
int QorNepVisuCreator::SetNepMesh(QorNepMesh* iMesh) {
  if (!iMesh) return 1;
  _Mesh = iMesh;
  return 0;
}

int QorNepVisuCreator::SetLevel(int iLevel) {
  if (iLevel < 0 || iLevel > kHighestLevel) return 1;
  _Level = iLevel;
  return 0;
}

// Accepts 15 and 16, yet the mono-resolution GetData refuses levels above 14, where a quad's float
// count 3(2^L + 1)^2 would overflow an int.
int QorNepVisuCreator::SetLevelMax(int iLevel) {
  if (iLevel < 0 || iLevel > kHighestLevel) return 1;
  _LevelMax = iLevel;
  return 0;
}

int QorNepVisuCreator::SetMaskPt(unsigned char iMaskPt) {
  _MaskPt = iMaskPt;
  return 0;
}

int QorNepVisuCreator::AddEdges(unsigned char iAddEdges) {
  _AddEdges = iAddEdges;
  return 0;
}

int QorNepVisuCreator::AddConnectivity(unsigned char iAddConnectivity) {
  _AddConnectivity = iAddConnectivity;
  return 0;
}

// With equal levels everywhere, Run skips balancing and transition flags.
int QorNepVisuCreator::SetMonoResMode() {
  _MonoResMode = 1;
  return 0;
}

int QorNepVisuCreator::SetMultiResMode() {
  _MonoResMode = 0;
  return 0;
}

int QorNepVisuCreator::SetTesselationConeNormal() {
  _ConeNormalMode = 1;
  return 0;
}

// Has no effect while _MonoResMode is 1, which ChooseLevels tests first.
int QorNepVisuCreator::SetTesselationSag() {
  _ConeNormalMode = 0;
  return 0;
}
