#ifndef QORNEPVISUCREATORMULTIRES_H
#define QORNEPVISUCREATORMULTIRES_H

#include "QorNepVisuCreator.h"

#include "QorNepMRSubdivisionOperator.h"
#include "QorNepVisuFaceSampler.h"

class QorListPtrQorNepFace;
class QorMathVector;

// The multi-resolution creator: every face of the mesh gets a level (the
// fixed _Level in mono-resolution mode, otherwise the level its sag or its
// normal cone asks), the levels are raised until neighbours across an edge
// differ by at most _MaxLevelJump, and each face is pushed into the store
// with the polylines of the edges it is responsible for. A face with a finer
// neighbour is drawn with a transition pattern whose border carries the
// neighbour's finer points, so that the faces' triangles close up.
//
// Transition layout of a face of level L, side k seen at level L_k across
// it (finer when L_k > L, with factor f_k = 2^(L_k - L)), vertex k at the
// vertex level vl_k (the highest level of the faces around it):
//   L >= 2: the inner block of level L, then per side either a section of
//   side and first-row points of level L (a strip) or, finer, units of
//   f_k + 4 points each drawn as one fan round a point of level L+1, then
//   per corner either 4 points (a strip) or a fan of c_(k-1) + c_k + 3
//   points round a point of level L+1. A triangle's side is two halves, one
//   in each son quad beside the edge.
//   L <= 1: one fan round the face's middle over its vertex points and the
//   points of each side at the side's level.
// The sizes of every array are known before the first point is written; the
// arrays keep their storage from one face to the next.
//
// Run answers 0 when every face was stored, 1 without a mesh or a store, for
// a level beyond what the kernel computes or the 32-bit counts hold, and on
// any failure of the level choice or of a face's tessellation (the faces
// already stored stay stored). The store's answers are not looked at.
class QorNepVisuCreatorMultiRes : public QorNepVisuCreator {
public:
  explicit QorNepVisuCreatorMultiRes(QorNepMesh* iMesh);
  ~QorNepVisuCreatorMultiRes() override;
  QorNepVisuCreatorMultiRes(const QorNepVisuCreatorMultiRes&) = delete;
  QorNepVisuCreatorMultiRes& operator=(const QorNepVisuCreatorMultiRes&) = delete;

  int SetAngularTol(double iDegrees) override;
  int SetTol(double iSag) override;
  int Run(QorNepVisuStore* iStore) override;

  // The highest level a face may be drawn at: what the kernel computes,
  // within the levels whose float counts fit a signed 32-bit integer.
  static constexpr int kHighestLevel = QorNepMaxSubdivisionLevel < 14 ? QorNepMaxSubdivisionLevel : 14;

private:
  int RunFaces(QorNepVisuStore* iStore);
  // Gives back the oldest level tables made during the run once they take
  // more than the run's share; then forgets every pointer into tables.
  void TrimTables();
  void FreeWorkingArrays();
  int ChooseLevels(int& oHighest);
  int BuildSideTables();
  void BalanceLevels(int iHighest);
  void SetTransitionFlags(int iHighest);
  int ComputeVertexLevels();
  int TessellateFace(int iFace, QorNepFace* iCell);
  int StoreFaceAndEdges(QorNepVisuStore* iStore, int iFace, QorNepFace* iCell);

  // Transition tessellation (every member answers 0, or 1 on failure).
  int ComputePointsAndNormals(QorNepFace* iFace, const int* iNeighbourLevels, const int* iCornerLevels,
                              QorNepVisuArray<float>& oPoints, int& oNbPoints, QorNepVisuArray<float>& oNormals,
                              int& oNbNormals);
  int BuildTransitionStrips(QorNepFace* iFace, const int* iNeighbourLevels, QorNepVisuArray<int>& oStrips,
                            int& oNbStrips, QorNepVisuArray<int>& oStripLengths, int& oNbCornerStrips);
  int BuildTransitionFans(QorNepFace* iFace, const int* iNeighbourLevels, QorNepVisuArray<int>& oFans,
                          int& oNbFans, QorNepVisuArray<int>& oFanLengths, int& oNbCornerFans);
  // The polyline of edge iEdge (1-based) of the face being stored, from its
  // first vertex to its last in the face's orientation: offsets of the
  // face's points on the edge.
  int BuildEdgePolyline(QorNepFace* iFace, int iEdge, const int* iNeighbourLevels, int iTransition,
                        QorNepVisuArray<int>& oIndices, int& oNbIndices);
  int BuildTransitionPolyline(QorNepFace* iFace, int iEdge, const int* iNeighbourLevels,
                              QorNepVisuArray<int>& oIndices, int& oNbIndices);
  // Appends one point or normal at ioPosition (a float position) of an
  // array of iSize floats.
  int AddGridPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, float* oArray, int& ioPosition,
                   int iSize);
  int AddGridNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, float* oArray, int& ioPosition,
                    int iSize);
  // 1 when the normal of grid point (u, v) takes the one-ring rule, 0 for
  // the grid rule, -666 (grid rule) when the face or the edge tested is
  // missing.
  int UseOneRingNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon);
  int GridRuleNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, QorMathVector& oNormal);
  int OneRingNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, QorMathVector& oNormal);
  int GetLimitPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, double& oX, double& oY, double& oZ);
  // The level point (u, v) of the face or son quad, null when the kernel
  // has none.
  const double* LevelPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon);

  QorNepVisuArray<float> _FacePoints;  // storage kept from one face to the next
  int _NbFacePoints;
  QorNepVisuArray<float> _FaceNormals;
  int _NbFaceNormals;
  QorNepVisuArray<int> _FaceTriangles;
  int _NbFaceTriangles;
  QorNepVisuArray<int> _FaceStrips;
  int _NbFaceStrips;
  int _NbCornerStrips;
  QorNepVisuArray<int> _FaceStripLengths;
  QorNepVisuArray<int> _FaceFans;
  int _NbFaceFans;
  int _NbCornerFans;
  QorNepVisuArray<int> _FaceFanLengths;
  QorNepVisuArray<int> _FaceLevels;       // per face of the list, 0-based
  QorNepVisuArray<int> _VertexLevels;     // per vertex of the list, 0-based
  QorNepVisuArray<int> _NeighbourLevels;  // [0] the face's level, [k] across edge k, -1 on a border
  QorNepVisuArray<int> _CornerLevels;     // [k-1] the level of vertex k
  int _MaxLevelJump;
  QorListPtrQorNepFace* _Faces;
  QorNepVisuArray<int> _TransitionFlags;
  QorNepVisuLimitGridCache _LimitCache;  // the one-grid cache of limit points

  // Working data of one Run besides the fields above.
  QorNepVisuFaceSampler* _Sampler;
  // The sides of face f (0-based) occupy slots _FaceSlots[f] to
  // _FaceSlots[f+1]-1: per side the number of the face across it (0 on a
  // border or when that face is not in the list) and the position of its
  // first vertex in the mesh's vertex list (0-based).
  QorNepVisuArray<int> _FaceSlots;
  QorNepVisuArray<int> _SideNeighbours;
  QorNepVisuArray<int> _SideVertices;
  const int* _CornerVertices;  // the slice of _SideVertices of the face being tessellated
  QorNepVisuArray<int> _Polyline;
  QorNepVisuQuadGrid _LevelGrids[kHighestLevel + 2];  // the transition face's grids, one per level
  // The kernel's record of the level tables the run makes, and what its
  // tables took when the run began: the run gives back all it made when it
  // ends, and its oldest tables whenever they outgrow kTableBudget.
  unsigned int _TableMark;
  unsigned long long _TableBytesAtMark;
};

#endif
