#ifndef QORNEPVISUCREATOR_H
#define QORNEPVISUCREATOR_H

#include "QorNepVisuExport.h"

class QorNepFace;
class QorNepMesh;
class QorNepVisuStore;

// Turns the subdivision surface of a kernel mesh into display data: points,
// normals and triangles, strips or fans per face, and a polyline per edge.
// Made by one of the two factories below; the settings are plain members,
// the work is in the virtual operations, which a creator that does not
// implement one answers with 1 after the line "PAS d'implementation." on the
// modeler stream.
//
// The mesh is neither owned nor reference counted: it must outlive the
// creator's calls.
class QORNEPVISU_API QorNepVisuCreator {
public:
  explicit QorNepVisuCreator(QorNepMesh* iMesh = nullptr);
  QorNepVisuCreator(const QorNepVisuCreator& iOther) = default;
  QorNepVisuCreator& operator=(const QorNepVisuCreator& iOther) = default;
  // Forgets the mesh, which is left untouched.
  virtual ~QorNepVisuCreator();

  // Angular tolerance in degrees of the normal-cone tessellation.
  virtual int SetAngularTol(double iDegrees);
  // Sag (chord distance) tolerance of the sag tessellation.
  virtual int SetTol(double iSag);
  virtual int SetFactorTol(double iFactor);
  // Tessellates the whole mesh into the store (multi-resolution creator).
  // Points handed out are finite and normals unit vectors: a face whose
  // points are not finite, or that has no defined normal anywhere, fails
  // the run; a normal undefined at a degenerate spot takes the nearest
  // defined one of the same face.
  virtual int Run(QorNepVisuStore* iStore);
  // The display data of one face (mono-resolution creator). Every array is
  // made with new[] and belongs to the caller, who frees it with delete[];
  // an output not produced is null with count 0. The same promise on points
  // and normals as Run.
  virtual int GetData(QorNepFace* iFace, float*& oPoints, int& oNbPoints, float*& oNormals, int& oNbNormals,
                      int*& oTriangles, int& oNbTriangles, int*& oStrips, int& oNbStrips, int*& oStripLengths,
                      int*& oFans, int& oNbFans, int*& oFanLengths);

  // Setters: 0 accepted, 1 refused (nothing stored).
  // 1 for a null mesh.
  int SetNepMesh(QorNepMesh* iMesh);
  // 1 for a level below 0 or above 16.
  int SetLevel(int iLevel);
  int SetLevelMax(int iLevel);
  int SetMaskPt(unsigned char iMaskPt);
  int AddEdges(unsigned char iAddEdges);
  int AddConnectivity(unsigned char iAddConnectivity);
  int SetMonoResMode();
  int SetMultiResMode();
  int SetTesselationConeNormal();
  int SetTesselationSag();

protected:
  QorNepMesh* _Mesh;
  double _AngularTol;             // degrees, cone-normal tessellation
  double _SagTol;                 // chord distance, sag tessellation
  int _Level;                     // every face's level in mono-resolution mode (multi-resolution creator)
  int _LevelMax;                  // every face's level (mono-resolution creator)
  unsigned char _AddEdges;        // the caller's wish to receive edges (not read)
  unsigned char _MaskPt;          // 1: positions from the limit surface
  unsigned char _AddConnectivity; // the caller's wish to receive connectivity (not read)
  unsigned char _MonoResMode;     // 1: the multi-resolution creator gives every face _Level
  unsigned char _ConeNormalMode;  // 1: levels by the normal cone, 0: by the sag
};

// A new creator on the mesh (not checked here); the caller deletes it. Null
// only when memory runs out.
// The mono-resolution creator answers GetData, every face at _LevelMax.
QORNEPVISU_API QorNepVisuCreator* QorCreateVisuMonoResRep(QorNepMesh* iMesh);
// The multi-resolution creator answers Run: a level per face, balanced
// between neighbours, every face and edge pushed into the store.
QORNEPVISU_API QorNepVisuCreator* QorCreateVisuMultiResRep(QorNepMesh* iMesh);

#endif
