// The working zone of the advanced refined mesh: the named faces and the
// faces around their vertices, numbered, checked, and the flags of the
// sub-vertices that the build makes.
#include "QorTavAdvancedMeshFromSubdivisionOperator.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"

namespace {

const char kConnexityFailure[] =
    "@@@@ Erreur dans QorTavAdvancedMeshFromSubdivisionOperatorImpl::CheckWorkingZoneConnexity(), Diag = ";
const char kLonelyFaceStart[] = "@@@@ Erreur de connexit\xE9: la face #";
const char kLonelyFaceEnd[] = " n'est pas dans la m\xEA" "me composante connexe\n";

// Appends the cell to the list when the set does not hold it yet. -1 when
// memory runs out.
template <class List, class Cell>
int AppendOnce(List& ioList, QorNepHashTable& ioSeen, Cell* iCell) {
  const int inserted = ioSeen.Insert(iCell);
  if (inserted == 1) ioList.Append(iCell);
  return inserted;
}

}  // namespace

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::BuildWorkingZone() {
  if (!_InputMesh) return QorNepDiag::NoMesh;
  if (!_InputFaces) return QorNepDiag::NullList;
  CleanUp();
  _ZoneFaces.RemoveAll();
  _ZoneEdges.RemoveAll();
  _ZoneVertices.RemoveAll();
  _NbZoneFaces = _NbZoneEdges = _NbZoneVertices = _NbNamedFaces = 0;

  // Faces and edges outside the zone keep a rank above every zone rank but
  // the last, so that a named face is told by its rank alone.
  const QorListPtrQorNepFace* meshFaces = _InputMesh->GetFaces();
  const QorListPtrQorNepEdge* meshEdges = _InputMesh->GetEdges();
  if (!meshFaces || !meshEdges) return QorNepDiag::NullList;
  const int nbMeshFaces = _InputMesh->GetNbFaces();
  const int nbMeshEdges = _InputMesh->GetNbEdges();
  for (int i = 1; i <= meshFaces->Size(); ++i)
    if (QorNepFace* face = (*meshFaces)[i]) face->SetCellRank(nbMeshFaces, 0);
  for (int i = 1; i <= meshEdges->Size(); ++i)
    if (QorNepEdge* edge = (*meshEdges)[i]) edge->SetCellRank(nbMeshEdges, 0);

  // The named faces, each once: a face named twice would be built twice.
  QorNepHashTable zoneFaces(2 * _InputFaces->Size() + 1);
  for (int i = 1; i <= _InputFaces->Size(); ++i) {
    QorNepFace* face = (*_InputFaces)[i];
    if (!face) return QorNepDiag::NullFace;
    if (face->GetMesh() != _InputMesh) return QorNepDiag::CellOfOtherMesh;
    if (AppendOnce(_ZoneFaces, zoneFaces, face) < 0) return QorNepDiag::NullObject;
  }
  _NbNamedFaces = _ZoneFaces.Size();
  const int nbNamed = _NbNamedFaces;

  for (int f = 1; f <= nbNamed; ++f) {
    const QorNepFace* face = _ZoneFaces[f];
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      const QorNepVertex* vertex = face->GetVertex(k);
      if (!vertex) return QorNepDiag::NullVertex;
      const QorListPtrQorNepFace* around = vertex->GetFaces();
      if (!around) return QorNepDiag::NullList;
      for (int a = 1; a <= around->Size(); ++a)
        if (QorNepFace* neighbour = (*around)[a])
          if (AppendOnce(_ZoneFaces, zoneFaces, neighbour) < 0) return QorNepDiag::NullObject;
    }
  }

  _NbZoneFaces = _ZoneFaces.Size();
  QorNepHashTable zoneEdges(4 * _NbZoneFaces + 1);
  QorNepHashTable zoneVertices(4 * _NbZoneFaces + 1);
  for (int f = 1; f <= _NbZoneFaces; ++f) {
    QorNepFace* face = _ZoneFaces[f];
    face->SetCellRank(f, 0);
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* vertex = edge->GetStartVertex(face);
      if (!vertex) return QorNepDiag::NullVertex;
      const int newEdge = AppendOnce(_ZoneEdges, zoneEdges, edge);
      const int newVertex = AppendOnce(_ZoneVertices, zoneVertices, vertex);
      if (newEdge < 0 || newVertex < 0) return QorNepDiag::NullObject;
      if (newEdge == 1) edge->SetCellRank(_ZoneEdges.Size(), 0);
      if (newVertex == 1) vertex->SetCellRank(_ZoneVertices.Size(), 0);
    }
  }
  _NbZoneEdges = _ZoneEdges.Size();
  _NbZoneVertices = _ZoneVertices.Size();

  const QorNepDiag faces = CheckZoneFaces();
  if (faces != QorNepDiag::Success) return faces;

  if (_CheckConnexity) {
    const QorNepDiag diag = CheckWorkingZoneConnexity();
    if (diag != QorNepDiag::Success) {
      QorWekOutput::GetOut() << kConnexityFailure << ToString(diag) << "\n";
      return diag;
    }
  }

  const int n = (1 << _Level) - 1;
  _NbSubVerticesOfEdge = n;
  _NbSubVerticesOfFace = n * n;
  const std::size_t faceBytes = static_cast<std::size_t>(_NbSubVerticesOfFace) * _NbZoneFaces;
  const std::size_t edgeBytes = static_cast<std::size_t>(n) * _NbZoneEdges;
  _VertexFlags = new (std::nothrow) unsigned char[static_cast<std::size_t>(_NbZoneVertices) + 1]();
  _EdgeFlags = new (std::nothrow) unsigned char[edgeBytes + 1]();
  _FaceFlags = new (std::nothrow) unsigned char[faceBytes + 1]();
  if (!_VertexFlags || !_EdgeFlags || !_FaceFlags) {
    CleanUp();
    return QorNepDiag::NullObject;
  }

  if (_Level == 1) {
    // One sub-vertex per edge and per face: the whole zone is refined.
    for (int r = 0; r < _NbZoneVertices; ++r) _VertexFlags[r] = 1;
    for (std::size_t b = 0; b < edgeBytes; ++b) _EdgeFlags[b] = 1;
    for (std::size_t b = 0; b < faceBytes; ++b) _FaceFlags[b] = 1;
    return QorNepDiag::Success;
  }

  for (int r = 1; r <= _NbZoneVertices; ++r) {
    const QorNepDiag diag = FlagAroundNamedVertex(_ZoneVertices[r]);
    if (diag != QorNepDiag::Success) return diag;
  }
  for (int f = nbNamed + 1; f <= _NbZoneFaces; ++f) {
    const QorNepFace* face = _ZoneFaces[f];
    for (int side = 1; side <= face->GetNbEdges(); ++side)
      if (const QorNepFace* across = face->GetAdjacentFace(side))
        if (ZoneRankOf(across) >= 1 && ZoneRankOf(across) <= nbNamed) FlagBandAlongSide(face, side);
  }
  for (int f = 1; f <= nbNamed; ++f) FlagNamedFace(_ZoneFaces[f]);
  return QorNepDiag::Success;
}

// The construction samples four-sided faces and triangles, and no face
// whose surface is cut locally; a control point or weight that is not finite
// would spread to the level points around it, and is refused as the
// kernel's verification refuses it.
QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::CheckZoneFaces() const {
  for (int f = 1; f <= _NbZoneFaces; ++f) {
    const QorNepFace* face = _ZoneFaces[f];
    if (face->GetNbEdges() != 3 && face->GetNbEdges() != 4) return QorNepDiag::UnsupportedFaceType;
    int nbCutsU = 0, nbCutsV = 0;
    face->GetNbLocalCuts(nbCutsU, nbCutsV);
    if (nbCutsU || nbCutsV || face->GetLocalCutting()) return QorNepDiag::Failed;
  }
  for (int v = 1; v <= _NbZoneVertices; ++v) {
    const QorNepVertex* vertex = _ZoneVertices[v];
    const double* xyz = vertex->GetCoordinates();
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]) ||
        !std::isfinite(vertex->GetWeight()))
      return QorNepDiag::Failed;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::CheckWorkingZoneConnexity() {
  if (_NbZoneFaces < 1) return QorNepDiag::InvalidCount;
  if (_NbZoneFaces == 1) return QorNepDiag::Success;
  unsigned char* marked = new (std::nothrow) unsigned char[static_cast<std::size_t>(_NbZoneFaces) + 1]();
  if (!marked) return QorNepDiag::NullObject;
  for (int f = 1; f <= _NbZoneFaces; ++f) {
    const QorNepFace* face = _ZoneFaces[f];
    for (int side = 1; side <= face->GetNbEdges(); ++side)
      if (const int rank = ZoneRankOf(face->GetAdjacentFace(side))) marked[rank] = 1;
  }
  QorNepDiag diag = QorNepDiag::Success;
  for (int f = 1; f <= _NbZoneFaces; ++f) {
    if (marked[f]) continue;
    QorWekOutput::GetOut() << kLonelyFaceStart << _ZoneFaces[f]->GetTag() << kLonelyFaceEnd;
    diag = QorNepDiag::NotConnected;
  }
  delete[] marked;
  return diag;
}

// A vertex of a named face, the 2 x 2 points next to it in every face
// around it, and the two sub-vertices next to it on every edge at it: the
// corner of the band of quads that the faces around it keep.
QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::FlagAroundNamedVertex(QorNepVertex* iVertex) {
  const QorListPtrQorNepFace* around = iVertex->GetFaces();
  if (!around) return QorNepDiag::Success;
  bool onNamedFace = false;
  for (int a = 1; a <= around->Size() && !onNamedFace; ++a) {
    const int rank = ZoneRankOf((*around)[a]);
    onNamedFace = rank >= 1 && rank <= _NbNamedFaces;
  }
  if (!onNamedFace) return QorNepDiag::Success;

  SetMustCreateSubVertexOfVertex(iVertex, 1);
  const int big = 1 << _Level;
  for (int a = 1; a <= around->Size(); ++a) {
    const QorNepFace* face = (*around)[a];
    const int corner = face ? face->GetVertexIndex(iVertex) : 0;
    if (!corner) continue;
    // The block in the grid that holds the corner: the face's own grid, or
    // the son grid d of a triangle, which holds corner d.
    const bool quad = face->IsQuad() != 0;
    const int n = quad ? big : big / 2;
    const int daughter = quad ? 0 : corner;
    for (int a1 = 1; a1 <= 2; ++a1)
      for (int a2 = 1; a2 <= 2; ++a2) {
        const int i = corner == 1 || corner == 4 ? a1 : n - a1;
        const int j = corner == 1 || corner == 2 ? a2 : n - a2;
        SetMustCreateSubVertexOfFace(face, i, j, daughter, 1);
      }
  }
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int e = 1; e <= edges->Size(); ++e) {
    const QorNepEdge* edge = (*edges)[e];
    if (!edge) return QorNepDiag::NullEdge;
    const bool atStart = edge->GetStartVertex() == iVertex;
    SetMustCreateSubVertexOfEdge(edge, atStart ? 1 : big - 1, 1);
    SetMustCreateSubVertexOfEdge(edge, atStart ? 2 : big - 2, 1);
  }
  return QorNepDiag::Success;
}

// The two lines of points of a face parallel to its side iSide and nearest
// to it, over the whole side; for a triangle, in the two son grids along
// the side, together with the two points of the line that ends at the
// side's middle.
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::FlagBandAlongSide(const QorNepFace* iFace, int iSide) {
  const bool quad = iFace->IsQuad() != 0;
  const int n = quad ? 1 << _Level : 1 << (_Level - 1);
  // Per son grid touching the side: (daughter, the side of that grid).
  struct Strip {
    int _Daughter;
    int _GridSide;
  };
  Strip strips[2] = {{0, iSide}, {0, 0}};
  int nbStrips = 1;
  if (!quad) {
    // Side 1 is row 0 of sons 1 and 2; side 2 column h of sons 2 and 3;
    // side 3 row h of son 3 and column 0 of son 1.
    const Strip table[3][2] = {{{1, 1}, {2, 1}}, {{2, 2}, {3, 2}}, {{3, 3}, {1, 4}}};
    if (iSide < 1 || iSide > 3) return;
    strips[0] = table[iSide - 1][0];
    strips[1] = table[iSide - 1][1];
    nbStrips = 2;
  }
  for (int s = 0; s < nbStrips; ++s)
    for (int line = 1; line <= 2; ++line)
      for (int t = 0; t <= n; ++t) {
        int i = t, j = t;
        switch (strips[s]._GridSide) {
          case 1: j = line; break;
          case 2: i = n - line; break;
          case 3: j = n - line; break;
          default: i = line; break;
        }
        SetMustCreateSubVertexOfFace(iFace, i, j, strips[s]._Daughter, 1);
      }
}

// The whole grid of a named face and every sub-vertex of its edges.
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::FlagNamedFace(const QorNepFace* iFace) {
  const int rank = ZoneRankOf(iFace);
  if (!rank) return;
  const bool quad = iFace->IsQuad() != 0;
  const int n = quad ? 1 << _Level : 1 << (_Level - 1);
  for (int d = quad ? 0 : 1; d <= (quad ? 0 : 3); ++d)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) SetMustCreateSubVertexOfFace(rank, quad, i, j, d, 1);
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const int edge = ZoneRankOf(iFace->GetEdge(k));
    for (int p = 1; p <= _NbSubVerticesOfEdge; ++p) SetMustCreateSubVertexOfEdge(edge, p, 1);
  }
}
