#ifndef QORTAVTWISTANALYSIS_H
#define QORTAVTWISTANALYSIS_H

#include "QorMathBox.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepFace;
class QorNepMesh;
class QorTavMultiEvaluator;
class QorTolerance;

// The side a host means to offset towards; stored for it, not used by the
// analysis.
enum class QorTavMaxOffsetType : int { Positive = 1, Negative = 2, Both = 3 };

// What an offset on one side of the surface may do, once Run has looked at
// the curvatures.
enum class QorTavThresholdType : int {
  NotComputed = 0,  // before Run
  Forbidden = 1,    // no offset on that side
  Bounded = 2,      // the side's threshold limits the offset
  Unbounded = 3     // no limit
};

// Checks the limit surface of a mesh before it is offset or shelled. The
// limit surface of every face is sampled on the grid of a level through a
// multi-resolution evaluator (a triangle through its three son quads), and
// the analysis reports:
// - tips: points where a first derivative almost vanishes (|du|^2 or
//   |dv|^2 below the tolerance's small square);
// - twist locations: points where du and dv are almost parallel
//   (|du x dv|^2 < |du|^2 |dv|^2 times the small square), where a principal
//   curvature reaches a threshold, or along edges whose two faces lie folded
//   onto each other;
// - twisted faces: the faces holding such points, and four-sided faces that
//   are degenerate (a side shorter than the analysis resolution, three
//   corners on one line) or folded into a bow tie;
// - the largest absolute principal curvature met, and where;
// - from the smallest and largest principal curvatures met, the largest
//   offset the surface tolerates on each side: 1/min on the negative side,
//   1/max on the positive one.
// Curvatures are those of the evaluator: positive where the surface bends
// towards du x dv.
//
// Not an operator: created, set, run once and deleted by the caller. The
// mesh, the face list and the tolerance object are not owned and must
// outlive the analysis. Virtual operations in slot order: the destructor.
class QORTAVOPERATORS_API QorTavTwistAnalysis {
public:
  // Samples the faces of the mesh at grid level iLevel (also the level of
  // the edge pass); face limit boxes at level 2.
  QorTavTwistAnalysis(const QorTolerance& iTolerance, QorNepMesh* iMesh, int iLevel);
  // The copy has the settings, results and lists, its own evaluator and
  // its own box cache.
  QorTavTwistAnalysis(const QorTavTwistAnalysis& iOther);
  QorTavTwistAnalysis& operator=(const QorTavTwistAnalysis&) = delete;
  virtual ~QorTavTwistAnalysis();

  // A point is also a twist where max(|k1|, |k2|) reaches iValue.
  void SetCurvatureThreshold(double iValue);
  // A point of face i is also a twist where max(|k1|, |k2|) reaches
  // iValue / (the diagonal of the face's limit box at level iLevel); a face
  // whose box has no diagonal has no such threshold.
  void SetAutoCurvatureThreshold(double iValue, int iLevel);
  void SetDiscretizationLevelForEdges(int iLevel);
  // Stores the side and turns the curvature threshold on (so that, the
  // threshold being 0 unless set, every point evaluated is a twist).
  void SetOffsetType(QorTavMaxOffsetType iType);
  // Analyses only these faces, grids border included, and skips the edge
  // pass; a point on a side along an edge whose two faces are folded onto
  // each other is a twist. A null list means no face.
  void SetProceedOnlyThoseFaces(QorListPtrQorNepFace* iFaces);
  // Records the largest curvature and the curvature extremes.
  void SetRecordMaxCurvature();

  // 0; 62 without face; 3 for a null face, 17 for a face that is not a live
  // face of the mesh; 14 for a level (grid, edge or box level) outside
  // 1..12; 12 for a curvature threshold or value that is not finite; 53 for
  // a null edge; 50 when no evaluator can be made. Evaluations that fail
  // are traced to the modeler's stream and skipped; a point whose
  // curvatures cannot be computed counts as a twist. The result is kept;
  // results are appended to those of an earlier run.
  QorNepDiag Run();
  QorNepDiag GetDiag() const { return _Diag; }

  void GetTwistLocations(QorListValQorTavEvalLocation& oLocations) const;
  void GetTipsLocations(QorListValQorTavEvalLocation& oLocations) const;
  void GetTwistedFaces(QorListPtrQorNepFace& oFaces) const;
  unsigned char IsTwisted() const { return _TwistLocations.Size() > 0 ? 1 : 0; }
  // Where the largest absolute principal curvature was met, and its value.
  QorTavEvalLocation GetMaxCurvature(double& oValue) const;
  QorTavThresholdType GetPositiveFlag() const { return _PositiveFlag; }
  QorTavThresholdType GetNegativeFlag() const { return _NegativeFlag; }
  // 1/max and 1/min of the principal curvatures met, on the side whose flag
  // is Bounded.
  double GetPositiveThreshold() const { return _PositiveThreshold; }
  double GetNegativeThreshold() const { return _NegativeThreshold; }

  // The limit box of face i (1-based) of the faces analysed, computed once;
  // an empty box for an index outside the list or a face whose box cannot
  // be computed (its diagnostic then kept until Run).
  QorMathBox GetBox(int iIndex);

  // Whether an offset of signed distance iOffset is acceptable: always for
  // |d| below the dead zone; on the side of its sign, never before Run nor
  // when Forbidden, always when Unbounded, and when Bounded while d stays
  // within the side's threshold (with the analysis resolution as slack).
  // An offset that is not finite is never acceptable.
  unsigned char CheckOffset(double& iOffset) const;

private:
  QorNepDiag RunSteps();
  QorNepDiag CheckSettings() const;
  // The faces analysed, resynchronised with the list (which may have grown
  // or shrunk since it was handed over).
  void SyncFaces();
  QorNepDiag RunForInnerPoints(double* const ioCurvatures);
  QorNepDiag RunForEdgesPoints(double* const ioCurvatures);
  QorNepDiag CheckForFoldedFaces();
  int CheckTipsedEdge(QorNepEdge* iEdge) const;
  // Walks iNbLines grid lines of the face at the edge level (son quad, which
  // coordinate is fixed, its value), each from 0 to iLast: the curvature
  // tests at every point, the tip and twist tests at the line's end. True
  // when a twist location was appended.
  unsigned char EdgeCheckerHelper(QorNepFace* iFace, QorTavEvalLocation& ioLocation, double* const ioCurvatures,
                                  int iNbLines, const int* iDaughters, const int* iFixedIsV,
                                  const int* iFixedValues, int iLast, int iForced, double iAutoThreshold,
                                  bool iHasAutoThreshold);
  // Evaluates one location and records what it shows. With iDerivatives
  // the tip and twist tests run; the curvature tests run when curvatures
  // are asked. True when the location was appended to the twists.
  bool EvaluateLocation(QorTavMultiEvaluator& ioEvaluator, const QorTavEvalLocation& iLocation,
                        double* const ioCurvatures, bool iDerivatives, bool iForced, double iAutoThreshold,
                        bool iHasAutoThreshold, const char* iErrorText);
  // The automatic threshold of face i (1-based); false when it has none.
  bool AutoThresholdOf(int iIndex, double& oThreshold);
  void SetDiag(const QorNepDiag& iDiag) { _Diag = iDiag; }

  QorMathBox* _BoxCache;
  int _BoxCacheSize;
  const QorListPtrQorNepFace* _BoxCacheFaces;
  QorNepMesh* _Mesh;
  int _Level;
  int _BoxLevel;
  int _EdgesLevel;
  const QorTolerance* _Tolerance;
  double _CurvatureThreshold;
  double _AutoCurvatureValue;
  QorListPtrQorNepFace* _Faces;
  int _NbFaces;
  QorListValQorTavEvalLocation _TipsLocations;
  QorListValQorTavEvalLocation _TwistLocations;
  QorListPtrQorNepFace _TwistedFaces;
  double _MaxCurvature;
  QorTavEvalLocation _MaxCurvatureLocation;
  QorTavEvalCommand _Command;
  QorTavMultiEvaluator* _Evaluator;
  QorNepDiag _Diag;
  QorTavMaxOffsetType _OffsetType;
  double _PositiveThreshold;
  double _NegativeThreshold;
  QorTavThresholdType _PositiveFlag;
  QorTavThresholdType _NegativeFlag;
  unsigned char _UseCurvatureThreshold;
  unsigned char _EvaluateCurvatures;
  unsigned char _UseAutoThreshold;
  unsigned char _ProceedOnlyThoseFaces;
};

#endif
