#ifndef QORTAVSUBDIVISIONMESHOPERATOR_H
#define QORTAVSUBDIVISIONMESHOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;
class QorTavMeshTopoModifOperator;
class QorTavDebugFactory;
class QorTavSubdivisionMeshOperator;

QorNepDiag FindOrCreateEdge(QorTavSubdivisionMeshOperator* iOperator, QorNepVertex* iA, QorNepVertex* iB,
                            QorNepEdge*& oEdge);

// Base of every mesh operator. It holds the mesh worked on and the
// mesh-editing object through which the operator changes it (one reference
// on each), the last diagnostic, the run flags and the versioning level, and
// it runs the protocol: a caller creates an operator through its factory,
// sets the inputs, calls Run, reads the results and GetDiag, and deletes the
// operator. A derived operator implements RunOperator only.
//
// The virtual operations keep this order: the destructor, Run, RunOperator,
// then the mesh-editing forwards CreateFace ... RemoveVertex.
class QORTAVOPERATORS_API QorTavSubdivisionMeshOperator {
public:
  virtual ~QorTavSubdivisionMeshOperator();

  // 75 when already run and not multi-run; a diagnostic stored before the
  // run (constructor, setter) is returned unless multi-run; 72 without a
  // mesh-editing object; otherwise RunOperator and, on success, the
  // mesh-editing object's CheckCurrentMesh(0). Failures are traced to nepout.
  virtual QorNepDiag Run();

  QorNepDiag GetDiag() const { return _Diag; }
  unsigned char HasAlreadyRun() const { return _HasAlreadyRun; }
  unsigned char IsMultiRun() const { return _IsMultiRun; }
  void DisableMultiRun() { _IsMultiRun = 0; }
  void SetVersionningLevel(short iLevel) { _VersionningLevel = iLevel; }
  short GetVersionningLevel() const { return _VersionningLevel; }
  void SetIsMinimisation(unsigned char iMinimisation) { _IsMinimisation = iMinimisation; }
  void SetDebugFactory(QorTavDebugFactory* iFactory) { _DebugFactory = iFactory; }
  // Null after a failure or without a mesh; otherwise the mesh with one
  // reference that the caller owns.
  QorNepMesh* GetResultMesh();
  QorRawCollint& GetListOldFaceForMinimise() { return _OldFacesForMinimise; }
  QorRawCollint& GetListNewFaceForMinimise() { return _NewFacesForMinimise; }
  // Removes the duplicates first.
  QorRawCollint& GetListFaceTamponForMinimise();

protected:
  QorTavSubdivisionMeshOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  // Deprecated: no mesh-editing object, so Run refuses with 72.
  explicit QorTavSubdivisionMeshOperator(QorNepMesh* iMesh = nullptr);
  QorTavSubdivisionMeshOperator(const QorTavSubdivisionMeshOperator& iOther);
  QorTavSubdivisionMeshOperator& operator=(const QorTavSubdivisionMeshOperator& iOther);

  // The operator's own work.
  virtual QorNepDiag RunOperator() = 0;

  // Mesh-editing forwards: the mesh-editing object's operation of the same
  // name; 50 (creations) or 72 (removals) without one. Results are not stored.
  virtual QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace);
  // One face per loop, in an order that lets each new face attach to faces
  // already there; the result is stored.
  virtual QorNepDiag MultiFacesCreation(int iNbLoops, QorListPtrQorNepEdge* iLoops, QorNepFace** oFaces);
  virtual QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces);
  virtual QorNepDiag RemoveFace(QorNepFace* iFace);
  virtual QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge);
  virtual QorNepDiag RemoveEdge(QorNepEdge* iEdge);
  virtual QorNepDiag CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex);
  virtual QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex);
  virtual QorNepDiag RemoveVertex(QorNepVertex* iVertex);

  QorNepDiag SetDiag(QorNepDiag iDiag) {
    _Diag = iDiag;
    return iDiag;
  }
  // The mesh-editing object's UpdateCurrentMesh; 50 without one.
  QorNepDiag UpdateCurrentMesh();
  // Replaces the mesh pointer; no reference is taken or dropped.
  void SetCurrentMesh(QorNepMesh* iMesh) { _CurrentMesh = iMesh; }
  void SetMultiRunOperator(unsigned char iMultiRun) { _IsMultiRun = iMultiRun; }
  void AppendOldFaceForMinimise(int iTag) { _OldFacesForMinimise.Append(iTag); }
  void AppendNewFaceForMinimise(int iTag) { _NewFacesForMinimise.Append(iTag); }
  void AppendFaceTamponForMinimise(int iTag) { _FaceTamponForMinimise.Append(iTag); }
  unsigned char ExistFaceTampon(int iTag) const { return _FaceTamponForMinimise.Locate(iTag) ? 1 : 0; }
  // "*** ErrorDiag " + text [+ " found in " + place + " at line " + line]
  // + "\n" to the modeler's stream; stores the diagnostic when iStore is set.
  QorNepDiag ReturnErrorDiag(const char* iPlace, int iLine, QorNepDiag iDiag, unsigned char iStore) const;
  // The distance between two points of three doubles.
  static double SquareDistance(const double* iA, const double* iB);

  // Makes the border edge between two vertices through the operator's own
  // CreateEdge when there is none.
  friend QorNepDiag FindOrCreateEdge(QorTavSubdivisionMeshOperator* iOperator, QorNepVertex* iA, QorNepVertex* iB,
                                     QorNepEdge*& oEdge);

  short _VersionningLevel;
  QorNepMesh* _CurrentMesh;
  QorTavDebugFactory* _DebugFactory;
  mutable QorNepDiag _Diag;
  unsigned char _HasAlreadyRun;
  unsigned char _IsMultiRun;
  QorTavMeshTopoModifOperator* _TopoModifOperator;
  QorRawCollint _OldFacesForMinimise;
  QorRawCollint _NewFacesForMinimise;
  QorRawCollint _FaceTamponForMinimise;
  unsigned char _IsMinimisation;
};

#endif
