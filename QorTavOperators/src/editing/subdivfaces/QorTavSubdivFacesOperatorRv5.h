#ifndef QORTAVSUBDIVFACESOPERATORRV5_H
#define QORTAVSUBDIVFACESOPERATORRV5_H

// The subdivide-faces operator, shared by its two source files: the region
// and its new corners (QorTavSubdivFacesCorners.cpp), the run and the new
// faces (QorTavSubdivFacesOperator.cpp).

#include "QorNepDiag.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepList.h"
#include "QorTavMultiParameterOperator.h"
#include "QorTavSubdivFacesOperator.h"
#include "QorTavSubdivFacesParameter.h"

#include <cstdint>
#include <memory>
#include <vector>

class QorNepFace;
class QorNepEdge;
class QorNepVertex;

class QorTavSubdivFacesOperatorRv5 : public QorTavSubdivFacesOperator,
                                     public QorTavMultiParameterOperator<QorTavSubdivFacesParameter> {
  typedef QorTavMultiParameterOperator<QorTavSubdivFacesParameter> Parameters;

public:
  QorTavSubdivFacesOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavSubdivFacesOperatorRv5() override;

  void AddFaces(QorListPtrQorNepFace* iFaces, double iRatio) override;
  void TakeParameters(std::vector<QorTavSubdivFacesParameter*>& ioParameters) override;
  void AddParameters(const std::vector<QorTavSubdivFacesParameter*>& iParameters) override;
  void AddParameter(QorTavSubdivFacesParameter* iParameter) override;

protected:
  QorNepDiag RunOperator() override;

private:
  static constexpr int kStays = -1;
  static constexpr int kUnplanned = -2;

  // The faces of one list and what the inset needs to know of them.
  //
  // A side of a listed face is inner when the face across it is listed too;
  // every other side is on the region's border.
  //
  // A corner of the region is shared out among fans: the listed faces round
  // a vertex that follow one another across inner sides. A fan that closes
  // round the vertex keeps it where it is; any other fan gets one new
  // vertex, which all its faces use: the corner point of its face for a fan
  // of one face, the edge point on the shared side for a fan of two, the
  // corner point of its middle face for a longer fan.
  //
  // One record per corner of a listed face. The records are sorted by
  // vertex, then by face, so that the corners of one vertex stand together;
  // _Sorted gives the place of corner k of face i (1-based both) at
  // _Sorted[_FaceStart[i] + k - 1].
  struct CornerRecord {
    QorNepVertex* _Vertex;
    int _Face;
    int _Corner;
    int _Fan = -1;  // index into _FanClosed
    int _Point = kUnplanned;  // index into the new points, or kStays
  };
  struct Region {
    QorListPtrQorNepFace* _Faces = nullptr;  // the list, 1-based
    QorNepHashTableWithAssoc _Index;  // face -> its index, as a pointer-sized integer
    // The index of a listed face, 0 for any other face (null included).
    int IndexOf(const QorNepFace* iFace) const {
      void* index = nullptr;
      return iFace && _Index.GetAssoc(const_cast<QorNepFace*>(iFace), index) ? static_cast<int>(reinterpret_cast<std::intptr_t>(index)) : 0;
    }
    std::vector<int> _FaceStart;  // by face index; one more entry at the end
    std::vector<CornerRecord> _Records;
    std::vector<int> _Sorted;
    std::vector<bool> _FanClosed;
    // Across side k of face i, at _FaceStart[i] + k - 1: the listed face's
    // index (0 for a border side) and the side's number in it, read before
    // any listed face goes.
    std::vector<int> _Neighbour;
    std::vector<int> _NeighbourSide;
    int Neighbour(int iFace, int iSide) const {
      return _Neighbour[static_cast<std::size_t>(_FaceStart[static_cast<std::size_t>(iFace)] + iSide - 1)];
    }
    int NeighbourSide(int iFace, int iSide) const {
      return _NeighbourSide[static_cast<std::size_t>(_FaceStart[static_cast<std::size_t>(iFace)] + iSide - 1)];
    }
    // The record of corner k of face i.
    const CornerRecord& Corner(int iFace, int iCorner) const {
      return _Records[static_cast<std::size_t>(_Sorted[static_cast<std::size_t>(_FaceStart[static_cast<std::size_t>(iFace)] + iCorner - 1)])];
    }
    CornerRecord& Corner(int iFace, int iCorner) {
      return _Records[static_cast<std::size_t>(_Sorted[static_cast<std::size_t>(_FaceStart[static_cast<std::size_t>(iFace)] + iCorner - 1)])];
    }
  };

  // A new vertex and the spoke from its old vertex. An edge point's spoke
  // takes the crease of the edge it runs along.
  struct NewPoint {
    QorNepVertex* _Old;
    double _Xyz[3];
    QorNepEdge* _Along;  // the edge of an edge point, null for a corner point
    QorNepVertex* _Vertex = nullptr;
    QorNepEdge* _Spoke = nullptr;
  };

  QorNepDiag ProcessSingleListOfFaces(QorListPtrQorNepFace& ioFaces, double iRatio);
  QorNepDiag GatherRegion(QorListPtrQorNepFace& iFaces, Region& oRegion);
  // The fans of the vertex whose records run from iFirst to iLast
  // (excluded).
  static void FindFans(Region& ioRegion, std::size_t iFirst, std::size_t iLast);
  // Plans the new vertex of every corner of every listed face, in list
  // order, corners in edge order; nothing is made.
  static void PlanCorners(Region& ioRegion, double iRatio, std::vector<NewPoint>& oPoints);
  QorNepDiag MakePoints(std::vector<NewPoint>& ioPoints);
  // The new vertex of corner k of face i (the old vertex when it stays) and
  // its spoke (null when it stays).
  static void NewCorner(const Region& iRegion, const std::vector<NewPoint>& iPoints, int iFace, int iCorner,
                        QorNepVertex*& oVertex, QorNepEdge*& oSpoke);
  QorNepDiag BuildFaces(Region& ioRegion, const std::vector<NewPoint>& iPoints);

  // The loops of the faces made by the last list, from the second entry on.
  std::unique_ptr<QorListPtrQorNepEdge[]> _NewFaceLoops;
};

#endif
