#ifndef QORTAVANCESTORFACE_H
#define QORTAVANCESTORFACE_H

#include "QorTavOperatorsExport.h"
#include "QorTavValueList.h"

// One ancestor of a face made by an operator: the tag that the face of the
// mesh before the operation had (QorNepFace::GetTag) and a code chosen by the
// operator that records it (0 in most of them). A plain value.
class QORTAVOPERATORS_API QorTavAncestorFace {
public:
  // Tag 0, code 0.
  QorTavAncestorFace();
  QorTavAncestorFace(unsigned int iTag, int iCode);
  QorTavAncestorFace(const QorTavAncestorFace& iOther);
  QorTavAncestorFace& operator=(const QorTavAncestorFace& iOther);
  ~QorTavAncestorFace();

  // Both the tag and the code are equal.
  bool operator==(const QorTavAncestorFace& iOther) const;
  bool operator!=(const QorTavAncestorFace& iOther) const;

  unsigned int _Tag;
  int _Code;
};

// A 1-based list of ancestor faces held by value: each element is a copy in
// a heap block of its own (QorTavValueList gives the rules). Constructors:
// empty; with an initial capacity; with a capacity and an ignored second
// argument; copy. Assignment to itself changes nothing.
class QORTAVOPERATORS_API QorListValQorTavAncestorFace : public QorTavValueList<QorTavAncestorFace> {
public:
  using QorTavValueList<QorTavAncestorFace>::QorTavValueList;
};

#endif
