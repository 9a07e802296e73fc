#ifndef QORTAVATTRIBUTEIDS_H
#define QORTAVATTRIBUTEIDS_H

// The library's attribute identifiers.
//
// A source file that hangs or looks up attributes of one of the kinds below
// writes, at file scope and once per kind it uses,
//
//   QORTAV_ATTRIBUTE_ID(QorTavFaceJournalItem)
//
// which gives that file its own copy of the identifier: a file-static pointer
// QorTavFaceJournalItemId to a QorNepAttributesId named
// "QorTavFaceJournalItem", and a file-static QorNepAttributesIdStatic holder
// built on it. The kernel matches identifiers by name, so an attribute hung
// under one file's copy is found under any other copy of the same name,
// including one that a host builds from the name.
//
// Both objects are dynamically initialised when the library is loaded, the
// pointer first because it is defined first; the holder's destruction is then
// registered and runs at unload, in the reverse order of construction, and
// releases the identifier. Nothing else is done at load. The pointer is null
// when the identifier could not be allocated; an attribute built with a null
// identifier is simply never found.
//
// Only the names of the table below are accepted: a misspelt kind does not
// compile, and every copy of one kind carries the same text.

#include "QorNepAttributes.h"

#include <new>

#define QORTAV_ATTRIBUTE_NAME_QorTavAMFSAttribute "QorTavAMFSAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavBEOEdgeAttribute "QorTavBEOEdgeAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavBEOFaceAttribute "QorTavBEOFaceAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavBEOVertexAttribute "QorTavBEOVertexAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorNepCellAttribute_BJoinMesh "QorNepCellAttribute_BJoinMesh"
#define QORTAV_ATTRIBUTE_NAME_QorTavChainVertexAttribute "QorTavChainVertexAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavEdgeJournalItem "QorTavEdgeJournalItem"
#define QORTAV_ATTRIBUTE_NAME_QorTavFaceJournalItem "QorTavFaceJournalItem"
#define QORTAV_ATTRIBUTE_NAME_QorTavMEGOAttribute "QorTavMEGOAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavSEOEdgeAttribute "QorTavSEOEdgeAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavSEOFaceAttribute "QorTavSEOFaceAttribute"
#define QORTAV_ATTRIBUTE_NAME_QorTavSEOVertexAttribute "QorTavSEOVertexAttribute"

namespace QorTavAttributeIdsInternal {

// Runs only while the library loads. The kernel interns the name, which may
// fail for want of memory; that failure must not escape as an exception.
inline QorNepAttributesId* NewAttributesId(const char* iName) noexcept {
  try {
    return new (std::nothrow) QorNepAttributesId(iName);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace QorTavAttributeIdsInternal

#define QORTAV_ATTRIBUTE_ID(Kind)                                                               \
  static QorNepAttributesId* const Kind##Id =                                                   \
      QorTavAttributeIdsInternal::NewAttributesId(QORTAV_ATTRIBUTE_NAME_##Kind);                \
  static const QorNepAttributesIdStatic Kind##IdStatic(Kind##Id);

#endif
