#ifndef QORTAVBEVELSUBSETS_H
#define QORTAVBEVELSUBSETS_H

class QorRawCollPV;

// Writes the subsets of a bevel or of an edge split to the modeler's stream:
// "Nbre de subsets : n", one "Subset #i = Face{...}  /  Vertex{...}" line per
// position whose two lists are set, then an empty line. iFaceLists holds
// QorListPtrQorNepFace pointers and iVertexLists QorListPtrQorNepVertex
// pointers, position by position; null entries of a list are skipped.
void QorTavDumpSubsets(const QorRawCollPV& iFaceLists, const QorRawCollPV& iVertexLists);

#endif
