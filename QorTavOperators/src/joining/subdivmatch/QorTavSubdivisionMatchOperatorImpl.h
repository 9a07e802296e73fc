/*
 * Splits the work between a parameter record, which holds one chain's inputs, options and vertex
 * and edge lists, and an operator that keeps pointers to such records. The setters only store
 * values and flags in the record. The operator's private steps take that record by non-const
 * reference, so it is what carries data from one step to the next. Failures travel back as
 * diagnostics, or through _Complete when a list copy throws.
 */
#ifndef QORTAVSUBDIVISIONMATCHOPERATORIMPL_H
#define QORTAVSUBDIVISIONMATCHOPERATORIMPL_H

// The subdivision-match operator's implementation (not exported): the
// chain's parameter (QorTavSubdivisionMatchParameter.cpp) and the run of its
// steps (QorTavSubdivisionMatchOperator.cpp).

#include "QorNepList.h"
#include "QorTavSubdivisionMatchOperator.h"
#include "QorTavSubdivisionMatchParameter.h"

#include <vector>

class QorTavSubdivisionMatchParameterImpl : public QorTavSubdivisionMatchParameter {
public:
  // Copies the lists; _Complete is false when they could not be copied.
  QorTavSubdivisionMatchParameterImpl(const QorListPtrQorNepEdge& iEdges, bool iStartFirst, const double* iTargets,
                                      const QorListPtrQorNepEdge* iEdgesForDetails);
  ~QorTavSubdivisionMatchParameterImpl() override;

  void SetDiffusion(double iCoefficient) override;
  void SetCut(int iNbCuts) override;
  void SetExtrusion() override;
  void SetEdgesForDetails(const QorListPtrQorNepEdge* iEdges) override;

  QorListPtrQorNepEdge _EdgesToMatch;
  unsigned char _StartFirst;
  // Borrowed: the constructor keeps the caller's pointer and the destructor does not free it, so
  // the array must stay valid for as long as it is read.
  const double* _Targets;
  QorListPtrQorNepEdge _EdgesForDetails;
  unsigned int _NbCuts = 0;
  double _DiffusionCoefficient = 0.0;
  // Kept apart from the coefficient, so that a requested diffusion of 0.0 differs from none
  // requested.
  unsigned char _Diffusion = 0;
  unsigned char _Cut = 0;
  // Opposite of _Extrusion: the pair starts as 1 and 0, SetExtrusion turns it into 0 and 1, and no
  // setter turns it back.
  unsigned char _NoExtrusion = 1;
  unsigned char _Extrusion = 0;
  QorListPtrQorNepVertex _MatchedVertices;
  QorListPtrQorNepVertex _NextRowVertices;
  QorListPtrQorNepEdge _ExtrudedEdges;
  // Once false it stays false: a later successful SetEdgesForDetails does not restore it.
  bool _Complete = true;
};

class QorTavSubdivisionMatchOperatorImpl : public QorTavSubdivisionMatchOperator {
public:
  QorTavSubdivisionMatchOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavSubdivisionMatchOperatorImpl() override;
  // The operator holds raw parameter pointers, so a copy would refer to the same records.
  QorTavSubdivisionMatchOperatorImpl(const QorTavSubdivisionMatchOperatorImpl&) = delete;
  QorTavSubdivisionMatchOperatorImpl& operator=(const QorTavSubdivisionMatchOperatorImpl&) = delete;

  QorTavSubdivisionMatchParameter* AddEdgesToMatch(const QorListPtrQorNepEdge& iEdges, bool iStartFirst,
                                                   const double* iTargets,
                                                   QorListPtrQorNepEdge* iEdgesForDetails) override;
  QorNepDiag GetResultVertices(QorTavSubdivisionMatchParameter* iParameter,
                               QorListPtrQorNepVertex& oVertices) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // Stores the failure as the operator's own diagnostic and traces it.
  QorNepDiag Fail(const char* iStep, QorNepDiag iDiag, int iLine);
  // Being const, it cannot write _OwnDiag; a failure reaches the caller only as the returned
  // value.
  QorNepDiag CheckParameter(QorTavSubdivisionMatchParameterImpl& ioParameter) const;
  QorNepDiag XtrudeEdges(QorTavSubdivisionMatchParameterImpl& ioParameter);
  QorNepDiag RecordExtrudedCells(QorTavSubdivisionMatchParameterImpl& ioParameter);
  static QorNepDiag CollectChainVertices(QorTavSubdivisionMatchParameterImpl& ioParameter);
  QorNepDiag DisplaceVertex(QorTavSubdivisionMatchParameterImpl& ioParameter);
  QorNepDiag Diffuse(QorTavSubdivisionMatchParameterImpl& ioParameter);
  QorNepDiag InsertCut(QorTavSubdivisionMatchParameterImpl& ioParameter);
  static QorNepDiag CopyDetailsOnEdgesToMatch(QorTavSubdivisionMatchParameterImpl& ioParameter);

  std::vector<QorTavSubdivisionMatchParameterImpl*> _Parameters;
  QorNepDiag _OwnDiag;
};

#endif
