/*
 * Keeps what the bevel records about one vertex: its type, corner edges, new vertices and their
 * subsets, paths across the band, normals, side chains and placement patterns. Callers fill it in
 * one step and read it back in later ones. Mesh vertices and edges are only referenced, while the
 * path arrays, normal arrays and patterns are owned and freed here. The type also decides how
 * paths are keyed, so it must be set before the first path is stored.
 */
#include "QorTavBEOAttributes.h"

#include "QorFatalError.h"
#include "QorNepHashTableIterator.h"
#include "QorTavBEONewVerticesPattern.h"
#include "../../framework/QorTavAttributeIds.h"

#include <cstddef>
#include <cstdint>
#include <new>

QORTAV_ATTRIBUTE_ID(QorTavBEOVertexAttribute)

namespace {

const char kThirdSideListAssertion[] = "AssertionFailed:0";
const char kSourceFile[] = "QorTavOperators.m\\src\\QorTavBEOVertexAttribute";
const int kThirdSideListLine = 257;

// The first growth of the normal arrays makes room for this many entries;
// later growths double the room.
const int kFirstNormalsCapacity = 2;

// The number itself is stored in the pointer, so nothing is allocated or freed; the value must not
// be dereferenced.
void* SubsetValue(int iSubset) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(iSubset)); }

}  // namespace

const QorNepAttributesId* QorTavBEOVertexAttributeIdentifier() { return QorTavBEOVertexAttributeId; }

// Capacity 0 with null arrays means that no memory is taken for normals until the first one is
// added.
QorTavBEOVertexAttribute::QorTavBEOVertexAttribute(int iVertexTag)
    : QorNepAttributes(QorTavBEOVertexAttributeId, nullptr),
      _Type(QorTavBEOVertexType::Undef),
      _VertexTag(iVertexTag),
      _Flags(0),
      _NormalsCapacity(0),
      _NbNormals(0),
      _NormalVertices(nullptr),
      _Normals(nullptr) {}

QorTavBEOVertexAttribute::~QorTavBEOVertexAttribute() {
  RemoveAllTransversalPaths();
  DeletePatterns();
  delete[] _NormalVertices;
  delete[] _Normals;
}

void QorTavBEOVertexAttribute::SetCornerEdge(QorNepFace* iFace, QorNepEdge* iEdge) {
  _CornerEdges.Insert(iFace, iEdge);
}

QorNepEdge* QorTavBEOVertexAttribute::GetCornerEdge(QorNepFace* iFace) const {
  void* edge = nullptr;
  _CornerEdges.GetAssoc(iFace, edge);
  return static_cast<QorNepEdge*>(edge);
}

void QorTavBEOVertexAttribute::RemoveAllCornerEdges() { _CornerEdges.RemoveAll(); }

// Two tables are filled: old edge to new vertex, and new vertex to subset. IsNewVertex and the
// subset methods use only the second.
void QorTavBEOVertexAttribute::AddNewVertex(QorNepEdge* iOldEdge, QorNepVertex* iNewVertex, int iSubset) {
  _NewVertexOfEdge.Insert(iOldEdge, iNewVertex);
  _SubsetOfNewVertex.Insert(iNewVertex, SubsetValue(iSubset));
}

QorNepVertex* QorTavBEOVertexAttribute::GetNewVertex(QorNepEdge* iOldEdge) const {
  void* vertex = nullptr;
  _NewVertexOfEdge.GetAssoc(iOldEdge, vertex);
  return static_cast<QorNepVertex*>(vertex);
}

// Only the lookup by edge is cleared; the vertices still count as new and keep their subsets.
void QorTavBEOVertexAttribute::RemoveAllEdgeNewVertices() { _NewVertexOfEdge.RemoveAll(); }

bool QorTavBEOVertexAttribute::IsNewVertex(QorNepVertex* iVertex) const {
  return _SubsetOfNewVertex.Contains(iVertex) != 0;
}

bool QorTavBEOVertexAttribute::SetSubsetID(QorNepVertex* iVertex, int iSubset) {
  if (!iVertex) return false;
  return _SubsetOfNewVertex.ModifyAssoc(iVertex, SubsetValue(iSubset)) == 1;
}

// A result of 0 can mean subset 0 or an unknown vertex; IsNewVertex tells them apart.
int QorTavBEOVertexAttribute::GetSubsetID(QorNepVertex* iVertex) const {
  void* value = nullptr;
  if (!_SubsetOfNewVertex.GetAssoc(iVertex, value)) return 0;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(value));
}

// A null key gives Extremity and Standard vertices one path shared by all edges; other types have
// one per bevelled edge. Changing the type between storing and reading a path would look it up
// under another key.
void* QorTavBEOVertexAttribute::PathKey(QorNepEdge* iBevelledEdge) const {
  if (_Type == QorTavBEOVertexType::Extremity || _Type == QorTavBEOVertexType::Standard) return nullptr;
  return iBevelledEdge;
}

// On true the attribute owns both arrays, which must come from new[] because they are released
// with delete[]. On false, for a key already in use or a failed allocation or insertion, they
// remain the caller's.
bool QorTavBEOVertexAttribute::SetTransversalPath(QorNepEdge* iBevelledEdge, QorNepVertex* iFirst,
                                                  QorNepVertex* iSecond, QorNepVertex** iVertices,
                                                  QorNepEdge** iEdges) {
  void* key = PathKey(iBevelledEdge);
  if (_Paths.Contains(key)) return false;
  TransversalPath* path = new (std::nothrow) TransversalPath{iFirst, iSecond, iVertices, iEdges};
  if (!path) return false;
  if (_Paths.Insert(key, path) != 1) {
    delete path;
    return false;
  }
  return true;
}

// The arrays handed out still belong to the attribute and are valid until
// RemoveAllTransversalPaths; on false the outputs are left untouched.
bool QorTavBEOVertexAttribute::GetTransversalPath(QorNepEdge* iBevelledEdge, QorNepVertex*& oFirst,
                                                  QorNepVertex*& oSecond, QorNepVertex**& oVertices,
                                                  QorNepEdge**& oEdges) const {
  void* value = nullptr;
  if (!_Paths.GetAssoc(PathKey(iBevelledEdge), value) || !value) return false;
  const TransversalPath* path = static_cast<const TransversalPath*>(value);
  oFirst = path->_First;
  oSecond = path->_Second;
  oVertices = path->_Vertices;
  oEdges = path->_Edges;
  return true;
}

// Frees the arrays and the records, not the vertices and edges they point to. The table is emptied
// last, so no freed record stays reachable.
void QorTavBEOVertexAttribute::RemoveAllTransversalPaths() {
  for (int i = 1; i <= _Paths.GetNbElements(); ++i) {
    void* key = nullptr;
    void* value = nullptr;
    _Paths.GetElem(i, key, value);
    TransversalPath* path = static_cast<TransversalPath*>(value);
    if (!path) continue;
    delete[] path->_Vertices;
    delete[] path->_Edges;
    delete path;
  }
  _Paths.RemoveAll();
}

// Capacity goes 2, 4, 8 and so on. Both new arrays must exist before the old ones are released, so
// a failure leaves the stored normals unchanged. Growth moves the normals, which invalidates
// pointers obtained earlier from GetNormal.
bool QorTavBEOVertexAttribute::GrowNormals() {
  const int capacity = _NormalsCapacity == 0 ? kFirstNormalsCapacity : 2 * _NormalsCapacity;
  QorNepVertex** vertices = new (std::nothrow) QorNepVertex*[static_cast<std::size_t>(capacity)];
  double(*normals)[3] = new (std::nothrow) double[static_cast<std::size_t>(capacity)][3];
  if (!vertices || !normals) {
    delete[] vertices;
    delete[] normals;
    return false;
  }
  for (int i = 0; i < _NbNormals; ++i) {
    vertices[i] = _NormalVertices[i];
    for (int c = 0; c < 3; ++c) normals[i][c] = _Normals[i][c];
  }
  delete[] _NormalVertices;
  delete[] _Normals;
  _NormalVertices = vertices;
  _Normals = normals;
  _NormalsCapacity = capacity;
  return true;
}

// A null normal is stored as zeros. Duplicates are not checked, and GetNormal returns the first
// match, so a second normal for the same vertex is not seen.
bool QorTavBEOVertexAttribute::AddVertexWithNormal(QorNepVertex* iVertex, const double* iNormal) {
  if (_NbNormals == _NormalsCapacity && !GrowNormals()) return false;
  _NormalVertices[_NbNormals] = iVertex;
  for (int c = 0; c < 3; ++c) _Normals[_NbNormals][c] = iNormal ? iNormal[c] : 0.0;
  ++_NbNormals;
  return true;
}

// Entries are added from the end of the list; after a failure those already added stay.
bool QorTavBEOVertexAttribute::AddVerticesWithNormal(const QorListPtrQorNepVertex& iVertices,
                                                     const double* iNormal) {
  for (int i = iVertices.Size(); i >= 1; --i)
    if (!AddVertexWithNormal(iVertices[i], iNormal)) return false;
  return true;
}

const double* QorTavBEOVertexAttribute::GetNormal(QorNepVertex* iVertex) const {
  if (!_NormalVertices || !_Normals) return nullptr;
  for (int i = 0; i < _NbNormals; ++i)
    if (_NormalVertices[i] == iVertex) return _Normals[i];
  return nullptr;
}

// The first call fills the first chain and the second call the other; a further one raises the
// fatal error. A slot counts as free while its list is empty, so passing an empty list does not
// use one up.
void QorTavBEOVertexAttribute::SetSideVertices(QorListPtrQorNepVertex& iVertices) {
  if (_FirstSideVertices.Size() == 0) {
    _FirstSideVertices = iVertices;
  } else if (_SecondSideVertices.Size() == 0) {
    _SecondSideVertices = iVertices;
  } else {
    QorFatalError(kThirdSideListAssertion, nullptr, nullptr, nullptr, kSourceFile, kThirdSideListLine);
  }
}

void QorTavBEOVertexAttribute::GetSideVertices(QorListPtrQorNepVertex& oFirst, QorListPtrQorNepVertex& oSecond) const {
  oFirst = _FirstSideVertices;
  oSecond = _SecondSideVertices;
}

// Takes ownership even on failure, when the pattern is deleted at once, so the caller must not use
// it after false. Null is accepted as nothing to add.
bool QorTavBEOVertexAttribute::AddPattern(QorTavBEONewVerticesPattern* iPattern) {
  if (!iPattern) return true;
  if (_Patterns.Append(iPattern)) return true;
  delete iPattern;
  return false;
}

// Deletion goes through the base class, whose virtual destructor lets each kind of pattern release
// its own data. Emptying the list afterwards makes a repeated call harmless.
void QorTavBEOVertexAttribute::DeletePatterns() {
  for (int i = _Patterns.Size(); i >= 1; --i) delete static_cast<QorTavBEONewVerticesPattern*>(_Patterns[i]);
  _Patterns.RemoveAll();
}

// The results are string literals, so the caller must not free them; a code outside 0 to 4 gives
// the default text.
const char* QorTavBEOVertexAttribute::GetTypeName(int iType) {
  switch (iType) {
    case 0:
      return "Undef";
    case 1:
      return "Extremity";
    case 2:
      return "Standard";
    case 3:
      return "Advanced";
    case 4:
      return "Multiple";
    default:
      return "- NA -";
  }
}
