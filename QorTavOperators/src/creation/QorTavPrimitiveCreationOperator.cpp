#include "QorTavPrimitiveCreationOperatorRv5.h"

#include "QorMathDirection.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavOperatorFactory.h"
#include "QorTolerance.h"
#include "QorWekOutput.h"
#include "QorWekVersionLevels.h"

#include <climits>
#include <cmath>
#include <new>

namespace {

enum PrimitiveType : int {
  SmoothBox = 0,
  Cylinder = 1,
  SharpBox = 2,
  Torus = 3,
  SharpTetrahedron = 4,
  SquarePatch = 5,
  Disc = 6,
  TrianglePatch = 7,
  FlatRing = 8
};

const double kSharpWeight = 1.0;
const short kSharpness = 100;

bool IsFinite3(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

bool IsValidSize(double iSize) { return std::isfinite(iSize) && iSize > 0.0; }

void Copy3(const double* iFrom, double* oTo) {
  oTo[0] = iFrom[0];
  oTo[1] = iFrom[1];
  oTo[2] = iFrom[2];
}

void Copy3(const QorMathVector& iFrom, double* oTo) {
  oTo[0] = iFrom.X();
  oTo[1] = iFrom.Y();
  oTo[2] = iFrom.Z();
}

QorMathVector Vector(const double* iXyz) { return QorMathVector(iXyz[0], iXyz[1], iXyz[2]); }

bool HoldsEntries(const QorNepMesh* iMesh) {
  const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  const QorListPtrQorNepEdge* edges = iMesh->GetEdges();
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  return (vertices && vertices->Size() > 0) || (edges && edges->Size() > 0) || (faces && faces->Size() > 0);
}

// The vertex two edges share, or null.
QorNepVertex* CommonVertex(const QorNepEdge* iFirst, const QorNepEdge* iSecond) {
  QorNepVertex* a = iFirst->GetStartVertex();
  QorNepVertex* b = iFirst->GetEndVertex();
  QorNepVertex* c = iSecond->GetStartVertex();
  QorNepVertex* d = iSecond->GetEndVertex();
  if (a && (a == c || a == d)) return a;
  if (b && (b == c || b == d)) return b;
  return nullptr;
}

// Whether a loop, taken in its given order, runs some edge in the same
// direction as the face already on it: +1 it does (the loop must be turned
// back to keep the surface oriented), -1 it runs against it, 0 no edge of
// the loop has a face yet. One face decides: the tables are orientable, so
// every neighbour gives the same answer.
int AgreesWithNeighbour(QorNepEdge* const iLoop[4]) {
  for (int k = 0; k < 4; ++k) {
    const QorNepFace* neighbour = iLoop[k]->GetFirstFace();
    if (!neighbour) continue;
    // Going round the loop, edge k ends at the vertex it shares with edge
    // k + 1; without one the loop is no chain and the kernel refuses it.
    const QorNepVertex* end = CommonVertex(iLoop[k], iLoop[(k + 1) % 4]);
    if (!end) continue;
    return iLoop[k]->GetEndVertex(neighbour) == end ? 1 : -1;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

bool QorTavPrimitiveTables::Allocate(int iNbVertices, int iNbEdges, int iNbFaces) {
  const std::size_t nbVertices = static_cast<std::size_t>(iNbVertices);
  const std::size_t nbEdges = static_cast<std::size_t>(iNbEdges);
  const std::size_t nbFaces = static_cast<std::size_t>(iNbFaces);
  _Points.reset(new (std::nothrow) double[3 * nbVertices]);
  _From.reset(new (std::nothrow) int[nbEdges]);
  _To.reset(new (std::nothrow) int[nbEdges]);
  bool allocated = _Points && _From && _To;
  for (std::unique_ptr<int[]>& loop : _Loops) {
    loop.reset(new (std::nothrow) int[nbFaces]);
    allocated = allocated && loop;
  }
  if (!allocated) return false;
  _NbVertices = iNbVertices;
  _NbEdges = iNbEdges;
  _NbFaces = iNbFaces;
  return true;
}

void QorTavPrimitiveTables::SetPoint(int iVertex, double iA, double iB, double iC) {
  double* point = _Points.get() + 3 * static_cast<std::size_t>(iVertex - 1);
  point[0] = iA;
  point[1] = iB;
  point[2] = iC;
}

void QorTavPrimitiveTables::SetEdge(int iEdge, int iFrom, int iTo) {
  _From[static_cast<std::size_t>(iEdge - 1)] = iFrom;
  _To[static_cast<std::size_t>(iEdge - 1)] = iTo;
}

void QorTavPrimitiveTables::SetQuad(int iFace, int iE1, int iE2, int iE3, int iE4) {
  const std::size_t at = static_cast<std::size_t>(iFace - 1);
  _Loops[0][at] = iE1;
  _Loops[1][at] = iE2;
  _Loops[2][at] = iE3;
  _Loops[3][at] = iE4;
}

bool QorTavPrimitives::CountsFit(long long iNbVertices, long long iNbEdges, long long iNbFaces) {
  return iNbVertices <= INT_MAX && iNbEdges <= INT_MAX && iNbFaces <= INT_MAX;
}

// ---------------------------------------------------------------------------
// Construction and settings

QorTavPrimitiveCreationOperatorRv5::QorTavPrimitiveCreationOperatorRv5(QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavPrimitiveCreationOperator(iTopoModifOperator),
      _PrimitiveType(SmoothBox),
      _NbSegments(4),
      _Origin{0.0, 0.0, 0.0},
      _Size(1.0),
      _PlacementMode(0),
      _Direction{0.0, 0.0, 0.0},
      _FirstAxis{QorMathI.X(), QorMathI.Y(), QorMathI.Z()},
      _SecondAxis{QorMathJ.X(), QorMathJ.Y(), QorMathJ.Z()},
      _ThirdAxis{QorMathK.X(), QorMathK.Y(), QorMathK.Z()} {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) {
    if (_Diag == QorNepDiag::Success) SetDiag(QorNepDiag::NoMesh);
    return;
  }
  // The creation reference becomes the one the base holds and releases; the
  // mesh-editing object only points to the mesh.
  SetCurrentMesh(mesh);
  if (_TopoModifOperator) _TopoModifOperator->SetMesh(mesh);
}

void QorTavPrimitiveCreationOperatorRv5::SetPrimitiveType(unsigned int iType) {
  _PrimitiveType = iType <= static_cast<unsigned int>(FlatRing) ? static_cast<int>(iType) : SmoothBox;
}

void QorTavPrimitiveCreationOperatorRv5::SetNbSegments(int iNbSegments) {
  if (iNbSegments <= 4) {
    _NbSegments = 4;
  } else if (iNbSegments % 2 == 0) {
    _NbSegments = iNbSegments;
  } else {
    // 2 ((n + 1) / 2) without the overflow of n + 1 at the largest int.
    _NbSegments = iNbSegments == INT_MAX ? INT_MAX - 1 : iNbSegments + 1;
  }
}

void QorTavPrimitiveCreationOperatorRv5::SetAxisAndSize(const QorMathAxis& iAxis, double iSize) {
  const QorMathPoint origin = iAxis.GetOrigin();
  const double xyz[3] = {origin.X(), origin.Y(), origin.Z()};
  const QorMathVector x = iAxis.GetFirstDirection();
  const QorMathVector y = iAxis.GetSecondDirection();
  const QorMathVector z = iAxis.GetThirdDirection();
  double axes[9];
  Copy3(x, axes);
  Copy3(y, axes + 3);
  Copy3(z, axes + 6);
  const bool finite = IsFinite3(xyz) && IsFinite3(axes) && IsFinite3(axes + 3) && IsFinite3(axes + 6);
  // Independent directions span a parallelepiped of more than a sliver of
  // the box of their lengths; a zero direction spans nothing.
  const double resolution = QorGetDefaultTolerance().GetResolution();
  const double volume = finite ? std::fabs(x.Dot(y.Cross(z))) : 0.0;
  if (!finite || !IsValidSize(iSize) || !(volume > resolution * x.Norm() * y.Norm() * z.Norm()) ||
      !(x.Norm() > resolution) || !(y.Norm() > resolution) || !(z.Norm() > resolution)) {
    SetDiag(QorNepDiag::InvalidValue);
    return;
  }
  Copy3(xyz, _Origin);
  Copy3(axes, _FirstAxis);
  Copy3(axes + 3, _SecondAxis);
  Copy3(axes + 6, _ThirdAxis);
  _Size = iSize;
}

void QorTavPrimitiveCreationOperatorRv5::SetPlacement(const double* iOrigin, int iMode, const double* iDirection,
                                                      double iSize) {
  const int mode = iMode == -1 || iMode == 1 ? iMode : 0;
  if (!iOrigin || (mode != 0 && !iDirection)) {
    SetDiag(QorNepDiag::NullArgument);
    return;
  }
  if (!IsFinite3(iOrigin) || !IsValidSize(iSize)) {
    SetDiag(QorNepDiag::InvalidValue);
    return;
  }
  if (mode != 0 &&
      (!IsFinite3(iDirection) || !(Vector(iDirection).Norm() > QorGetDefaultTolerance().GetResolution()))) {
    SetDiag(QorNepDiag::InvalidValue);
    return;
  }
  Copy3(iOrigin, _Origin);
  if (iDirection) {
    Copy3(iDirection, _Direction);
  } else {
    _Direction[0] = _Direction[1] = _Direction[2] = 0.0;
  }
  _Size = iSize;
  _PlacementMode = mode;
  RebuildFrame();
}

void QorTavPrimitiveCreationOperatorRv5::RebuildFrame() {
  const double* d = _Direction;
  // The major component: x on ties with y or z, then y on a tie with z.
  const int major = (std::fabs(d[0]) >= std::fabs(d[1]) && std::fabs(d[0]) >= std::fabs(d[2])) ? 0
                    : std::fabs(d[1]) >= std::fabs(d[2])                                      ? 1
                                                                                              : 2;
  const QorMathVector i = QorMathI, j = QorMathJ, k = QorMathK;
  QorMathVector x = i, y = j, z = k;
  if (_PlacementMode == -1) {
    // Z becomes the canonical axis of the major component, the cycle
    // (I, J, K) turned with it so that the frame stays right-handed.
    if (major == 0) {
      x = j;
      y = k;
      z = i;
    } else if (major == 1) {
      x = k;
      y = i;
      z = j;
    }
  } else if (_PlacementMode == 1) {
    z = Vector(d);
    z.Normalize();
    // The helper is never parallel to Z: its component along the helper is
    // not the major one, which is not zero.
    const QorMathVector helper = major == 0 ? k : major == 1 ? i : j;
    x = helper.Cross(z);
    x.Normalize();
    y = z.Cross(x);
    y.Normalize();
  }
  Copy3(x, _FirstAxis);
  Copy3(y, _SecondAxis);
  Copy3(z, _ThirdAxis);
}

bool QorTavPrimitiveCreationOperatorRv5::IsMirroringFrame() const {
  return Vector(_FirstAxis).Dot(Vector(_SecondAxis).Cross(Vector(_ThirdAxis))) < 0.0;
}

void QorTavPrimitiveCreationOperatorRv5::MapToFrame(double* ioPoints, int iCount) const {
  for (int v = 0; v < iCount; ++v) {
    double* p = ioPoints + 3 * static_cast<std::size_t>(v);
    const double a = _Size * p[0], b = _Size * p[1], c = _Size * p[2];
    for (int k = 0; k < 3; ++k) p[k] = _Origin[k] + a * _FirstAxis[k] + b * _SecondAxis[k] + c * _ThirdAxis[k];
  }
}

// ---------------------------------------------------------------------------
// Run

QorNepDiag QorTavPrimitiveCreationOperatorRv5::FillTables(QorTavPrimitiveTables& oTables) const {
  switch (_PrimitiveType) {
    case Cylinder:
      return QorTavPrimitives::FillCylinder(_NbSegments, oTables);
    case SharpBox:
      return QorTavPrimitives::FillSharpBox(oTables);
    case Torus:
      return QorTavPrimitives::FillTorus(_NbSegments, oTables);
    case SharpTetrahedron:
      return QorTavPrimitives::FillSharpTetrahedron(oTables);
    case SquarePatch:
      return QorTavPrimitives::FillSquarePatch(oTables);
    case Disc:
      return QorTavPrimitives::FillDisc(_NbSegments, oTables);
    case TrianglePatch:
      return QorTavPrimitives::FillTrianglePatch(oTables);
    case FlatRing:
      return QorTavPrimitives::FillFlatRing(oTables);
    default:
      return QorTavPrimitives::FillSmoothBox(_NbSegments, oTables);
  }
}

QorNepDiag QorTavPrimitiveCreationOperatorRv5::RunOperator() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (!_CurrentMesh || !_TopoModifOperator) return SetDiag(QorNepDiag::NoMesh);
  // Cells are created through the mesh-editing object but numbered in the
  // operator's own mesh: both must be the same.
  if (_TopoModifOperator->GetMesh() != _CurrentMesh) return SetDiag(QorNepDiag::NoMesh);
  // The numbers are positions in the mesh's lists, which only lists with
  // no entry at all (not even the null left by a removal) make equal to the
  // tables' numbers; a second run of a multi-run operator would otherwise
  // join new edges to the first run's vertices.
  if (HoldsEntries(_CurrentMesh)) return SetDiag(QorNepDiag::Failed);

  QorTavPrimitiveTables tables;
  const QorNepDiag filled = FillTables(tables);
  if (filled != QorNepDiag::Success) return filled;
  MapToFrame(tables._Points.get(), tables._NbVertices);

  int made = CreateVertices(tables._NbVertices, tables._Points.get(), tables._NbWeighted);
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (made != tables._NbVertices) return SetDiag(QorNepDiag::InvalidCount);

  made = CreateEdges(tables._NbEdges, tables._From.get(), tables._To.get(), tables._NbSharp);
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (made != tables._NbEdges) return SetDiag(QorNepDiag::InvalidCount);

  const int* loops[4] = {tables._Loops[0].get(), tables._Loops[1].get(), tables._Loops[2].get(),
                         tables._Loops[3].get()};
  if (_PrimitiveType == TrianglePatch) {
    QorWekOutput::GetOut() << "Niveau de version courant QorTavPrimitiveCreationOperatorRv5 : " << _VersionningLevel
                           << "\n";
    // The older triangle patch turns the other way: each quad gets its loop
    // backwards.
    if (_VersionningLevel < QorWekVersionLevel_OZU_IR078509) {
      loops[0] = tables._Loops[3].get();
      loops[1] = tables._Loops[2].get();
      loops[2] = tables._Loops[1].get();
      loops[3] = tables._Loops[0].get();
    }
  }
  made = CreateFaces(tables._NbFaces, loops[0], loops[1], loops[2], loops[3]);
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (made != tables._NbFaces) return SetDiag(QorNepDiag::InvalidCount);
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Builders

int QorTavPrimitiveCreationOperatorRv5::CreateVertices(int iCount, const double* iXyz, int iNbWeighted) {
  if (!iXyz) {
    SetDiag(QorNepDiag::NullObject);
    return 0;
  }
  int made = 0;
  for (int v = 0; v < iCount; ++v) {
    const double* p = iXyz + 3 * static_cast<std::size_t>(v);
    QorNepVertex* vertex = nullptr;
    const QorNepDiag diag = CreateVertex(p[0], p[1], p[2], vertex);
    if (diag != QorNepDiag::Success) {
      SetDiag(diag);
      return 0;
    }
    if (!vertex) {
      SetDiag(QorNepDiag::NullVertex);
      return 0;
    }
    if (v < iNbWeighted) _TopoModifOperator->SetVertexWeight(vertex, kSharpWeight);
    ++made;
  }
  return made;
}

int QorTavPrimitiveCreationOperatorRv5::CreateEdges(int iCount, const int* iFrom, const int* iTo, int iNbSharp) {
  if (!iFrom || !iTo) {
    SetDiag(QorNepDiag::NullObject);
    return 0;
  }
  if (!_CurrentMesh) {
    SetDiag(QorNepDiag::NullInputMesh);
    return 0;
  }
  const QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
  if (!vertices) {
    SetDiag(QorNepDiag::NullList);
    return 0;
  }
  const int nbVertices = vertices->Size();
  int made = 0;
  for (int e = 0; e < iCount; ++e) {
    if (iFrom[e] < 1 || iFrom[e] > nbVertices || iTo[e] < 1 || iTo[e] > nbVertices) {
      SetDiag(QorNepDiag::CellNotFound);
      return 0;
    }
    QorNepVertex* from = (*vertices)[iFrom[e]];
    QorNepVertex* to = (*vertices)[iTo[e]];
    if (!from || !to) {
      SetDiag(QorNepDiag::NullVertex);
      return 0;
    }
    QorNepEdge* edge = nullptr;
    const QorNepDiag diag = CreateEdge(from, to, edge);
    if (diag != QorNepDiag::Success) {
      SetDiag(diag);
      return 0;
    }
    if (!edge) {
      SetDiag(QorNepDiag::NullEdge);
      return 0;
    }
    if (e < iNbSharp) _TopoModifOperator->SetSharpnessOnEdge(edge, kSharpness, 0);
    ++made;
  }
  return made;
}

int QorTavPrimitiveCreationOperatorRv5::CreateFaces(int iCount, const int* iE1, const int* iE2, const int* iE3,
                                                   const int* iE4) {
  if (!iE1 || !iE2 || !iE3 || !iE4) {
    SetDiag(QorNepDiag::NullObject);
    return 0;
  }
  if (!_CurrentMesh) {
    SetDiag(QorNepDiag::NullInputMesh);
    return 0;
  }
  const QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) {
    SetDiag(QorNepDiag::NullList);
    return 0;
  }
  const int nbEdges = edges->Size();
  // The kernel keeps each loop exactly as given, so the turn of a quad is
  // its loop's. A quad that meets no quad yet takes the table's turn, turned
  // back when the frame mirrors the primitive; every other quad runs each
  // shared edge against its neighbour. With the tables' first quads turning
  // out of their solid, this keeps the surface oriented and its right-hand
  // normals outward (or along +Z for a flat primitive) in any frame.
  const bool mirrored = IsMirroringFrame();
  const int* const tables[4] = {iE1, iE2, iE3, iE4};
  int made = 0;
  for (int f = 0; f < iCount; ++f) {
    QorNepEdge* quad[4];
    for (int k = 0; k < 4; ++k) {
      const int number = tables[k][f];
      if (number < 1 || number > nbEdges) {
        SetDiag(QorNepDiag::CellNotFound);
        return 0;
      }
      quad[k] = (*edges)[number];
      if (!quad[k]) {
        SetDiag(QorNepDiag::NullEdge);
        return 0;
      }
    }
    const int agreement = AgreesWithNeighbour(quad);
    const bool backwards = agreement == 0 ? mirrored : agreement > 0;
    QorListPtrQorNepEdge loop;
    for (int k = 0; k < 4; ++k) loop.Append(quad[backwards ? 3 - k : k]);
    QorNepFace* face = nullptr;
    const QorNepDiag diag = CreateFace(loop, face);
    if (diag != QorNepDiag::Success) {
      SetDiag(diag);
      return 0;
    }
    if (!face) {
      SetDiag(QorNepDiag::NullFace);
      return 0;
    }
    ++made;
  }
  return made;
}

// ---------------------------------------------------------------------------
// Factory

QorTavPrimitiveCreationOperator* QorTavCreatePrimitiveCreationOperator(QorTavMeshTopoModifOperator* iTopoModifOperator) {
  QorTavMeshTopoModifOperator* topoModif = QorTavInternal::TakeTopoModif(iTopoModifOperator, nullptr);
  if (!topoModif) return nullptr;
  QorTavPrimitiveCreationOperator* result = new (std::nothrow) QorTavPrimitiveCreationOperatorRv5(topoModif);
  // The operator holds its own reference; one made here dies with it.
  topoModif->Release();
  return result;
}
