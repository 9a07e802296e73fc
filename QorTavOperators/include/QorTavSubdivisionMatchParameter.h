#ifndef QORTAVSUBDIVISIONMATCHPARAMETER_H
#define QORTAVSUBDIVISIONMATCHPARAMETER_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

// One chain of the subdivision-match operator: its edges, one target point
// per chain vertex and the options. Made and owned by the operator
// (QorTavSubdivisionMatchOperator::AddEdgesToMatch); the caller sets the
// options through it and never deletes it.
//
// The virtual operations keep this order: the four setters, then the
// destructor.
class QORTAVOPERATORS_API QorTavSubdivisionMatchParameter {
public:
  // The row of vertices next to the chain moves the fraction iCoefficient
  // (0 to 1) of the way to the chain's targets. Not with an extrusion.
  virtual void SetDiffusion(double iCoefficient) = 0;
  // iNbCuts loops are cut along the band of quads next to the chain.
  virtual void SetCut(int iNbCuts) = 0;
  // The chain is first extruded by one row of quads, and the new outer
  // vertices are matched instead of the chain's.
  virtual void SetExtrusion() = 0;
  // The details of these edges (and of their ends) are copied onto the
  // matched edges, in order; null is ignored.
  virtual void SetEdgesForDetails(const QorListPtrQorNepEdge* iEdges) = 0;

protected:
  QorTavSubdivisionMatchParameter() = default;
  virtual ~QorTavSubdivisionMatchParameter() = default;
};

#endif
