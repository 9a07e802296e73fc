#ifndef QORTAVGLOBALCUTOPERATORRV5_H
#define QORTAVGLOBALCUTOPERATORRV5_H

// The global cut, shared by its two source files: the parameters and the
// consuming run (QorTavGlobalCutOperator.cpp), the walk and the cut of one
// ring (QorTavGlobalCutRing.cpp).

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavGlobalCutParameter.h"
#include "QorTavMultiParameterOperator.h"

#include <vector>

class QorNepFace;
class QorNepEdge;
class QorNepVertex;
class QorTavEdgeJournalItem;
class QorTavFaceJournalItem;

class QorTavGlobalCutOperatorRv5 : public QorTavGlobalCutOperator,
                                   public QorTavMultiParameterOperator<QorTavGlobalCutParameter> {
  typedef QorTavMultiParameterOperator<QorTavGlobalCutParameter> Parameters;

public:
  QorTavGlobalCutOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavGlobalCutOperatorRv5() override;

  void AddEdge(QorNepEdge* iEdge) override;
  void SetEdges(QorListPtrQorNepEdge* iEdges) override;
  void AddParameter(QorTavGlobalCutParameter* iParameter) override;
  void TakeParameters(std::vector<QorTavGlobalCutParameter*>& ioParameters) override;
  void AddParameters(const std::vector<QorTavGlobalCutParameter*>& iParameters) override;
  void SetNbCutsAndRatios(unsigned int iNbCuts, double* iRatios) override;
  QorNepDiag GetResult(QorTavGlobalCutResult*& ioResult) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // One ring, walked from quad to quad. Edge i and edge i + 1 (the last and
  // the first of a closed ring) bound face i. Every edge is measured from
  // its vertex on the band's first side, _Rail[i]; _Other[i] is its other
  // end. _Along[i] tells whether face i runs edge i from its rail vertex.
  struct Ring {
    std::vector<QorNepEdge*> _Edges;
    std::vector<QorNepFace*> _Faces;
    std::vector<QorNepVertex*> _Rail;
    std::vector<QorNepVertex*> _Other;
    std::vector<bool> _Along;
    bool _Closed = false;
  };

  // The parameter's ratios checked and turned into piece lengths.
  static QorNepDiag PieceLengths(const QorTavGlobalCutParameter& iParameter, std::vector<double>& oLengths);
  // oEdited tells whether the mesh was changed (a refusal changes nothing).
  QorNepDiag CutRing(QorNepEdge* iEdge, const std::vector<double>& iLengths, bool& oEdited);
  QorNepDiag WalkRing(QorNepEdge* iEdge, Ring& oRing);
  QorNepDiag FollowRails(Ring& ioRing) const;
  QorNepDiag CheckRing(const Ring& iRing) const;

  // The two numbers that identify each cut ring edge, ring after ring.
  QorRawCollint _CutEdgeTags;
};

#endif
