// Twist analysis of a mesh's limit surface: settings, the run, the results,
// the face boxes and the offset check. The sampling passes are in
// QorTavTwistAnalysisPasses.cpp.
#include "QorTavTwistAnalysis.h"

#include <cmath>
#include <new>

#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavMultiEvaluator.h"
#include "QorTolerance.h"
#include "framework/QorTavNoThrow.h"

namespace {

// Level of the face boxes until SetAutoCurvatureThreshold gives another one.
const int kDefaultBoxLevel = 2;

// Level 0 is refused because the passes give a triangle half of 1 << level steps a side, which
// would be 0 there.
bool IsValidLevel(int iLevel) { return iLevel >= 1 && iLevel <= QorNepMaxSubdivisionLevel; }

}  // namespace

// Nothing is validated here: a bad level is reported by Run through CheckSettings, and a null mesh
// leaves a count of 0, which Run answers with InvalidCount. The tolerance is kept by address, so
// it must outlive the analysis.
QorTavTwistAnalysis::QorTavTwistAnalysis(const QorTolerance& iTolerance, QorNepMesh* iMesh, int iLevel)
    : _BoxCache(nullptr),
      _BoxCacheSize(0),
      _BoxCacheFaces(nullptr),
      _Mesh(iMesh),
      _Level(iLevel),
      _BoxLevel(kDefaultBoxLevel),
      _EdgesLevel(iLevel),
      _Tolerance(&iTolerance),
      _CurvatureThreshold(0.0),
      _AutoCurvatureValue(0.0),
      _Faces(nullptr),
      _NbFaces(0),
      _MaxCurvature(0.0),
      _Command(),
      _Evaluator(nullptr),
      _Diag(QorNepDiag::Success),
      _OffsetType(QorTavMaxOffsetType::Both),
      _PositiveThreshold(0.0),
      _NegativeThreshold(0.0),
      _PositiveFlag(QorTavThresholdType::NotComputed),
      _NegativeFlag(QorTavThresholdType::NotComputed),
      _UseCurvatureThreshold(0),
      _EvaluateCurvatures(0),
      _UseAutoThreshold(0),
      _ProceedOnlyThoseFaces(0) {
  _Evaluator = QorTavCreateMultiEvaluator(_Command);
  if (_Mesh) {
    _Faces = _Mesh->GetFaces();
    _NbFaces = _Faces ? _Faces->Size() : 0;
  }
}

// The copy shares the mesh, the face list and the tolerance, but makes its own evaluator and box
// cache: the destructor deletes both, so sharing them would free them twice.
QorTavTwistAnalysis::QorTavTwistAnalysis(const QorTavTwistAnalysis& iOther)
    : _BoxCache(nullptr),
      _BoxCacheSize(0),
      _BoxCacheFaces(nullptr),
      _Mesh(iOther._Mesh),
      _Level(iOther._Level),
      _BoxLevel(iOther._BoxLevel),
      _EdgesLevel(iOther._EdgesLevel),
      _Tolerance(iOther._Tolerance),
      _CurvatureThreshold(iOther._CurvatureThreshold),
      _AutoCurvatureValue(iOther._AutoCurvatureValue),
      _Faces(iOther._Faces),
      _NbFaces(iOther._NbFaces),
      _TipsLocations(iOther._TipsLocations),
      _TwistLocations(iOther._TwistLocations),
      _MaxCurvature(iOther._MaxCurvature),
      _MaxCurvatureLocation(iOther._MaxCurvatureLocation),
      _Command(iOther._Command),
      _Evaluator(nullptr),
      _Diag(iOther._Diag),
      _OffsetType(iOther._OffsetType),
      _PositiveThreshold(iOther._PositiveThreshold),
      _NegativeThreshold(iOther._NegativeThreshold),
      _PositiveFlag(iOther._PositiveFlag),
      _NegativeFlag(iOther._NegativeFlag),
      _UseCurvatureThreshold(iOther._UseCurvatureThreshold),
      _EvaluateCurvatures(iOther._EvaluateCurvatures),
      _UseAutoThreshold(iOther._UseAutoThreshold),
      _ProceedOnlyThoseFaces(iOther._ProceedOnlyThoseFaces) {
  _Evaluator = QorTavCreateMultiEvaluator(_Command);
  // The kernel's lists grow through the standard library: a copy that
  // cannot get its memory says so.
  try {
    _TwistedFaces = iOther._TwistedFaces;
  } catch (...) {
    _TwistedFaces.RemoveAll(1);
    _Diag = QorNepDiag::NullObject;
  }
  // The two location lists were copied in the initialisers above, so a size that differs from the
  // source is the sign that memory ran out there.
  if (_TipsLocations.Size() != iOther._TipsLocations.Size() ||
      _TwistLocations.Size() != iOther._TwistLocations.Size())
    _Diag = QorNepDiag::NullObject;
  // Failing to copy the cache is no error: it stays null with a size of 0, and GetBox builds it
  // again on demand.
  if (iOther._BoxCache) {
    _BoxCache = new (std::nothrow) QorMathBox[static_cast<std::size_t>(iOther._BoxCacheSize)];
    if (_BoxCache) {
      for (int b = 0; b < iOther._BoxCacheSize; ++b) _BoxCache[b] = iOther._BoxCache[b];
      _BoxCacheSize = iOther._BoxCacheSize;
      _BoxCacheFaces = iOther._BoxCacheFaces;
    }
  }
}

// Only the evaluator and the box cache are owned. The face list, the mesh and the tolerance are
// left to their owners.
QorTavTwistAnalysis::~QorTavTwistAnalysis() {
  delete _Evaluator;
  delete[] _BoxCache;
  _Evaluator = nullptr;
  _BoxCache = nullptr;
  _Faces = nullptr;
  _Mesh = nullptr;
}

void QorTavTwistAnalysis::SetCurvatureThreshold(double iValue) {
  _CurvatureThreshold = iValue;
  _UseCurvatureThreshold = 1;
  _EvaluateCurvatures = 1;
}

// The value is not a curvature limit by itself: AutoThresholdOf divides it by the diagonal of each
// face's box. Changing it alone keeps the cached boxes, which depend on the level only.
void QorTavTwistAnalysis::SetAutoCurvatureThreshold(double iValue, int iLevel) {
  _AutoCurvatureValue = iValue;
  if (iLevel != _BoxLevel) {
    // Boxes of another level are other boxes.
    delete[] _BoxCache;
    _BoxCache = nullptr;
    _BoxCacheSize = 0;
    _BoxCacheFaces = nullptr;
  }
  _BoxLevel = iLevel;
  _EvaluateCurvatures = 1;
  _UseAutoThreshold = 1;
}

// Read only by the edge pass, so it has no effect once SetProceedOnlyThoseFaces was called.
void QorTavTwistAnalysis::SetDiscretizationLevelForEdges(int iLevel) { _EdgesLevel = iLevel; }

void QorTavTwistAnalysis::SetOffsetType(QorTavMaxOffsetType iType) {
  _OffsetType = iType;
  _UseCurvatureThreshold = 1;
}

// The list is neither copied nor owned, so it must live as long as the analysis uses it. The
// restriction also changes the sampling: the inner pass then takes in the borders of each face,
// and the edge pass is skipped. A null list counts as empty.
void QorTavTwistAnalysis::SetProceedOnlyThoseFaces(QorListPtrQorNepFace* iFaces) {
  _ProceedOnlyThoseFaces = 1;
  _Faces = iFaces;
  _NbFaces = iFaces ? iFaces->Size() : 0;
}

void QorTavTwistAnalysis::SetRecordMaxCurvature() { _EvaluateCurvatures = 1; }

void QorTavTwistAnalysis::GetTwistLocations(QorListValQorTavEvalLocation& oLocations) const {
  oLocations = _TwistLocations;
}

void QorTavTwistAnalysis::GetTipsLocations(QorListValQorTavEvalLocation& oLocations) const {
  oLocations = _TipsLocations;
}

// When memory runs out the caller gets an empty list rather than a partial one.
void QorTavTwistAnalysis::GetTwistedFaces(QorListPtrQorNepFace& oFaces) const {
  try {
    oFaces = _TwistedFaces;
  } catch (...) {
    oFaces.RemoveAll();
  }
}

QorTavEvalLocation QorTavTwistAnalysis::GetMaxCurvature(double& oValue) const {
  oValue = _MaxCurvature;
  return _MaxCurvatureLocation;
}

// The list is held by pointer and its owner can change its length between calls, so Run and GetBox
// call this before they rely on the count.
void QorTavTwistAnalysis::SyncFaces() {
  _NbFaces = _Faces ? _Faces->Size() : 0;
  // The cache follows the list: one box per face of the list as it is now.
  if (_BoxCache && (_BoxCacheFaces != _Faces || _BoxCacheSize != _NbFaces)) {
    delete[] _BoxCache;
    _BoxCache = nullptr;
    _BoxCacheSize = 0;
    _BoxCacheFaces = nullptr;
  }
}

// Boxes are computed on first request and kept. The index counts from 1, as in the face list, and
// one out of range gives a default box.
QorMathBox QorTavTwistAnalysis::GetBox(int iIndex) {
  SyncFaces();
  if (!_Faces || iIndex < 1 || iIndex > _NbFaces) return QorMathBox();
  if (!_BoxCache) {
    _BoxCache = new (std::nothrow) QorMathBox[static_cast<std::size_t>(_NbFaces)];
    if (!_BoxCache) return QorMathBox();
    _BoxCacheSize = _NbFaces;
    _BoxCacheFaces = _Faces;
  }
  QorMathBox& box = _BoxCache[iIndex - 1];
  // An empty box means not computed yet, so a face whose computation leaves it empty is tried
  // again at the next call.
  if (box.IsEmpty()) {
    const QorNepDiag diag = ComputeLimitBox((*_Faces)[iIndex], _BoxLevel, box);
    if (diag != QorNepDiag::Success) SetDiag(diag);
  }
  return box;
}

// A false return means the face has no automatic threshold, and EvaluateLocation then leaves that
// test out for it.
bool QorTavTwistAnalysis::AutoThresholdOf(int iIndex, double& oThreshold) {
  oThreshold = 0.0;
  const QorMathBox box = GetBox(iIndex);
  if (box.IsEmpty()) return false;
  const double diagonal = box.GetLowLimit().DistanceTo(box.GetHighLimit());
  // A face whose box is a point has no size to scale the threshold by.
  if (!(diagonal > 0.0) || !std::isfinite(diagonal)) return false;
  // Larger faces tolerate less curvature: with a value of 10, a box from (0, 0, 0) to (3, 4, 0)
  // has diagonal 5 and gives 2, while a diagonal of 10 gives 1.
  oThreshold = _AutoCurvatureValue / diagonal;
  return true;
}

// Each setting is tested only if the run will use it. The loop needs no test of the list, since
// SyncFaces sets the count to 0 when it is null.
QorNepDiag QorTavTwistAnalysis::CheckSettings() const {
  if (!IsValidLevel(_Level)) return QorNepDiag::InvalidLevel;
  if (!_ProceedOnlyThoseFaces && !IsValidLevel(_EdgesLevel)) return QorNepDiag::InvalidLevel;
  if (_UseAutoThreshold && !IsValidLevel(_BoxLevel)) return QorNepDiag::InvalidLevel;
  // Comparisons with NaN are false, so such a threshold would mark nothing without any notice.
  if (_UseCurvatureThreshold && !std::isfinite(_CurvatureThreshold)) return QorNepDiag::InvalidValue;
  if (_UseAutoThreshold && !std::isfinite(_AutoCurvatureValue)) return QorNepDiag::InvalidValue;
  for (int f = 1; f <= _NbFaces; ++f) {
    const QorNepFace* face = (*_Faces)[f];
    if (!face) return QorNepDiag::NullInputFace;
    if (face->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
  }
  return QorNepDiag::Success;
}

// The passes share one pair of extreme curvatures, which becomes the offset limits at the end.
// Each pass runs only if the one before succeeded.
QorNepDiag QorTavTwistAnalysis::RunSteps() {
  // Entry 0 collects the lowest curvature and entry 1 the highest. With a positive small curvature
  // they start on the wrong side of zero, so a run that evaluates no curvature leaves both sides
  // Unbounded.
  double curvatures[2] = {_Tolerance->GetSmallCurvature(), -_Tolerance->GetSmallCurvature()};
  QorNepDiag diag = RunForInnerPoints(curvatures);
  if (diag == QorNepDiag::Success && !_ProceedOnlyThoseFaces) diag = RunForEdgesPoints(curvatures);
  if (diag == QorNepDiag::Success) diag = CheckForFoldedFaces();
  SetDiag(diag);
  // A face can be appended by each of the passes, and once more for each of its twisted edges.
  _TwistedFaces.RemoveDuplicates();
  if (curvatures[0] < 0.0) {
    _NegativeFlag = QorTavThresholdType::Bounded;
    // The limit is the radius of the sharpest bend on that side: a lowest curvature of -0.5 gives
    // -2.
    _NegativeThreshold = 1.0 / curvatures[0];
  } else {
    _NegativeFlag = QorTavThresholdType::Unbounded;
  }
  if (curvatures[1] > 0.0) {
    _PositiveFlag = QorTavThresholdType::Bounded;
    _PositiveThreshold = 1.0 / curvatures[1];
  } else {
    _PositiveFlag = QorTavThresholdType::Unbounded;
  }
  return _Diag;
}

// SyncFaces comes first because CheckSettings and the passes loop up to the count it refreshes.
QorNepDiag QorTavTwistAnalysis::Run() {
  SyncFaces();
  if (_NbFaces < 1) {
    SetDiag(QorNepDiag::InvalidCount);
    return _Diag;
  }
  const QorNepDiag settings = CheckSettings();
  if (settings != QorNepDiag::Success) {
    SetDiag(settings);
    return _Diag;
  }
  // The kernel's lists grow through the standard library.
  SetDiag(QorTavNoThrow([this] { return RunSteps(); }));
  return _Diag;
}

// Returns 1 when the offset is accepted and 0 when it is refused. Offsets inside the dead zone are
// accepted even before a run.
unsigned char QorTavTwistAnalysis::CheckOffset(double& iOffset) const {
  const double offset = iOffset;
  if (!std::isfinite(offset)) return 0;
  const double deadZone = _Tolerance->GetOffsetDeadZone();
  const double slack = _Tolerance->GetAnalysisResolution();
  QorTavThresholdType flag;
  if (offset >= deadZone)
    flag = _PositiveFlag;
  else if (offset <= -deadZone)
    flag = _NegativeFlag;
  else
    return 1;
  switch (flag) {
    case QorTavThresholdType::Unbounded: return 1;
    case QorTavThresholdType::Bounded:
      // Both sides measure the room left before the limit and allow for the slack: with a positive
      // limit of 4, offset 3 leaves 1 and passes, while offset 5 leaves -1 and fails unless the
      // slack is at least 1.
      return offset > 0.0 ? (_PositiveThreshold - offset >= -slack ? 1 : 0)
                          : (offset - _NegativeThreshold >= -slack ? 1 : 0);
    // Without computed limits, offsets beyond the dead zone are refused.
    default: return 0;
  }
}
