// The vertex rule: the rows of a vertex of the given faces at every level,
// and of the ring round it (the points next to it on its edges, written into
// the edges' rows, and the points diagonal to it in its faces).
//
// The ring is held per edge and per face rather than as one cyclic fan: an
// edge point only needs the two faces of its edge, so the same rows serve a
// vertex whose faces form several fans, or a fan that is open, alike.
#include <cmath>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavSubdivisionMatrixOperatorImpl.h"
#include "SubdivisionMatrixRows.h"

using QorTavInternal::AddControlWeight;
using QorTavInternal::AddRow;
using QorTavInternal::ClampUnit;
using QorTavInternal::CombineRows;
using QorTavInternal::CopyRow;
using QorTavInternal::ScaleRow;
using QorTavInternal::ZeroRow;

namespace {

// Sharpness thresholds: above 0 an edge counts towards the crease of a
// vertex; from 100 it is a crease refined as a curve; above 900 it counts as
// fully sharp at a border vertex (every border edge answers 999).
constexpr short kCrease = 100;
constexpr short kFullySharp = 900;

}  // namespace

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeVertexRule(QorNepVertex* iVertex, int iLevel) {
  if (!iVertex) return QorNepDiag::NullVertex;
  if (iLevel < 1) return QorNepDiag::InvalidSubdivisionData;
  if (iVertex->GetMaxLevelComputed() >= iLevel) return QorNepDiag::Success;
  QorNepMesh* mesh = iVertex->GetMesh();
  if (!mesh) return QorNepDiag::NoMesh;
  mesh->SetComputationFlag(1);
  if (!HasRows() || iLevel > _RowsLevel) return QorNepDiag::NullObject;
  return ComputeVertexRows(iVertex, iLevel);
}

void QorTavSubdivisionMatrixOperatorImpl::ForgetRingSlots(int iNbEdges) {
  for (int k = 0; k < iNbEdges; ++k) {
    const int rank = _RingEdges[static_cast<std::size_t>(k)]._Edge->GetCellRank(0);
    _EdgeSlots[static_cast<std::size_t>(rank - 1)] = -1;
  }
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::BuildRing(QorNepVertex* iVertex, int& oNbEdges, int& oNbFaces,
                                                          VertexKind& oKind) {
  oNbEdges = oNbFaces = 0;
  oKind = VertexKind::Stays;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const int nbEdges = edges->Size();
  if (nbEdges > _MaxValence) return QorNepDiag::NullObject;
  const int nbMeshEdges = _NbEdgeBlocks;
  for (int k = 0; k < nbEdges; ++k) {
    QorNepEdge* edge = (*edges)[k + 1];
    QorNepVertex* far = edge ? edge->GetOtherVertex(iVertex) : nullptr;
    const int rank = edge ? edge->GetCellRank(0) : 0;
    if (!far || rank < 1 || rank > nbMeshEdges || _EdgeSlots[static_cast<std::size_t>(rank - 1)] >= 0) {
      ForgetRingSlots(oNbEdges);
      oNbEdges = 0;
      return edge ? QorNepDiag::InvalidSubdivisionData : QorNepDiag::NullEdge;
    }
    RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
    slot._Edge = edge;
    slot._Far = far;
    slot._Sharpness = edge->GetSharpness();
    slot._Fraction = ClampUnit(slot._Sharpness * 0.01);
    slot._FarWeight = ClampUnit(far->GetWeight());
    slot._Faces[0] = slot._Faces[1] = -1;
    slot._NbFaces = 0;
    slot._Leaves = slot._Arrives = -1;
    slot._Visited = false;
    _EdgeSlots[static_cast<std::size_t>(rank - 1)] = k;
    oNbEdges = k + 1;
  }
  auto slotOf = [&](const QorNepEdge* iEdge) {
    const int rank = iEdge ? iEdge->GetCellRank(0) : 0;
    return rank >= 1 && rank <= nbMeshEdges ? _EdgeSlots[static_cast<std::size_t>(rank - 1)] : -1;
  };

  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  const int nbFaces = faces ? faces->Size() : 0;
  if (nbFaces == 0) return QorNepDiag::NullFace;
  if (nbFaces > _MaxValence) return QorNepDiag::NullObject;
  // A face's sides at the vertex: side p leaves it, side p - 1 arrives at it.
  // Each edge leaves the vertex in at most one face and arrives in at most
  // one when the faces round it agree in orientation.
  bool consistent = true;
  for (int j = 0; j < nbFaces; ++j) {
    QorNepFace* face = (*faces)[j + 1];
    if (!face) return QorNepDiag::NullFace;
    const int corner = face->GetVertexIndex(iVertex);
    const int sides = face->GetNbEdges();
    if (corner < 1) return QorNepDiag::InvalidSubdivisionData;
    const int leaving = slotOf(face->GetEdge(corner));
    const int arriving = slotOf(face->GetEdge(corner == 1 ? sides : corner - 1));
    if (leaving < 0 || arriving < 0) return QorNepDiag::InvalidSubdivisionData;
    _RingFaces[static_cast<std::size_t>(j)] = RingFace{face, sides, corner, leaving, arriving};
    for (const int s : {leaving, arriving}) {
      RingEdge& slot = _RingEdges[static_cast<std::size_t>(s)];
      if (slot._NbFaces == 2) return QorNepDiag::InvalidSubdivisionData;
      slot._Faces[slot._NbFaces++] = j;
    }
    RingEdge& leaves = _RingEdges[static_cast<std::size_t>(leaving)];
    RingEdge& arrives = _RingEdges[static_cast<std::size_t>(arriving)];
    if (leaves._Leaves >= 0 || arrives._Arrives >= 0) consistent = false;
    leaves._Leaves = j;
    arrives._Arrives = j;
  }
  oNbFaces = nbFaces;

  // One fan: walking from edge to edge through the faces (from an edge's
  // arriving face to that face's leaving side) meets every edge once.
  int openStarts = 0, bare = 0, start = 0;
  for (int k = 0; k < nbEdges; ++k) {
    const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
    if (slot._NbFaces == 0) ++bare;
    if (slot._Arrives >= 0 && slot._Leaves < 0) {
      if (openStarts++ == 0) start = k;
    }
  }
  int visited = 0;
  for (int k = start; k >= 0 && !_RingEdges[static_cast<std::size_t>(k)]._Visited;) {
    RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
    slot._Visited = true;
    ++visited;
    k = slot._Arrives >= 0 ? _RingFaces[static_cast<std::size_t>(slot._Arrives)]._Leaving : -1;
  }
  const bool oneFan = consistent && bare == 0 && openStarts <= 1 && visited == nbEdges;

  if (!oneFan) {
    oKind = VertexKind::Stays;
  } else if (openStarts == 0) {
    oKind = nbEdges >= 3 ? VertexKind::Interior : VertexKind::Stays;
  } else {
    int fullySharp = 0;
    for (int k = 0; k < nbEdges; ++k)
      if (_RingEdges[static_cast<std::size_t>(k)]._Sharpness > kFullySharp) ++fullySharp;
    oKind = fullySharp == 2 && nbEdges > 2 ? VertexKind::Border : VertexKind::Stays;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeVertexRows(QorNepVertex* iVertex, int iLevel) {
  int nbEdges = 0, nbFaces = 0;
  VertexKind kind = VertexKind::Stays;
  QorNepDiag diag = BuildRing(iVertex, nbEdges, nbFaces, kind);
  if (diag == QorNepDiag::Success) {
    const int n = RowLength();
    const double w = ClampUnit(iVertex->GetWeight());
    const int valence = nbEdges;

    // Masks of the vertex's own point.
    double a = 1.0, b = 0.0, c = 0.0, crease = 0.0;
    int sharpA = -1, sharpB = -1;
    if (kind == VertexKind::Interior) {
      const double count = valence;
      a = 1.0 - 1.75 / count;
      b = 1.5 / (count * count);
      c = 0.25 / (count * count);
      int sharp = 0;
      double product = 1.0;
      for (int k = 0; k < valence; ++k) {
        const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
        if (slot._Sharpness > 0) {
          ++sharp;
          product *= slot._Fraction;
        }
      }
      // Exactly two sharp edges make a crease through the vertex; one, or
      // three and more, leave it on the smooth rule.
      if (sharp == 2) {
        const double t = std::sqrt(product);
        a = (1.0 - t) * a + 0.75 * t;
        b *= 1.0 - t;
        c *= 1.0 - t;
        crease = (1.0 - w) * t / 8.0;
      }
      if (w > 0.0) {
        a = (1.0 - w) * a + w;
        b *= 1.0 - w;
        c *= 1.0 - w;
      }
    } else if (kind == VertexKind::Border) {
      int semi = 0;
      double tau = 1.0;
      for (int k = 0; k < valence; ++k) {
        const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
        if (slot._Sharpness > kFullySharp) {
          (sharpA < 0 ? sharpA : sharpB) = k;
        } else if (slot._Sharpness > 0) {
          ++semi;
          tau *= slot._Fraction;
        }
      }
      tau = semi == 0 ? 0.0 : std::fmin(tau, 1.0);
      b = (1.0 - w) * (1.0 - tau) / 8.0;
      a = ((1.0 - w) * 0.75 + w) * (1.0 - tau) + tau;
      if (w > 0.0) {
        b *= 1.0 - w;
        a = (1.0 - w) * a + w;
      }
    }

    const std::size_t stride = static_cast<std::size_t>(_MaxValence) * static_cast<std::size_t>(n);
    double* halves[2] = {_RingRows.get(), _RingRows.get() + stride};
    int current = 0;  // the half holding the diagonal points of the previous level
    const double* previous = ControlRow(iVertex);
    for (int level = 1; level <= iLevel && diag == QorNepDiag::Success; ++level) {
      double* row = VertexRow(iVertex, level);
      if (!row || !previous) {
        diag = QorNepDiag::NullObject;
        break;
      }
      if (kind == VertexKind::Stays) {
        CopyRow(row, n, previous);
      } else if (kind == VertexKind::Border) {
        const double* e1 = NextToVertexRow(_RingEdges[static_cast<std::size_t>(sharpA)]._Edge, iVertex, level - 1);
        const double* e2 = NextToVertexRow(_RingEdges[static_cast<std::size_t>(sharpB)]._Edge, iVertex, level - 1);
        if (!e1 || !e2) {
          diag = QorNepDiag::NullObject;
          break;
        }
        CombineRows(row, n, {{a, previous}, {b, e1}, {b, e2}});
      } else if (level == 1) {
        // From the control vertices: the diagonal point of a quad is its
        // opposite corner, of a triangle the middle of its far side, and of a
        // larger face the point that makes the quad mask give its centroid.
        ZeroRow(row, n);
        AddControlWeight(row, iVertex, a);
        for (int k = 0; k < valence; ++k) {
          const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
          AddControlWeight(row, slot._Far, b + (slot._Sharpness > 0 ? crease : 0.0));
        }
        for (int j = 0; j < nbFaces; ++j) {
          const RingFace& face = _RingFaces[static_cast<std::size_t>(j)];
          const int m = face._NbSides;
          if (m == 4) {
            AddControlWeight(row, face._Face->GetVertex((face._Corner + 1) % 4 + 1), c);
          } else if (m == 3) {
            AddControlWeight(row, face._Face->GetVertex(face._Corner % 3 + 1), 0.5 * c);
            AddControlWeight(row, face._Face->GetVertex((face._Corner + 1) % 3 + 1), 0.5 * c);
          } else {
            for (int k = 1; k <= m; ++k) AddControlWeight(row, face._Face->GetVertex(k), 4.0 * c / m);
            AddControlWeight(row, iVertex, -c);
            AddControlWeight(row, _RingEdges[static_cast<std::size_t>(face._Leaving)]._Far, -c);
            AddControlWeight(row, _RingEdges[static_cast<std::size_t>(face._Arriving)]._Far, -c);
          }
        }
      } else {
        CombineRows(row, n, {{a, previous}});
        for (int k = 0; k < valence && diag == QorNepDiag::Success; ++k) {
          const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
          const double* e = NextToVertexRow(slot._Edge, iVertex, level - 1);
          if (!e)
            diag = QorNepDiag::NullObject;
          else
            AddRow(row, n, b + (slot._Sharpness > 0 ? crease : 0.0), e);
        }
        if (diag != QorNepDiag::Success) break;
        for (int j = 0; j < nbFaces; ++j)
          AddRow(row, n, c, halves[current] + static_cast<std::size_t>(j) * static_cast<std::size_t>(n));
      }
      // The ring of the last level is not needed, except at level 1, whose
      // edge points the edge rule takes as they are. A level counts as done
      // once its ring is there too.
      if (level == iLevel && iLevel > 1) {
        iVertex->SetMaxLevelComputed(level);
        break;
      }
      diag = level == 1 ? FirstRing(iVertex, nbEdges, nbFaces, halves[1 - current])
                        : NextRing(iVertex, level, nbEdges, nbFaces, halves[current], halves[1 - current]);
      if (diag != QorNepDiag::Success) break;
      iVertex->SetMaxLevelComputed(level);
      current = 1 - current;
      previous = row;
    }
  }
  ForgetRingSlots(nbEdges);
  return diag;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::FirstRing(QorNepVertex* iVertex, int iNbEdges, int iNbFaces,
                                                          double* oFaceRows) {
  const int n = RowLength();
  const double w = ClampUnit(iVertex->GetWeight());
  // The level-1 point diagonal to the vertex in a face is the face's centre.
  for (int j = 0; j < iNbFaces; ++j) {
    const QorNepDiag diag =
        ComputeFacePoint(_RingFaces[static_cast<std::size_t>(j)]._Face, oFaceRows + static_cast<std::size_t>(j) * n);
    if (diag != QorNepDiag::Success) return diag;
  }
  for (int k = 0; k < iNbEdges; ++k) {
    const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
    double* row = EdgeInteriorRow(slot._Edge, 1, 1);
    if (!row) return QorNepDiag::NullObject;
    ZeroRow(row, n);
    if (slot._Sharpness >= kCrease) {
      AddControlWeight(row, iVertex, 0.5);
      AddControlWeight(row, slot._Far, 0.5);
    } else {
      if (slot._NbFaces != 2) return QorNepDiag::InvalidSubdivisionData;
      // The edge's ends and the two faces beside it, each face entering by
      // its centroid, except a triangle, which enters by the middle of the
      // edge and twice its far corner; the sharpness fraction s blends
      // towards the middle of the edge.
      const double s = slot._Fraction;
      AddControlWeight(row, iVertex, 0.25 * (1.0 + s));
      AddControlWeight(row, slot._Far, 0.25 * (1.0 + s));
      const double share = 0.25 * (1.0 - s);
      for (const int j : slot._Faces) {
        const RingFace& face = _RingFaces[static_cast<std::size_t>(j)];
        if (face._NbSides == 3) {
          AddControlWeight(row, iVertex, 0.25 * share);
          AddControlWeight(row, slot._Far, 0.25 * share);
          const int other = face._Leaving == k ? face._Arriving : face._Leaving;
          AddControlWeight(row, _RingEdges[static_cast<std::size_t>(other)]._Far, 0.5 * share);
        } else {
          for (int corner = 1; corner <= face._NbSides; ++corner)
            AddControlWeight(row, face._Face->GetVertex(corner), share / face._NbSides);
        }
      }
      // Weights pull the point towards the middle of the edge, by the
      // weight midway between its ends.
      const double along = 0.5 * (w + slot._FarWeight);
      if (along != 0.0) {
        ScaleRow(row, n, 1.0 - along);
        AddControlWeight(row, iVertex, 0.5 * along);
        AddControlWeight(row, slot._Far, 0.5 * along);
      }
    }
    if (slot._Edge->GetMaxLevelComputed() < 1) slot._Edge->SetMaxLevelComputed(1);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::NextRing(QorNepVertex* iVertex, int iLevel, int iNbEdges,
                                                         int iNbFaces, const double* iFaceRows, double* oFaceRows) {
  const int n = RowLength();
  const std::size_t stride = static_cast<std::size_t>(n);
  const double w = ClampUnit(iVertex->GetWeight());
  const double* centre = VertexRow(iVertex, iLevel - 1);
  if (!centre) return QorNepDiag::NullObject;
  // The point diagonal to the vertex is the centre of the corner cell of the
  // level before: the vertex, its two edge points and its diagonal point.
  for (int j = 0; j < iNbFaces; ++j) {
    const RingFace& face = _RingFaces[static_cast<std::size_t>(j)];
    const double* leaving =
        NextToVertexRow(_RingEdges[static_cast<std::size_t>(face._Leaving)]._Edge, iVertex, iLevel - 1);
    const double* arriving =
        NextToVertexRow(_RingEdges[static_cast<std::size_t>(face._Arriving)]._Edge, iVertex, iLevel - 1);
    if (!leaving || !arriving) return QorNepDiag::NullObject;
    CombineRows(oFaceRows + j * stride, n,
                {{0.25, centre}, {0.25, leaving}, {0.25, iFaceRows + j * stride}, {0.25, arriving}});
  }
  const double fine = static_cast<double>(1 << iLevel);
  for (int k = 0; k < iNbEdges; ++k) {
    const RingEdge& slot = _RingEdges[static_cast<std::size_t>(k)];
    const double* along = NextToVertexRow(slot._Edge, iVertex, iLevel - 1);
    double* row = NextToVertexRow(slot._Edge, iVertex, iLevel);
    if (!along || !row) return QorNepDiag::NullObject;
    if (slot._Sharpness >= kCrease) {
      CombineRows(row, n, {{0.5, centre}, {0.5, along}});
      continue;
    }
    if (slot._NbFaces != 2) return QorNepDiag::InvalidSubdivisionData;
    // Wings: in each face of the edge, the point next to the vertex on the
    // face's other side and the point diagonal to the vertex.
    const double* wings[4];
    for (int f = 0; f < 2; ++f) {
      const int j = slot._Faces[f];
      const RingFace& face = _RingFaces[static_cast<std::size_t>(j)];
      const int other = face._Leaving == k ? face._Arriving : face._Leaving;
      wings[2 * f] = NextToVertexRow(_RingEdges[static_cast<std::size_t>(other)]._Edge, iVertex, iLevel - 1);
      wings[2 * f + 1] = iFaceRows + static_cast<std::size_t>(j) * stride;
      if (!wings[2 * f]) return QorNepDiag::NullObject;
    }
    const double s = slot._Fraction;
    const double weight = w + (slot._FarWeight - w) / fine;
    const double ends = (1.0 - weight) * (s + 3.0) / 8.0 + 0.5 * weight;
    const double wing = (1.0 - weight) * (1.0 - s) / 16.0;
    CombineRows(
        row, n,
        {{ends, centre}, {ends, along}, {wing, wings[0]}, {wing, wings[1]}, {wing, wings[2]}, {wing, wings[3]}});
  }
  return QorNepDiag::Success;
}
