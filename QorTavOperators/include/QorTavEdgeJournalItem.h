#ifndef QORTAVEDGEJOURNALITEM_H
#define QORTAVEDGEJOURNALITEM_H

#include "QorNepAttributes.h"
#include "QorRawColl.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavOperatorsExport.h"

// An object of the host application; the library only keeps its address.
class QorGeometry;
class QorTavEdgeJournalItem;

// A new edge journal item whose lists and flag are copies of iSource's (an
// empty item when iSource is null), with no reference yet; null when memory
// ran short.
QORTAVOPERATORS_API QorTavEdgeJournalItem* QorTavCreateEdgeJournalItem(QorTavEdgeJournalItem* iSource);

// Journal item of an edge that an operator created: the edges of the mesh
// before the operation that it comes from, and objects of the host that are
// its parents.
//
// It hangs on the edge as an attribute under the identifier named
// "QorTavEdgeJournalItem" with key 0: a host finds it with
// QorNepCell::GetAttribute on an identifier that it builds from that name.
//
// Reference counted like every attribute: it starts with no reference, the
// cell that carries it takes one (QorNepCell::AddAttribute) and the last
// Release destroys it; the destructor is therefore protected. The parent
// objects are never owned.
class QORTAVOPERATORS_API QorTavEdgeJournalItem : public QorNepAttributes {
public:
  // Copies the lists and the flag of iSource; empty when iSource is null.
  explicit QorTavEdgeJournalItem(QorTavEdgeJournalItem* iSource);
  QorTavEdgeJournalItem(QorTavEdgeJournalItem& iOther);

  // Appends one ancestor edge as the pair of its vertices' tags (as
  // QorNepEdge::GetVerticesTags gives them). 1 when stored, 0 when memory
  // ran short (nothing is stored).
  int AddAncestorEdge(unsigned int iTag1, unsigned int iTag2);
  // True when at least one ancestor edge is stored.
  bool HasAncestorEdge() const;
  // Gives the tags, two per ancestor edge, in the caller's collection and
  // returns the number of edges. When the copy cannot be made the collection
  // is emptied and 0 is returned.
  int GetAncestorEdges(QorRawCollQorULONG32& oTags);

  // Appends a parent object; a null one is ignored. 1 when stored, else 0.
  int AddParentObject(QorGeometry* iParent);
  // Gives the parents (as QorGeometry*) in the caller's collection and
  // returns their number; as GetAncestorEdges when the copy fails.
  int GetParentsObjects(QorRawCollPV& oParents);

  // Stored for the host; the library does not use it. 0 by default.
  void SetInheritNepProperties(unsigned char iInherit);
  unsigned char GetInheritNepProperties() const;

protected:
  ~QorTavEdgeJournalItem() override;

private:
  friend QorTavEdgeJournalItem* QorTavCreateEdgeJournalItem(QorTavEdgeJournalItem* iSource);

  QorRawCollQorULONG32 _AncestorEdges;  // two vertex tags per ancestor edge
  QorRawCollPV _ParentObjects;          // QorGeometry*, not owned
  unsigned char _InheritNepProperties;
};

#endif
