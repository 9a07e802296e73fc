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
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepList.h"
#include "QorNepVertex.h"
#include "QorTavSymmetryOperator.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class QorTavEdgeJournalItem;
class QorTavFaceJournalItem;

namespace QorTavSymmetryInternal {

inline int Rank(const QorNepCell* iCell) { return iCell->GetCellRank(0); }
inline void SetRank(QorNepCell* iCell, int iRank) { iCell->SetCellRank(iRank, 0); }

// The journal item the cell carries, or null.
QorTavFaceJournalItem* FaceItemOf(const QorNepFace* iFace);
QorTavEdgeJournalItem* EdgeItemOf(const QorNepEdge* iEdge);
// The edge's item, or a new empty one (oIsNew; null when memory runs
// short).
QorTavEdgeJournalItem* EdgeItemFor(QorNepEdge* iEdge, bool& oIsNew);
// Records the ancestor in the face's item, of the kind its shape takes (a
// quadrangle item for a quad, a triangle item for any other face): (tag, 0)
// in a quadrangle item; in each sub-part k of a triangle item (tag, k) with
// iPerDaughterCodes, else (tag, 0). A non-null parent is added beside each
// record; iInherit sets the item's inherit flag.
QorNepDiag RecordFaceAncestor(QorNepFace* iFace, unsigned int iTag, QorGeometry* iParent, bool iPerDaughterCodes,
                              unsigned char iInherit);

// iVisit(cell) for each entry of a mesh's list, in order: 61 without a
// list, iNullDiag for a null entry, else the first failure iVisit returns.
template <class T, class Visit>
QorNepDiag ForEachCell(const QorNepPtrList<T>* iList, QorNepDiag iNullDiag, Visit&& iVisit) {
  if (!iList) return QorNepDiag::NullList;
  for (int i = 1; i <= iList->Size(); ++i) {
    T* cell = (*iList)[i];
    if (!cell) return iNullDiag;
    const QorNepDiag diag = iVisit(cell);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

// iVisit(other end) for each edge of the vertex's own list: 61 without a
// list, 53 for a null edge, 54 for an edge without its other end.
template <class Visit>
QorNepDiag ForEachNeighbour(const QorNepVertex* iVertex, Visit&& iVisit) {
  return ForEachCell(iVertex->GetEdges(), QorNepDiag::NullEdge, [&](QorNepEdge* iEdge) {
    QorNepVertex* other = iEdge->GetOtherVertex(iVertex);
    if (!other) return QorNepDiag::NullVertex;
    iVisit(other);
    return QorNepDiag::Success;
  });
}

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
  // A walk from F across each of its edges of positive rank, in order, into
  // ioStrip; iVisit(walk) hears of each one.
  template <class Visit>
  QorNepDiag WalkFromPositiveEdges(QorNepFace* iFace, FaceSet& ioStrip, std::vector<QorNepFace*>* oEntered,
                                   Visit&& iVisit) const;
  QorNepDiag ReleaseNegativeEdges(QorNepFace* iFace, QorListPtrQorNepVertex& ioL) const;

  // --- cut stages (QorTavSymmetryCutStages.cpp) ---
  QorNepDiag RemoveFarFaces();
  QorNepDiag TreatCrossingFaces();
  QorNepDiag CollapsePlaneEdges(const std::vector<QorNepFace*>& iFaces);
  QorNepDiag CollapseStrips();
  QorNepDiag CollapseStripOfFace(QorNepFace* iFace, FaceSet& ioTaken, std::vector<QorNepFace*>& ioCandidates,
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

  QorTavMeshTopoModifOperator* _TopoModif;  // a reference of the operator's own, besides the base's
  QorMathPlane _Plane;
  int _SideToKeep;         // -1 the side opposite the normal, anything else the side it points to
  int _Classification;     // the last classification's value
  int _Mode;               // 0 symmetrise, 1 cut only, 2 reflect; may become 2 during the run
  int _PlaneCrossingMode;  // 0 none, 1 to 3 the treatment of faces crossing the plane
  QorGeometry* _ParentObject;  // the host's, not owned
  QorNepMesh* _WorkingMesh;    // the private copy, one reference held
  QorNepMesh* _InputMesh;      // never changed, not referenced
  unsigned char _FollowCells;  // journal items are made
  // The tag of a face rebuilt in the working mesh -> the tag of the input
  // face it stands for.
  std::unordered_map<unsigned int, unsigned int> _AncestorTags;
  QorListPtrQorNepEdge _PlaneEdges;               // the edges weighted along the plane
  std::unordered_set<QorNepEdge*> _PlaneEdgeSet;  // the same edges, for membership
  unsigned char _PlaneEdgesWeightSet;
  unsigned char _PlaneEdgesWeightPositive;  // the smoothing flag of the weighted edges
  int _PlaneEdgesWeight;                    // 0 to 100
  unsigned char _PlaneEdgesUpdateVertices;  // 1: SetEdgeWeight with vertex update at the end
  double _Tolerance;                        // on-plane band from the symmetry version level on
  bool _Rank2TrianglesKept = false;  // decided by the edge mirroring
  bool _WorkingMeshChecked = false;  // the working copy passed the mesh check
};

template <class Visit>
QorNepDiag QorTavSymmetryOperatorRv5::WalkFromPositiveEdges(QorNepFace* iFace, FaceSet& ioStrip,
                                                            std::vector<QorNepFace*>* oEntered,
                                                            Visit&& iVisit) const {
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    if (QorTavSymmetryInternal::Rank(edge) <= 0) continue;
    StripWalk walk;
    QorNepDiag diag = WalkPositiveStrip(iFace, edge, ioStrip, oEntered, walk);
    if (diag == QorNepDiag::Success) diag = iVisit(walk);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

#endif
