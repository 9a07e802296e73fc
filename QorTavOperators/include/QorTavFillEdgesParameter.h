#ifndef QORTAVFILLEDGESPARAMETER_H
#define QORTAVFILLEDGESPARAMETER_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

// One gap for the fill-basic operator: the two to four free edges that bound
// it. Reference counted: the creator holds the first reference, the last
// Release destroys the parameter.
class QORTAVOPERATORS_API QorTavFillEdgesParameter {
public:
  // A copy of the list.
  explicit QorTavFillEdgesParameter(const QorListPtrQorNepEdge& iEdges);
  // Copies the list and both bytes; the count starts at 1.
  QorTavFillEdgesParameter(const QorTavFillEdgesParameter& iOther);
  // Copies the list and both bytes; the target keeps its count.
  QorTavFillEdgesParameter& operator=(const QorTavFillEdgesParameter& iOther);

  void AddRef();
  void Release();

  // Records a request for a symmetric treatment; the fill does not read it.
  void SetSymmetry(unsigned char iSymmetry) { _Symmetry = iSymmetry; }
  // Whether the result had a symmetric treatment: 0, as the fill gives none.
  unsigned char IsResultWithSymmetryTreatment() const { return _ResultWithSymmetry; }

  const QorListPtrQorNepEdge& GetEdges() const { return _Edges; }
  // False when the list could not be copied for want of memory (the list is
  // then empty and the run refuses the parameter with 50).
  bool IsComplete() const { return _Complete; }

private:
  ~QorTavFillEdgesParameter();
  void CopyEdges(const QorListPtrQorNepEdge& iEdges);

  unsigned int _RefCount;
  QorListPtrQorNepEdge _Edges;
  unsigned char _Symmetry;
  unsigned char _ResultWithSymmetry;
  bool _Complete;
};

#endif
