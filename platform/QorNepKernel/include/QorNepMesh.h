#ifndef QORNEPMESH_H
#define QORNEPMESH_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"
#include "QorNepList.h"

class QorNepAttributesId;

// A subdivision mesh: it owns its vertices, edges and faces and lists them in
// creation order. Removing a cell leaves a null entry in the mesh's list
// (Update compacts the lists); removed cells stay allocated, dead, until the
// mesh is destroyed. Reference counted: created with one reference, the last
// Release destroys it.
//
// Failed creations return null and the mesh's GetDiag gives the cause; a
// successful creation leaves GetDiag at 0.
class QORNEPKERNEL_API QorNepMesh {
public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

  // Creation; each new cell is appended at the end of its list.
  // A new vertex has weight 0, a fresh tag and no edge.
  virtual QorNepVertex* CreateVertex(const double* iXyz) = 0;
  virtual QorNepVertex* CreateVertex(const double* iX, const double* iY, const double* iZ) = 0;
  // Always creates, also between two vertices already joined. Sharpness 0,
  // smoothing 1. Refusals: null vertex 5, same vertex twice 34, a vertex of
  // another mesh or a removed one 17.
  virtual QorNepEdge* CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd) = 0;
  // A face on a closed chain of edges; edge k of the face is loop entry k and
  // vertex 1 the vertex that entries 1 and n share. An edge without face
  // takes the face as first face and its direction as own orientation; an
  // edge with one face gets it as second face. Refusals: fewer than 3 edges
  // 16, a null edge 15, an edge of another mesh 17, a loop that is not a
  // simple closed chain 18, an edge that already has two faces 36.
  virtual QorNepFace* CreateFace(QorListPtrQorNepEdge& iLoop) = 0;
  // Copies faces of another mesh into this one (each edge and vertex once,
  // coordinates, weights, stored sharpness, smoothing and details; no
  // attributes). The copies are appended to oNewFaces when it is given.
  virtual QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces = nullptr) = 0;

  // Removal. A face detaches from its edges (an edge losing its first face
  // while keeping a second takes that one as first); its edges and vertices
  // stay. An edge first removes the faces still using it, a vertex the edges
  // still using it. The pointer forms null the caller's pointer.
  virtual QorNepDiag RemoveFace(QorNepFace*& ioFace) = 0;
  virtual QorNepDiag RemoveFace(int iPosition) = 0;
  virtual QorNepDiag RemoveEdge(QorNepEdge*& ioEdge) = 0;
  virtual QorNepDiag RemoveEdge(int iPosition) = 0;
  virtual QorNepDiag RemoveVertex(QorNepVertex*& ioVertex) = 0;
  virtual QorNepDiag RemoveVertex(int iPosition) = 0;

  // Zips two border edges into one inner edge: iKept stays and takes
  // iOther's face, the ends are merged pairwise (start of one with end of the
  // other, as seen from their faces) at (1 - t) kept + t other, and iOther
  // and the merged-away vertices are removed.
  virtual QorNepDiag MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) = 0;
  // iOther is merged into iKept, which moves to (1 - t) kept + t other and
  // takes over every edge of iOther. Refused (18) when an edge joins them.
  virtual QorNepDiag MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) = 0;

  // Removes the edges no face uses, then the vertices no edge uses, and
  // drops the null entries of the three lists keeping their order. Returns 0.
  virtual QorNepDiag Update() = 0;
  // Consistency check: 0 when sound, 28 when the faces are not one
  // edge-connected set, 49 for any broken incidence (an incidence without
  // its inverse, an edge with more than two faces or bounded twice in the
  // same direction, a dead cell referenced, a coordinate that is not finite).
  virtual QorNepDiag Verification() const = 0;
  virtual QorNepDiag GetDiag() const = 0;
  // Reverses the given faces (both lists null: the whole mesh). A reversed
  // face keeps its vertex 1 and runs its loop backwards; every edge bounding
  // a reversed face keeps its own orientation along its first face.
  virtual QorNepDiag ReverseOrientation(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge* iEdges) = 0;

  // Counts of live cells and the mesh's own lists (creation order, null
  // entries where cells were removed).
  virtual int GetNbFaces() const = 0;
  virtual int GetNbEdges() const = 0;
  virtual int GetNbVertices() const = 0;
  virtual QorListPtrQorNepFace* GetFaces() const = 0;
  virtual QorListPtrQorNepEdge* GetEdges() const = 0;
  virtual QorListPtrQorNepVertex* GetVertices() const = 0;

  // Lookups (live cells only).
  virtual QorNepEdge* GetEdge(const QorNepVertex* iA, const QorNepVertex* iB) const = 0;
  virtual QorNepEdge* GetEdgeFromTags(unsigned int iTag1, unsigned int iTag2) const = 0;
  virtual QorNepFace* GetFaceFromTag(unsigned int iTag) const = 0;
  virtual QorNepVertex* GetVertexFromTag(unsigned int iTag) const = 0;
  // The highest tag given to a face or a vertex; never decreases.
  virtual unsigned int GetMaxTag() const = 0;
  // Tags must stay unique among live cells: a tag already used by another
  // live cell of the same kind is refused (the call does nothing).
  virtual void SetFaceTag(QorNepFace* iFace, unsigned int iTag) = 0;
  virtual void SetVertexTag(QorNepVertex* iVertex, unsigned int iTag) = 0;

  // Details: the frame flag and the conversion lock.
  virtual unsigned char IsDetailsInLocalFrame() const = 0;
  virtual void SetDetailsInLocalFrame(unsigned char iLocal) = 0;
  virtual unsigned char IsDetailConversionLocked() const = 0;
  virtual void SetDetailConversionLocked(unsigned char iLocked) = 0;

  // Exchanges the edge's first and second faces and reverses its own
  // orientation (same as QorNepEdge::Reverse).
  virtual QorNepDiag SwapEdgeFaces(QorNepEdge* iEdge) = 0;
  // Marks the mesh as a scratch mesh: the cells' computed levels become
  // plain records that the kernel never changes.
  virtual QorNepDiag SetComputationFlag(int iFlag) = 0;
  // Nothing to prepare: every level is computed on demand. Returns 0.
  virtual QorNepDiag PrepareForVisualisation() = 0;
  // 0 when the mesh can be turned into a refined mesh; 31 when a face has
  // other than 3 or 4 sides, 49 when a face carries local cuts.
  virtual QorNepDiag CheckForConversion() const = 0;
  // Releases the attributes of that kind and key from every vertex and edge;
  // faces keep theirs.
  virtual QorNepDiag RemoveAttributes(const QorNepAttributesId* iId, const void* iKey) = 0;

  // What changed since a known state, so that checks and clean-ups after an
  // edit can look at the edit's surroundings instead of the whole mesh.
  //
  // MarkChecked starts a record. GetChangesSinceCheck then hands out, while
  // the record is complete, the live cells that changed since: the faces
  // created, re-looped or reversed and the faces that stood beside a removed
  // face; the edges created or whose faces changed slots; the vertices
  // created, moved or whose edges changed; and one face of the marked state
  // still alive, if possible one of the changed faces or one beside a
  // changed edge (null when none). It answers false when no record runs or
  // the record overflowed (the changes outgrew the mesh): callers then look
  // at everything.
  virtual void MarkChecked() = 0;
  virtual bool GetChangesSinceCheck(QorListPtrQorNepFace& oFaces, QorListPtrQorNepEdge& oEdges,
                                    QorListPtrQorNepVertex& oVertices, QorNepFace*& oAnchor) const = 0;
  // The live edges no face uses and the live vertices no edge uses, each
  // list in the order of the mesh's own lists. Cost: the cells that lost a
  // user since the last call, not the mesh.
  virtual int GetUnusedCells(QorListPtrQorNepEdge& oEdges, QorListPtrQorNepVertex& oVertices) = 0;
  // 1-based position of a live cell in the mesh's own list, 0 when absent.
  virtual int GetPosition(const QorNepCell* iCell) const = 0;

  // Level tables. The kernel keeps the level points it computed (and the
  // turning orders of the vertices it met) until a change makes them stale
  // or the cell dies; these calls give that memory back. What was given back
  // is computed again on the next request, to the same values. Pointers into
  // a dropped table, and lists handed out from a dropped turning order, are
  // no longer valid.
  //
  // MarkLevelTables starts a record of the tables and turning orders the
  // kernel makes from then on and returns its mark (marks nest).
  // DropLevelTablesSince gives back all that was made since the mark: every
  // cell holds again the tables it held before (those it held then, even
  // stale, stay), and the mark and those set after it end. 65 for a mark
  // that is not running. A mesh that keeps no record answers 0 for the mark.
  //
  // The defaults are those of a mesh without level tables of its own.
  virtual unsigned int MarkLevelTables() { return 0; }
  virtual QorNepDiag DropLevelTablesSince(unsigned int /*iMark*/) { return QorNepDiag::CellNotFound; }
  // Gives back what was made since the mark, the cells that got their first
  // new table earliest first, until the mesh's level tables take at most
  // iMaxBytes (or nothing made since the mark is left); the mark keeps
  // running. 65 for a mark that is not running.
  virtual QorNepDiag TrimLevelTablesSince(unsigned int /*iMark*/, unsigned long long /*iMaxBytes*/) {
    return QorNepDiag::CellNotFound;
  }
  // Gives back every table of a level above iLevel (all of them for 0), of
  // every cell. 14 for a negative level.
  virtual QorNepDiag DropLevelTablesAbove(int iLevel) {
    return iLevel < 0 ? QorNepDiag::InvalidLevel : QorNepDiag::Success;
  }
  // The bytes the mesh's level tables take.
  virtual unsigned long long GetLevelTableBytes() const { return 0; }

protected:
  QorNepMesh() = default;
  virtual ~QorNepMesh() = default;
  QorNepMesh(const QorNepMesh&) = delete;
  QorNepMesh& operator=(const QorNepMesh&) = delete;
};

// A new empty mesh with one reference, or null.
QORNEPKERNEL_API QorNepMesh* QorNepCreateMesh();
// An independent copy with the same list orders, tags, coordinates, weights,
// stored sharpness, smoothing, details and detail frame flag (no attributes,
// no ranks). The flag is accepted for compatibility and has no effect.
QORNEPKERNEL_API QorNepMesh* QorNepCreateMesh(const QorNepMesh* iSource, int iFlag);

#endif
