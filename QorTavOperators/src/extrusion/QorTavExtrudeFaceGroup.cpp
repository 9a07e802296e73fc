// The cells of one extruded group: a new vertex over every vertex of the
// group, a lateral edge from each old vertex to its new one, a top edge over
// every old edge, a side face along every border edge of the group and a top
// face over every old face.
//
// Working data is kept per corner, a corner being one side of one group
// face: faces in group order, sides 1..n within a face. Hash tables map each
// vertex and each edge to its first corner, so every lookup costs the same
// whatever the size of the group or of the mesh.
#include "QorTavExtrudeNFacesOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepVertex.h"
#include "QorTavAncestorFace.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>

namespace {

// A working array that frees itself; IsValid tells whether its memory could
// be had.
template <class T>
class ScratchArray {
public:
  explicit ScratchArray(int iSize = 0) { Reset(iSize); }
  ~ScratchArray() { delete[] _Data; }
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;

  bool Reset(int iSize) {
    delete[] _Data;
    _Data = iSize > 0 ? new (std::nothrow) T[static_cast<std::size_t>(iSize)]() : nullptr;
    _Size = _Data ? iSize : 0;
    return iSize <= 0 || _Data;
  }
  int Size() const { return _Size; }
  T& operator[](int iIndex) { return _Data[iIndex]; }
  const T& operator[](int iIndex) const { return _Data[iIndex]; }

private:
  T* _Data = nullptr;
  int _Size = 0;
};

// The pointer hash tables associate pointers: corner numbers travel as such.
void* AsAssoc(int iValue) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(iValue)); }
int AsInt(void* iAssoc) { return static_cast<int>(reinterpret_cast<std::intptr_t>(iAssoc)); }

// The normal the tests use: NormalFace, reversed when the direction is not
// inverted. The extrusion runs against it.
QorMathVector TestNormal(QorNepFace* iFace, unsigned char iInvertXtrudeDir) {
  const QorMathVector normal = NormalFace(iFace);
  return iInvertXtrudeDir ? normal : -normal;
}

}  // namespace

// One side of one group face, and what the extrusion builds from it.
struct QorTavExtrudeGroupCorner {
  QorNepEdge* _Edge;
  // Start and end of the edge going round the group face. The end is kept
  // because the face is gone when its side faces are oriented from it.
  QorNepVertex* _Vertex;
  QorNepVertex* _End;
  int _Face;           // 0-based position of the face in the group
  int _FirstAtVertex;  // the first corner at the same vertex
  int _NextAtVertex;   // the next corner at the same vertex, -1 after the last
  int _LastAtVertex;   // on a first corner: the last corner at its vertex so far
  int _FirstWithEdge;  // the first corner on the same edge
  int _NbWithEdge;     // on a first corner: how many corners share its edge
  QorMathVector _Direction;  // on a first corner at a vertex
  QorNepVertex* _NewVertex;
  QorNepEdge* _Lateral;
  QorNepEdge* _Top;
};

struct QorTavExtrudeGroupCorners {
  ScratchArray<QorTavExtrudeGroupCorner> _Corners;
  ScratchArray<QorMathVector> _Normals;       // extrusion normal per group face
  ScratchArray<QorMathVector> _VertexNormals;  // scratch for one vertex's normals
  QorNepHashTableWithAssoc _FirstAtVertex;     // vertex -> its first corner
  QorNepHashTableWithAssoc _FirstWithEdge;     // edge -> its first corner
  QorNepHashTable _GroupFaces;
  int _NbCorners = 0;
  double _ShortestCandidate = 0.0;
  bool _HasCandidate = false;
  double _Length = 0.0;
  bool _KeepOldFaces = false;  // the old faces stay as the bottom of a solid
  bool _BuiltSideFace = false;

  int FirstAtVertex(QorNepVertex* iVertex) const {
    void* corner = nullptr;
    return _FirstAtVertex.GetAssoc(iVertex, corner) ? AsInt(corner) : -1;
  }
  void Candidate(double iLength) {
    if (!_HasCandidate || iLength < _ShortestCandidate) _ShortestCandidate = iLength;
    _HasCandidate = true;
  }
};

double QorTavExtrudeNFacesOperatorRv5::ComputeFoldFactor(QorNepFace* iF1, QorNepFace* iF2,
                                                         unsigned char iInvertXtrudeDir) {
  if (!iF1 || !iF2) return 1.0;
  const QorMathVector nA = TestNormal(iF1, iInvertXtrudeDir);
  const QorMathVector nB = TestNormal(iF2, iInvertXtrudeDir);
  QorMathVector d = CenterFace(iF1) - CenterFace(iF2);
  d.Normalize();
  if (nB.Dot(d) < -0.01 && nA.Dot(d) > 0.01) {
    QorMathVector s = nA + nB;
    s.Normalize();
    return 0.9 * s.Dot(nA);
  }
  return 1.0;
}

void QorTavExtrudeNFacesOperatorRv5::ComputeVertexDirection(QorMathVector& oDirection, int iNbNormals,
                                                            const QorMathVector* iNormals) {
  oDirection = QorMathVector();
  if (iNbNormals < 1 || !iNormals) return;
  QorMathVector sum;
  for (int i = 0; i < iNbNormals; ++i) sum += iNormals[i];
  for (int i = 0; i < iNbNormals; ++i) {
    const double c = iNormals[i].Dot(sum);
    if (c > 0.001) oDirection += iNormals[i] * (1.0 / c);
  }
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::ExtrudeGroup(QorTavExtrudeFacesParameter* iParameter) {
  FreeAncestorTags();
  if (_TopoModifOperator && _TopoModifOperator->MustFollowCells()) {
    const int n = _CurrentGroup.Size();
    _AncestorTags = n > 0 ? new (std::nothrow) unsigned int[static_cast<std::size_t>(n)]() : nullptr;
    if (n > 0 && !_AncestorTags) return QorNepDiag::NullObject;
  }

  QorTavExtrudeGroupCorners corners;
  corners._KeepOldFaces = iParameter->_IsXtrudeClosed && iParameter->_PureExtrusion == ByGroup;
  // Nothing is changed in the mesh until the directions are known: a group
  // that cannot be extruded is refused whole.
  QorNepDiag diag = CollectCorners(iParameter, corners);
  if (diag == QorNepDiag::Success) diag = CheckGroupBorder(corners);
  if (diag == QorNepDiag::Success) diag = ChooseLength(iParameter, corners);
  if (diag == QorNepDiag::Success) diag = ComputeDirections(corners);
  if (diag == QorNepDiag::Success) diag = CreateLateralEdges(corners);
  if (diag == QorNepDiag::Success) diag = CreateTopEdges(iParameter, corners);
  if (diag == QorNepDiag::Success) diag = RemoveOldFaces(corners);
  if (diag == QorNepDiag::Success) diag = CreateSideFaces(iParameter, corners);
  if (diag == QorNepDiag::Success) diag = CreateTopFaces(corners);
  FreeAncestorTags();
  if (diag != QorNepDiag::Success) return diag;
  if (iParameter->_AutoWeightOnSelectedVertices == 1) WeightOldEdges(corners);
  return QorNepDiag::Success;
}

// Corners, extrusion normals and the candidates of the automatic length.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::CollectCorners(QorTavExtrudeFacesParameter* iParameter,
                                                          QorTavExtrudeGroupCorners& ioCorners) {
  const int n = _CurrentGroup.Size();
  int nbCorners = 0;
  for (int k = 1; k <= n; ++k) {
    const QorNepFace* face = _CurrentGroup[k];
    if (!face) return QorNepDiag::NullFace;
    nbCorners += face->GetNbEdges();
    if (ioCorners._GroupFaces.Insert(_CurrentGroup[k]) < 0) return QorNepDiag::NullObject;
  }
  if (!ioCorners._Corners.Reset(nbCorners) || !ioCorners._Normals.Reset(n) ||
      !ioCorners._VertexNormals.Reset(nbCorners))
    return QorNepDiag::NullObject;

  const unsigned char invert = iParameter->_InvertXtrudeDir;
  int j = 0;
  for (int k = 1; k <= n; ++k) {
    QorNepFace* face = _CurrentGroup[k];
    if (_AncestorTags) _AncestorTags[k - 1] = face->GetTag();
    for (int i = 1; i <= face->GetNbEdges(); ++i, ++j) {
      QorNepEdge* edge = face->GetEdge(i);
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* vertex = edge->GetStartVertex(face);
      QorNepVertex* end = edge->GetEndVertex(face);
      if (!vertex || !end) return QorNepDiag::NullVertex;

      // Facing group faces leave each other less room than the edges are
      // long: their candidates shrink by the fold factor.
      QorNepFace* across = face->GetAdjacentFace(i);
      const double factor =
          across && ioCorners._GroupFaces.Contains(across) ? ComputeFoldFactor(face, across, invert) : 1.0;
      ioCorners.Candidate(GetLenghtEdge(face->GetPreviousEdge(edge)) * factor);
      ioCorners.Candidate(GetLenghtEdge(face->GetNextEdge(edge)) * factor);
      if (across && factor < 0.9) {
        ioCorners.Candidate(GetLenghtEdge(across->GetPreviousEdge(edge)) * factor);
        ioCorners.Candidate(GetLenghtEdge(across->GetNextEdge(edge)) * factor);
      }

      QorTavExtrudeGroupCorner& corner = ioCorners._Corners[j];
      corner._Edge = edge;
      corner._Vertex = vertex;
      corner._End = end;
      corner._Face = k - 1;
      corner._NextAtVertex = -1;

      const int atVertex = ioCorners.FirstAtVertex(vertex);
      if (atVertex < 0) {
        if (ioCorners._FirstAtVertex.Insert(vertex, AsAssoc(j)) < 0) return QorNepDiag::NullObject;
        corner._FirstAtVertex = j;
        corner._LastAtVertex = j;
      } else {
        // Chained in corner order: the vertex's normals are met in that order.
        QorTavExtrudeGroupCorner& first = ioCorners._Corners[atVertex];
        corner._FirstAtVertex = atVertex;
        ioCorners._Corners[first._LastAtVertex]._NextAtVertex = j;
        first._LastAtVertex = j;
      }

      void* withEdge = nullptr;
      if (ioCorners._FirstWithEdge.GetAssoc(edge, withEdge)) {
        corner._FirstWithEdge = AsInt(withEdge);
        ++ioCorners._Corners[corner._FirstWithEdge]._NbWithEdge;
      } else {
        if (ioCorners._FirstWithEdge.Insert(edge, AsAssoc(j)) < 0) return QorNepDiag::NullObject;
        corner._FirstWithEdge = j;
        corner._NbWithEdge = 1;
      }
    }
    ioCorners._Normals[k - 1] = -TestNormal(face, invert);
  }
  ioCorners._NbCorners = nbCorners;
  return QorNepDiag::Success;
}

// The side walls rise along the group's border, one wall per border edge,
// the walls of one vertex joined by its lateral edge. Where the border
// passes through a vertex twice (the group touching itself at a corner) two
// pairs of walls would share that one lateral edge, three or four faces on
// it: such a group is refused before anything is made.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::CheckGroupBorder(const QorTavExtrudeGroupCorners& iCorners) {
  std::unordered_map<const QorNepVertex*, int> borderEdges;
  for (int j = 0; j < iCorners._NbCorners; ++j) {
    const QorTavExtrudeGroupCorner& corner = iCorners._Corners[j];
    if (iCorners._Corners[corner._FirstWithEdge]._NbWithEdge != 1) continue;
    if (++borderEdges[corner._Vertex] > 2 || ++borderEdges[corner._End] > 2)
      return QorNepDiag::IncompatibleTopology;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::ChooseLength(QorTavExtrudeFacesParameter* iParameter,
                                                        QorTavExtrudeGroupCorners& ioCorners) {
  _IsAutomaticLength = iParameter->_Length <= 0.0 ? 1 : 0;
  double length = iParameter->_Length;
  if (_IsAutomaticLength) {
    length = ioCorners._HasCandidate ? ioCorners._ShortestCandidate : 0.0;
    if (length < _MinLength) return QorNepDiag::DegenerateGeometry;
  } else if (length < _MinLength) {
    return QorNepDiag::InvalidValue;
  }
  iParameter->_LengthUsed = length;
  ioCorners._Length = length;
  return QorNepDiag::Success;
}

// A vertex goes along the directions of the faces around it; when they
// cancel out (a flat or folded-back face with no normal) it has nowhere to
// go, and the new vertex would sit on the old one.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::ComputeDirections(QorTavExtrudeGroupCorners& ioCorners) {
  for (int j = 0; j < ioCorners._NbCorners; ++j) {
    QorTavExtrudeGroupCorner& corner = ioCorners._Corners[j];
    if (corner._FirstAtVertex != j) continue;
    int nbNormals = 0;
    for (int c = j; c >= 0; c = ioCorners._Corners[c]._NextAtVertex)
      ioCorners._VertexNormals[nbNormals++] = ioCorners._Normals[ioCorners._Corners[c]._Face];
    ComputeVertexDirection(corner._Direction, nbNormals, &ioCorners._VertexNormals[0]);
    if (corner._Direction.SquareNorm() == 0.0) return QorNepDiag::DegenerateGeometry;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::CreateLateralEdges(QorTavExtrudeGroupCorners& ioCorners) {
  for (int j = 0; j < ioCorners._NbCorners; ++j) {
    QorTavExtrudeGroupCorner& corner = ioCorners._Corners[j];
    if (corner._FirstAtVertex != j) {
      const QorTavExtrudeGroupCorner& first = ioCorners._Corners[corner._FirstAtVertex];
      corner._NewVertex = first._NewVertex;
      corner._Lateral = first._Lateral;
      continue;
    }
    QorNepVertex* vertex = corner._Vertex;
    const QorMathPoint position = QorMathPoint(vertex->GetCoordinates()) + corner._Direction * ioCorners._Length;
    QorNepDiag diag = CreateVertex(position.GetCoord(), corner._NewVertex);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!corner._NewVertex) return QorNepDiag::NullVertex;
    // The new vertex takes over the old one's weight: the top is where the
    // surface is pinned now.
    _TopoModifOperator->SetVertexWeight(corner._NewVertex, vertex->GetWeight());
    _TopoModifOperator->SetVertexWeight(vertex, 0.0);

    // The lateral edge continues the creases that leave the group at the
    // vertex: the largest semi-sharp sharpness up to 100 among those edges,
    // smooth only when all of them are.
    short sharpness = 0;
    unsigned char smoothing = 1;
    if (const QorListPtrQorNepEdge* edges = vertex->GetEdges()) {
      for (int e = 1; e <= edges->Size(); ++e) {
        const QorNepEdge* edge = (*edges)[e];
        if (!edge || ioCorners._FirstWithEdge.Contains(const_cast<QorNepEdge*>(edge))) continue;
        const short s = edge->GetSharpness();
        if (s >= 1 && s <= 100 && s > sharpness) sharpness = s;
        if (smoothing) smoothing = edge->GetSmoothing() ? 1 : 0;
      }
    }
    diag = CreateEdge(vertex, corner._NewVertex, corner._Lateral);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!corner._Lateral) return QorNepDiag::NullEdge;
    _TopoModifOperator->SetSharpnessOnEdge(corner._Lateral, sharpness, smoothing);
  }
  return QorNepDiag::Success;
}

// A top edge takes over the old edge's sharpness, which the old edge gives
// up: the crease moves to the top of the extrusion.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::CreateTopEdges(QorTavExtrudeFacesParameter* iParameter,
                                                          QorTavExtrudeGroupCorners& ioCorners) {
  const int weight = iParameter->_WeightOnFreeEdges;
  const bool weightFreeEdges = ioCorners._KeepOldFaces && IsFreeEdgeWeight(weight);
  for (int j = 0; j < ioCorners._NbCorners; ++j) {
    QorTavExtrudeGroupCorner& corner = ioCorners._Corners[j];
    if (corner._FirstWithEdge != j) {
      corner._Top = ioCorners._Corners[corner._FirstWithEdge]._Top;
      continue;
    }
    QorNepEdge* edge = corner._Edge;
    const int a = ioCorners.FirstAtVertex(edge->GetStartVertex());
    const int b = ioCorners.FirstAtVertex(edge->GetEndVertex());
    if (a < 0 || b < 0) return QorNepDiag::Failed;
    const QorNepDiag diag =
        CreateEdge(ioCorners._Corners[b]._NewVertex, ioCorners._Corners[a]._NewVertex, corner._Top);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!corner._Top) return QorNepDiag::NullEdge;
    short sharpness = edge->GetSharpness();
    unsigned char smoothing = edge->GetSmoothing();
    if (weightFreeEdges && sharpness == 999) {
      sharpness = static_cast<short>(weight < 0 ? -weight : weight);
      smoothing = weight >= 0 ? 1 : 0;
    }
    _TopoModifOperator->SetSharpnessOnEdge(corner._Top, sharpness, smoothing);
    _TopoModifOperator->SetSharpnessOnEdge(edge, 0);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::RemoveOldFaces(QorTavExtrudeGroupCorners& ioCorners) {
  for (int k = 1; k <= _CurrentGroup.Size(); ++k) {
    QorNepFace* face = _CurrentGroup[k];
    if (!face) return QorNepDiag::NullFace;
    _CurrentGroup[k] = nullptr;
    if (ioCorners._KeepOldFaces) {
      SetDiag(QorNepDiag::Success);
      continue;
    }
    const QorNepDiag diag = RemoveFace(face);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }
  return QorNepDiag::Success;
}

// A new face must run each of its edges opposite to the face already on the
// other side. Where the old faces go, a side face runs its old edge the way
// the group face did, which is opposite to the face beyond the border when
// there is one; where they stay as a bottom, it runs the old edge against
// the group face.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::CreateSideFaces(QorTavExtrudeFacesParameter* iParameter,
                                                           QorTavExtrudeGroupCorners& ioCorners) {
  for (int j = 0; j < ioCorners._NbCorners; ++j) {
    const QorTavExtrudeGroupCorner& corner = ioCorners._Corners[j];
    if (ioCorners._Corners[corner._FirstWithEdge]._NbWithEdge != 1) continue;
    const int start = corner._FirstAtVertex;
    const int end = ioCorners.FirstAtVertex(corner._End);
    if (end < 0) return QorNepDiag::Failed;
    QorNepEdge* startLateral = ioCorners._Corners[start]._Lateral;
    QorNepEdge* endLateral = ioCorners._Corners[end]._Lateral;
    // The face runs its first edge from the vertex it shares with its last.
    QorListPtrQorNepEdge loop;
    loop.Append(corner._Edge);
    loop.Append(ioCorners._KeepOldFaces ? startLateral : endLateral);
    loop.Append(corner._Top);
    loop.Append(ioCorners._KeepOldFaces ? endLateral : startLateral);
    iParameter->_NoSideFace = 0;
    QorNepFace* side = nullptr;
    const QorNepDiag diag = CreateFace(loop, side);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!side) return QorNepDiag::NoFaceCreated;
    _SideFaces.Append(side);
    ioCorners._BuiltSideFace = true;
  }
  return QorNepDiag::Success;
}

// The top face over a group face runs round the face's top edges. Next to
// side faces it must agree with them, which is the group face's own way
// round. In a solid whose bottom stays it must agree with the side faces
// built against the bottom, and a closed surface extruded whole has no
// neighbour at all: both are built the other way round, every right-hand
// normal then pointing into the extruded volume, and the run reverses the
// whole mesh afterwards in the default direction.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::CreateTopFaces(QorTavExtrudeGroupCorners& ioCorners) {
  const bool reversed = ioCorners._KeepOldFaces || !ioCorners._BuiltSideFace;
  // Faces from the last to the first, as their corners come.
  int last = ioCorners._NbCorners - 1;
  while (last >= 0) {
    const int face = ioCorners._Corners[last]._Face;
    int first = last;
    while (first > 0 && ioCorners._Corners[first - 1]._Face == face) --first;
    QorListPtrQorNepEdge loop;
    for (int c = 0; c <= last - first; ++c) {
      QorNepEdge* top = ioCorners._Corners[reversed ? last - c : first + c]._Top;
      if (!top) return QorNepDiag::NullEdge;
      loop.Append(top);
    }
    QorNepFace* topFace = nullptr;
    const QorNepDiag diag = CreateFace(loop, topFace);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!topFace) return QorNepDiag::NoFaceCreated;
    _TopFaces.Append(topFace);
    if (_AncestorTags) {
      const QorNepDiag recorded = RecordTopFace(topFace, _AncestorTags[face]);
      if (recorded != QorNepDiag::Success) return recorded;
    }
    last = first - 1;
  }
  return QorNepDiag::Success;
}

// The item's kind follows the top face's number of sides, so that a face
// never carries an item made for another shape.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::RecordTopFace(QorNepFace* iTopFace, unsigned int iAncestorTag) {
  const QorTavAncestorFace ancestor(iAncestorTag, 0);
  QorTavFaceJournalItem* item = nullptr;
  bool stored = false;
  if (iTopFace->GetNbEdges() == 4) {
    QorTavQuadFaceJournalItem* quad = QorTavCreateQuadFaceJournalItem(nullptr);
    stored = quad && quad->AddAncestorFaceTag(ancestor);
    item = quad;
  } else if (iTopFace->GetNbEdges() == 3) {
    QorTavTriFaceJournalItem* triangle = QorTavCreateTriFaceJournalItem(nullptr);
    stored = triangle && triangle->AddAncestorFaceTag(ancestor);
    item = triangle;
  } else {
    QorTavNGonFaceJournalItem* ngon = QorTavCreateNGonFaceJournalItem(nullptr);
    stored = ngon && ngon->AddAncestorFaceTag(ancestor);
    item = ngon;
  }
  if (!item) return QorNepDiag::NullObject;
  item->SetInheritNepProperties(1);
  if (stored && iTopFace->AddAttribute(item) == QorNepDiag::Success) return QorNepDiag::Success;
  // Nobody holds the item yet: a reference taken and dropped destroys it.
  item->AddRef();
  item->Release();
  return QorNepDiag::NullObject;
}

// The old edges gave their sharpness to the top edges; their new weight
// (smooth, as they are now) lets their end vertices take their weights from
// the semi-sharp edges they still have.
void QorTavExtrudeNFacesOperatorRv5::WeightOldEdges(QorTavExtrudeGroupCorners& ioCorners) {
  for (int j = 0; j < ioCorners._NbCorners; ++j) {
    const QorTavExtrudeGroupCorner& corner = ioCorners._Corners[j];
    if (corner._FirstWithEdge != j) continue;
    QorNepEdge* edge = corner._Edge;
    const short sharpness = edge->GetSharpness();
    if (sharpness > 998) continue;
    SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, 1);
  }
}
