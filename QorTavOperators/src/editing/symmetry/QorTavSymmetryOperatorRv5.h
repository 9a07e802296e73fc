#ifndef QORTAVSYMMETRYOPERATORRV5_H
#define QORTAVSYMMETRYOPERATORRV5_H

// The implementation of the symmetry operator, shared by its source files:
// the run and the shared steps (QorTavSymmetryOperator.cpp), the side
// classification, the cut stages and the mirror stages.
//
// Ranks. The stages mark the cells of the working mesh with integers under
// key 0 (QorNepCell::SetCellRank) and read them back:
//  - vertex: 1 kept side, -1 other side, 0 on the plane or to be brought
//    onto it; from the duplication on, a vertex that has a mirror twin of
//    its own holds its 1-based position in the vertex list;
//  - edge: 1 touching the kept side, -1 wholly on the other side, 0 on the
//    plane; from the edge mirroring on, a mirrored edge holds its position;
//  - face: 0 to be removed, 2 a face that crosses the plane through a
//    vertex (rebuilt across the plane), 3 or more a kept face (mirrored).

#include "QorMathPlane.h"
#include "QorNepCell.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavSymmetryOperator.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class QorNepAttributes;
class QorTavEdgeJournalItem;
class QorTavFaceJournalItem;
class QorTavQuadFaceJournalItem;
class QorTavTriFaceJournalItem;

namespace QorTavSymmetryInternal {

inline int Rank(const QorNepCell* iCell) { return iCell->GetCellRank(0); }
inline void SetRank(QorNepCell* iCell, int iRank) { iCell->SetCellRank(iRank, 0); }

// The journal item the cell carries, or null.
QorTavFaceJournalItem* FaceItemOf(const QorNepFace* iFace);
QorTavEdgeJournalItem* EdgeItemOf(const QorNepEdge* iEdge);
// The item of that kind the cell carries (null when it carries another
// kind), or a new empty one (oIsNew; null when memory runs short).
QorTavQuadFaceJournalItem* QuadItemFor(QorNepFace* iFace, bool& oIsNew);
QorTavTriFaceJournalItem* TriItemFor(QorNepFace* iFace, bool& oIsNew);
QorTavEdgeJournalItem* EdgeItemFor(QorNepEdge* iEdge, bool& oIsNew);
// Hangs the item on the cell once iStored says its records are in (an item
// the cell carries already stays); 50 otherwise, a new item being then
// destroyed.
QorNepDiag Hang(QorNepCell* iCell, QorNepAttributes* iItem, bool iIsNew, bool iStored);
// Records the ancestor in the face's item, of the kind its shape takes (a
// quadrangle item for a quad, a triangle item for any other face): (tag, 0)
// in a quadrangle item; in each sub-part k of a triangle item (tag, k) with
// iPerDaughterCodes, else (tag, 0). A non-null parent is added beside each
// record; iInherit sets the item's inherit flag.
QorNepDiag RecordFaceAncestor(QorNepFace* iFace, unsigned int iTag, QorGeometry* iParent, bool iPerDaughterCodes,
                              unsigned char iInherit);

// A face list with a hash set beside it: the order of first insertion is
// kept and membership costs constant time.
class FaceSet {
public:
  // True when the face was not there yet.
  bool Add(QorNepFace* iFace) {
    if (!_Members.insert(iFace).second) return false;
    _Order.push_back(iFace);
    return true;
  }
  bool Contains(const QorNepFace* iFace) const { return _Members.count(const_cast<QorNepFace*>(iFace)) != 0; }
  int Size() const { return static_cast<int>(_Order.size()); }
  const std::vector<QorNepFace*>& Faces() const { return _Order; }
  void Clear() {
    _Members.clear();
    _Order.clear();
  }

private:
  std::unordered_set<QorNepFace*> _Members;
  std::vector<QorNepFace*> _Order;
};

// What a walk across a face's edge found (see WalkPositiveStrip).
struct StripWalk {
  QorNepFace* _Far = nullptr;   // the first face with two positive corners
  int _NbPositive = 0;          // its number of positive corners
  QorNepEdge* _Last = nullptr;  // the edge crossed into it, null when blind

  bool IsBlind() const { return !_Far && !_Last; }
};

}  // namespace QorTavSymmetryInternal

class QorTavSymmetryOperatorRv5 : public QorTavSymmetryOperator {
public:
  QorTavSymmetryOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavSymmetryOperatorRv5() override;
  QorTavSymmetryOperatorRv5(const QorTavSymmetryOperatorRv5&) = delete;
  QorTavSymmetryOperatorRv5& operator=(const QorTavSymmetryOperatorRv5&) = delete;

  void SetPlane(const QorMathPlane& iPlane, int iSideToKeep, int iMode) override;
  void SetParentObject(QorGeometry* iParent) override;
  void SetPlaneCrossingMode(int iMode) override;
  QorNepDiag GetClassification(int& oClassification) override;
  int GetMode() const override { return _Mode; }
  QorNepDiag SetPlaneEdgesWeight(unsigned int iWeight, unsigned char iPositive,
                                 unsigned char iUpdateVertices) override;
  void UnsetPlaneEdgesWeight() override { _PlaneEdgesWeightSet = 0; }
  const QorMathPlane& GetPlane() const override { return _Plane; }

protected:
  QorNepDiag RunOperator() override;

private:
  using FaceSet = QorTavSymmetryInternal::FaceSet;
  using StripWalk = QorTavSymmetryInternal::StripWalk;

  // --- run and shared steps (QorTavSymmetryOperator.cpp) ---
  // A fresh working copy of the input (51 when none can be made).
  QorNepDiag MakeWorkingCopy();
  // 12 when the plane or a vertex of the working copy is not finite.
  QorNepDiag CheckInputs() const;
  QorNepDiag Symmetrize();
  // In modes 0 and 1, the working mesh must pass the library's mesh check,
  // so that a result that the run would refuse falls back instead.
  QorNepDiag CheckWorkingMesh();
  QorNepDiag InstallResult();
  QorNepDiag MoveJournalItems(QorNepMesh* iTarget);
  QorNepDiag PrepareJournal();
  QorNepDiag WeightPlaneEdge(QorNepEdge* iEdge);
  // The parent object to record: null in mode 1 or when none is set.
  QorGeometry* ParentToRecord() const { return _Mode == 1 ? nullptr : _ParentObject; }
  bool IsAtLevel(const short& iConstant) const { return _VersionningLevel >= iConstant; }

  // --- side classification (QorTavSymmetrySideClassification.cpp) ---
  QorNepDiag ClassifySides(int iSide, int& oA, int& oB, int& oC);
  QorNepDiag RankFacesAlone(const std::vector<QorNepFace*>& iFaces, QorListPtrQorNepVertex& ioL, int& oNbPasses);
  QorNepDiag RankFacesWithStrips(const std::vector<QorNepFace*>& iFaces, QorListPtrQorNepVertex& ioL,
                                 int& oNbPasses);
  // The cut-only rule for a face with one kept edge: its far corners go to
  // ioL, and the rank is the number of corners that are kept or on the plane
  // without lying on the other side; 0 when that is 1 or less.
  QorNepDiag CutOnlyFaceRank(QorNepFace* iFace, QorListPtrQorNepVertex& ioL, int& oRank) const;
  // Counts the walks from F across each of its positive edges into ioStrip:
  // oNbWalks the edges, oNbBlind the blind walks; oFar, when given,
  // receives the far faces reached with two or more positive corners.
  QorNepDiag WalkAllPositiveEdges(QorNepFace* iFace, FaceSet& ioStrip, std::vector<QorNepFace*>* oEntered,
                                  int& oNbWalks, int& oNbBlind, std::vector<QorNepFace*>* oFar);
  QorNepDiag CountLoneBorderPlaneEdges(int& oB) const;
  // Walks from F across e through the faces that have fewer than two
  // positive corners, collecting them into ioStrip (oEntered, when given,
  // receives those not there yet).
  QorNepDiag WalkPositiveStrip(QorNepFace* iFace, QorNepEdge* iEdge, FaceSet& ioStrip,
                               std::vector<QorNepFace*>* oEntered, StripWalk& oWalk) const;
  QorNepDiag ReleaseNegativeEdges(QorNepFace* iFace, QorListPtrQorNepVertex& ioL) const;

  // --- cut stages (QorTavSymmetryCutStages.cpp) ---
  QorNepDiag RemoveFarFaces();
  QorNepDiag TreatCrossingFaces();
  QorNepDiag CollapsePlaneEdges(const std::vector<QorNepFace*>& iFaces);
  QorNepDiag CollapseStrips();
  QorNepDiag CollapseStripOfFace(QorNepFace* iFace, FaceSet& ioTouched, std::vector<QorNepFace*>& ioCandidates,
                                 bool& oMerged);
  QorNepDiag MergeVerticesInto(QorListPtrQorNepVertex& iVertices, QorNepVertex* iTarget,
                               std::vector<QorNepFace*>* oRebuilt = nullptr);
  QorNepDiag SnapToPlane();
  QorNepDiag SmoothCutVertices(const std::vector<QorNepVertex*>& iMoved);

  // --- mirror stages (QorTavSymmetryMirrorStages.cpp) ---
  QorNepDiag DuplicateVertices();
  QorNepDiag MirrorEdges();
  QorNepDiag MirrorFaces();
  QorNepDiag RecordRebuiltFace(QorNepFace* iFace, unsigned int iAncestorTag, QorGeometry* iParent);
  QorNepDiag DecideRank2Triangles();
  // A face of rank 3 or more, or a triangle of rank 2 when those count as
  // kept: it gets a mirror face.
  bool IsMirrored(const QorNepFace* iFace) const;
  QorNepDiag ReflectAll();
  // The tag a face of the working mesh stands for in the input.
  unsigned int AncestorOf(unsigned int iTag) const;

  QorTavMeshTopoModifOperator* _TopoModif;
  QorMathPlane _Plane;
  int _SideToKeep;
  int _Classification;
  int _Mode;
  int _PlaneCrossingMode;
  QorGeometry* _ParentObject;
  QorNepMesh* _WorkingMesh;
  QorNepMesh* _InputMesh;
  unsigned char _FollowCells;
  std::unordered_map<unsigned int, unsigned int> _AncestorTags;
  QorListPtrQorNepEdge _PlaneEdges;
  std::unordered_set<QorNepEdge*> _PlaneEdgeSet;  // the edges of _PlaneEdges
  unsigned char _PlaneEdgesWeightSet;
  unsigned char _PlaneEdgesWeightPositive;
  int _PlaneEdgesWeight;
  unsigned char _PlaneEdgesUpdateVertices;
  double _Tolerance;
  bool _Rank2TrianglesKept = false;  // decided by the edge mirroring
  bool _WorkingMeshChecked = false;  // the working copy passed the mesh check
};

#endif
