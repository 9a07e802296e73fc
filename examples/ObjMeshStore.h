#ifndef OBJMESHSTORE_H
#define OBJMESHSTORE_H

// The example host's display store: it receives the faces that a
// visualisation creator pushes, expands their triangle lists, strips and
// fans into triangles, and writes them as one OBJ mesh of triangles with a
// normal at every vertex. Equal points of neighbouring faces are welded, so
// a closed surface comes out as one closed, connected mesh.

#include "QorNepVisuStore.h"

#include <array>
#include <string>
#include <vector>

class ObjMeshStore : public QorNepVisuStore {
public:
  // The creator calls the form with the details byte, whose default hands
  // the call on to this one.
  using QorNepVisuStore::StoreFace;
  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                int* iFans, int iNbFans, int* iFanLengths, int iNbEdges) override;
  // Edges are drawn by the faces' triangles; their polylines are only
  // counted.
  int StoreEdge(int iEdgeNumber, unsigned char iFlag, int iNbIndices, int iFaceNumber, int iNeighbourFaceNumber,
                int* iIndices, short iSharpness) override;

  // Welds, orients and writes what was received. Every triangle is turned
  // to agree with the normals the creator gave at its corners; when the
  // welded mesh is closed, triangles and normals are then turned outwards
  // as a whole. False when the file cannot be written.
  bool WriteObj(const std::string& iPath);

  int GetNbFaces() const { return _NbFaces; }
  int GetNbEdges() const { return _NbEdges; }
  // Faces whose data did not hold together (an index outside the points,
  // counts that disagree); nothing of them is kept.
  int GetNbRefusedFaces() const { return _NbRefused; }
  // After WriteObj.
  int GetNbWrittenVertices() const { return _NbWrittenVertices; }
  int GetNbWrittenTriangles() const { return _NbWrittenTriangles; }
  // Triangles whose winding disagreed with the creator's normals and were
  // turned.
  int GetNbTurnedTriangles() const { return _NbTurned; }
  bool IsClosed() const { return _Closed; }
  // The creator's normals pointed into the closed mesh, and everything was
  // turned outwards.
  bool WasTurnedOutwards() const { return _TurnedOutwards; }

private:
  // Every point received, three floats each, and its normal; triangles as
  // indices of these points.
  std::vector<float> _Points;
  std::vector<float> _Normals;
  std::vector<std::array<int, 3>> _Triangles;
  int _NbFaces = 0;
  int _NbEdges = 0;
  int _NbRefused = 0;
  int _NbWrittenVertices = 0;
  int _NbWrittenTriangles = 0;
  int _NbTurned = 0;
  bool _Closed = false;
  bool _TurnedOutwards = false;
};

// What CheckObjFile found in an OBJ file of triangles with normals.
struct ObjCheck {
  bool _WellFormed = false;   // only "v", "vn", "f a//a b//b c//c" and comments, indices in range
  std::string _Problem;       // the first problem met, empty when well formed
  int _NbVertices = 0;
  int _NbTriangles = 0;
  bool _Closed = false;       // every edge shared by two triangles running it in opposite directions
  int _NbPieces = 0;          // connected components of the triangles
  int _EulerCharacteristic = 0;  // vertices - edges + triangles
  double _Volume = 0.0;       // signed volume enclosed, positive when the triangles face outwards
  int _NbAgainstNormals = 0;  // triangles turning against the normals of their corners
};

// Reads an OBJ file back and checks it.
ObjCheck CheckObjFile(const std::string& iPath);

#endif
