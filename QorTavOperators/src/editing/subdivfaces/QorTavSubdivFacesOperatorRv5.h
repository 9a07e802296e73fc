#ifndef QORTAVSUBDIVFACESOPERATORRV5_H
#define QORTAVSUBDIVFACESOPERATORRV5_H

// The subdivide-faces operator, shared by its two source files: the region
// and its new corners (QorTavSubdivFacesCorners.cpp), the run and the new
// faces (QorTavSubdivFacesOperator.cpp).

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavMultiParameterOperator.h"
#include "QorTavSubdivFacesOperator.h"
#include "QorTavSubdivFacesParameter.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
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
  // The faces of one list and what the inset needs to know of them.
  //
  // A corner of the region is shared out among fans: the listed faces round
  // a vertex that follow one another across inner edges (edges that two
  // listed faces share). A fan that closes round the vertex keeps it where
  // it is; any other fan gets one new vertex, which all its faces use: the
  // corner point of its face for a fan of one face, the edge point on the
  // shared edge for a fan of two, the corner point of its middle face for a
  // longer fan.
  struct Region {
    QorListPtrQorNepFace* _Faces = nullptr;  // the list, 1-based
    std::unordered_map<const QorNepFace*, int> _Index;
    std::unordered_set<const QorNepEdge*> _Inner;
    // Per vertex of the region: the listed faces that have it as a corner,
    // in list order, with its corner number and the new vertex planned for
    // it in that face (an index into _Points, kStays, or kUnplanned).
    struct Corners {
      std::vector<int> _Faces;
      std::vector<int> _Corner;
      std::vector<int> _Point;
      bool _FansDone = false;
      std::vector<int> _Fan;  // per entry: the fan it belongs to
      std::vector<std::vector<int>> _Fans;  // entries of each fan, in turning order
      std::vector<bool> _Closed;
    };
    std::unordered_map<QorNepVertex*, Corners> _Corners;
  };
  static constexpr int kStays = -1;
  static constexpr int kUnplanned = -2;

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
  // Plans the new vertex of every corner of every listed face, in list
  // order, corners in edge order; nothing is made.
  QorNepDiag PlanCorners(Region& ioRegion, double iRatio, std::vector<NewPoint>& oPoints);
  void FindFans(Region& ioRegion, Region::Corners& ioCorners);
  QorNepDiag MakePoints(std::vector<NewPoint>& ioPoints);
  // The new vertex of the corner in face iIndex (the old vertex when it
  // stays) and its spoke (null when it stays).
  static void NewCorner(const Region& iRegion, const std::vector<NewPoint>& iPoints, QorNepVertex* iVertex,
                        int iIndex, QorNepVertex*& oVertex, QorNepEdge*& oSpoke);
  QorNepDiag BuildFaces(Region& ioRegion, const std::vector<NewPoint>& iPoints);

  // The loops of the faces made by the last list, from the second entry on.
  std::unique_ptr<QorListPtrQorNepEdge[]> _NewFaceLoops;
};

#endif
