/*
 * A plain value pairing a tag with an integer code, (0, 0) by default. Two values are equal only
 * when both parts match, so (7, 0) and (7, 1) differ; inequality negates equality, keeping the two
 * consistent.
 */
#include "QorTavAncestorFace.h"

QorTavAncestorFace::QorTavAncestorFace() : _Tag(0), _Code(0) {}

QorTavAncestorFace::QorTavAncestorFace(unsigned int iTag, int iCode) : _Tag(iTag), _Code(iCode) {}

QorTavAncestorFace::QorTavAncestorFace(const QorTavAncestorFace& iOther) : _Tag(iOther._Tag), _Code(iOther._Code) {}

QorTavAncestorFace& QorTavAncestorFace::operator=(const QorTavAncestorFace& iOther) {
  _Tag = iOther._Tag;
  _Code = iOther._Code;
  return *this;
}

QorTavAncestorFace::~QorTavAncestorFace() {}

bool QorTavAncestorFace::operator==(const QorTavAncestorFace& iOther) const {
  return _Tag == iOther._Tag && _Code == iOther._Code;
}

bool QorTavAncestorFace::operator!=(const QorTavAncestorFace& iOther) const { return !(*this == iOther); }
