#ifndef QORTAVCHECKANDHEAL_H
#define QORTAVCHECKANDHEAL_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;

// Checks the incidences and the connectivity of a mesh and lists what it
// found; Heal repairs the one defect it knows: faces cut off from the main
// part of the mesh are deleted until the mesh is one piece. It works on the
// kernel mesh directly (no mesh-editing object) and does not hold a
// reference on it.
//
// What Check lists:
//  - border edges: edges with fewer than two faces (no failure by itself);
//  - problem faces: faces whose edge list is empty;
//  - problem edges: edges missing from the edge list of one of their faces or
//    end vertices, or without one of their end vertices;
//  - problem vertices: end vertices whose edge list lacks the edge;
//  - unconnected faces: walking from the first face of the mesh across face
//    sides, the faces reached when they are fewer than the others (then in
//    the order reached), otherwise the faces not reached (in list order).
// A face listed twice in the mesh's own list and a vertex that no edge uses
// are failures too, without a list of their own.
class QORTAVOPERATORS_API QorTavCheckAndHeal {
public:
  explicit QorTavCheckAndHeal(QorNepMesh* iMesh);
  // Copies take the mesh pointer and every list; a copy that cannot get the
  // memory for its lists starts with them empty.
  QorTavCheckAndHeal(const QorTavCheckAndHeal& iOther);
  QorTavCheckAndHeal& operator=(const QorTavCheckAndHeal& iOther);
  ~QorTavCheckAndHeal();

  // 0 for a sound mesh (border edges allowed); 28 when anything above was
  // found, with the lists filled; 1 without a mesh; 61 when the mesh or a
  // face hands out no list; 50 when memory runs short.
  QorNepDiag Check();
  // Deletes the unconnected faces, with the edges and vertices that only
  // they used, until the mesh is one piece, then answers as Check does on
  // the healed mesh (28 when other defects remain). 2 without a mesh; 61 as
  // for Check; 49 when the mesh refuses a removal (the faces removed before
  // stay removed); 50 when memory runs short.
  QorNepDiag Heal();

  // The lists of the last check; 50 when the copy cannot get its memory.
  QorNepDiag GetBorderEdges(QorListPtrQorNepEdge& oEdges) const;
  QorNepDiag GetPbEdges(QorListPtrQorNepEdge& oEdges) const;
  QorNepDiag GetPbFaces(QorListPtrQorNepFace& oFaces) const;
  QorNepDiag GetPbVertices(QorListPtrQorNepVertex& oVertices) const;
  QorNepDiag GetUnConnectedFaces(QorListPtrQorNepFace& oFaces) const;

private:
  QorNepDiag CheckInternal(QorNepMesh* iMesh);
  void Init();
  void CopyLists(const QorTavCheckAndHeal& iOther);

  QorNepMesh* _Mesh;
  QorListPtrQorNepEdge _BorderEdges;
  QorListPtrQorNepFace _PbFaces;
  QorListPtrQorNepFace _UnConnectedFaces;
  QorListPtrQorNepFace _WorkFaces;
  QorListPtrQorNepEdge _PbEdges;
  QorListPtrQorNepVertex _PbVertices;
};

#endif
