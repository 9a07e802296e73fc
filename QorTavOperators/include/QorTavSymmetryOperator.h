#ifndef QORTAVSYMMETRYOPERATOR_H
#define QORTAVSYMMETRYOPERATOR_H

#include "QorMathPlane.h"
#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

// An object of the host application; the library only keeps its address.
class QorGeometry;
class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Makes a mesh symmetric about a plane. The operator works on a private copy
// of the mesh given to the factory (the input is never changed) and hands
// the finished copy to the mesh-editing object as the result mesh, which the
// caller takes with GetResultMesh.
//
// Modes (SetPlane):
//  0 symmetrise: the faces on the other side of the plane are removed, the
//    vertices next to the kept side are brought onto the plane, and the
//    mirror image of what remains is added, joined to it along the plane
//    (vertices and edges on the plane are shared by both halves);
//  1 cut only: as 0 without the mirror image;
//  2 reflect: the whole mesh is replaced by its mirror image, with its
//    orientation reversed so that it faces the same way as the input.
// A symmetrisation that has nothing to cut (no face to remove, no border
// lying in the plane, and no crossing treatment or no edge on the other
// side) becomes a reflection. Any other mode leaves the copy as it is.
//
// Fallback: when mode 0 or 1 fails (an edit refused, or a result that is
// not a sound mesh), the run starts again in mode 2 on a fresh copy of the
// input, and Run answers what that reflection answers: 0 when it succeeds.
// GetMode then tells 2; a host that must have the cut checks GetMode.
//
// The side kept is the one the plane's normal points to (side +1) or the
// other (side -1; any other value counts as +1). A vertex within 0.001 of
// the plane counts as lying on it (0.1 below the symmetry version level).
// When every face lies on the other side, the side is flipped.
//
// Plane crossing (SetPlaneCrossingMode): 0 none; 1 faces meeting the plane
// at an edge lose that edge; 2 faces that cross the plane at a vertex are
// rebuilt whole across it; 3 strips of such faces are collapsed onto one
// vertex. Faces are ranked together with these strips from the cut-by-plane
// version level on. Without crossing mode 2, a face that touches the kept
// side at one corner only is dropped, and the drop spreads to the faces it
// leaves in the same state: a quad grid cut along a diagonal of its quads
// keeps little or nothing (nothing kept on either side: the run reflects).
// Mode 2 keeps such faces whole.
//
// Journal: when the mesh-editing object follows cells, every face of the
// result carries a face item naming the face of the input it comes from (a
// mirror face names its source, a rebuilt face the face it replaced), the
// border edges carry edge items, and the parent object is added to the
// items in modes 0 and 2.
//
// Run (the base protocol) returns, besides the protocol's own results:
// 51 when the copy could not be made; 12 for a plane whose origin or normal
// is not finite, or an input vertex whose coordinates are not finite;
// otherwise the result of the reflection when mode 0 or 1 fell back, and
// the failures of the mesh-editing object while the result is installed.
// Memory running out is answered 50.
//
// The virtual operations are the twelve of the base, in its order, then
// those below in this order.
class QORTAVOPERATORS_API QorTavSymmetryOperator : public QorTavSubdivisionMeshOperator {
public:
  ~QorTavSymmetryOperator() override;

  // Stores the plane (copied), the side to keep and the mode, unchecked.
  virtual void SetPlane(const QorMathPlane& iPlane, int iSideToKeep, int iMode) = 0;
  // The host object named as parent in the journal items (not owned).
  virtual void SetParentObject(QorGeometry* iParent) = 0;
  // Stores 1, 2 or 3; any other value stores 0.
  virtual void SetPlaneCrossingMode(int iMode) = 0;
  // The classification of the mesh against the plane and the side to keep:
  // -2 every face lies on the other side; 2 nothing lies on the other side;
  // 1 or -1 when both sides hold vertices, 1 when the kept side holds more
  // (or, as many, lies as far from the plane); 0 when no vertex lies off
  // the plane. Before the run the copy is classified now and the result
  // stored as the operator's diagnostic; after it, the run's last
  // classification is given. 51 without a copy; 12 for a plane that is not
  // finite; 50 when memory runs out.
  virtual QorNepDiag GetClassification(int& oClassification) = 0;
  // The mode in force: 2 after a fallback or when a symmetrisation had
  // nothing to cut.
  virtual int GetMode() const = 0;
  // In mode 0 the edges along the plane get sharpness iWeight and the
  // smoothing flag iPositive; with iUpdateVertices set, the signed weight
  // (negative when iPositive is 0) then goes through SetEdgeWeight with
  // vertex update. 12 for a weight above 100 (weighting is then off).
  virtual QorNepDiag SetPlaneEdgesWeight(unsigned int iWeight, unsigned char iPositive,
                                         unsigned char iUpdateVertices) = 0;
  virtual void UnsetPlaneEdgesWeight() = 0;
  virtual const QorMathPlane& GetPlane() const = 0;

protected:
  QorTavSymmetryOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
};

// A symmetry operator on a copy of iMesh: null for a null mesh or when
// memory runs out. A null mesh-editing object is replaced by a new one
// holding no mesh, so that the result is a new mesh; a given one receives
// the result mesh in place of whatever it held. The caller deletes the
// operator.
QORTAVOPERATORS_API QorTavSymmetryOperator* QorTavCreateSymmetryOperator(QorNepMesh* iMesh,
                                                                         QorTavMeshTopoModifOperator* iTopoModif);

#endif
