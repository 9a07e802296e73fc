// A rectangular array of quads, its closure and the orientation of its
// faces against the grid.
#include "QorTavElementaryGrid.h"

#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorWekemBook.h"

namespace {

// The orientations live in the mathematics library's pool for them.
const int kOrientationPool = 120;

// A side number taken into 1..4.
int Side(int iSide) { return ((iSide - 1) % 4 + 4) % 4 + 1; }

// A copy of nU x nV face pointers, null when the sizes are not positive or
// the array cannot be had.
QorNepFace** CopyFaces(int iNbU, int iNbV, QorNepFace* const* iFaces) {
  if (!iFaces || iNbU < 1 || iNbV < 1) return nullptr;
  const long long count = static_cast<long long>(iNbU) * iNbV;
  QorNepFace** faces = new (std::nothrow) QorNepFace*[static_cast<std::size_t>(count)];
  if (!faces) return nullptr;
  for (long long k = 0; k < count; ++k) faces[k] = iFaces[k];
  return faces;
}

}  // namespace

QorTavElementaryGrid::QorTavElementaryGrid()
    : _NbU(0), _NbV(0), _Faces(nullptr), _ClosedU(-1), _ClosedV(-1), _Orientations(nullptr) {}

QorTavElementaryGrid::QorTavElementaryGrid(int iNbU, int iNbV, QorNepFace** iFaces) : QorTavElementaryGrid() {
  _Faces = CopyFaces(iNbU, iNbV, iFaces);
  if (_Faces) {
    _NbU = iNbU;
    _NbV = iNbV;
  }
}

QorTavElementaryGrid::QorTavElementaryGrid(const QorTavElementaryGrid& iOther) : QorTavElementaryGrid() {
  *this = iOther;
}

QorTavElementaryGrid& QorTavElementaryGrid::operator=(const QorTavElementaryGrid& iOther) {
  if (this == &iOther) return *this;
  DiscardOrientations();
  delete[] _Faces;
  _Faces = CopyFaces(iOther._NbU, iOther._NbV, iOther._Faces);
  _NbU = _Faces ? iOther._NbU : 0;
  _NbV = _Faces ? iOther._NbV : 0;
  _ClosedU = _Faces ? iOther._ClosedU : -1;
  _ClosedV = _Faces ? iOther._ClosedV : -1;
  if (_Faces && iOther._Orientations) {
    const int count = _NbU * _NbV;
    _Orientations = static_cast<short*>(QorWekemBook(kOrientationPool, sizeof(short) * static_cast<std::size_t>(count)));
    if (_Orientations)
      for (int k = 0; k < count; ++k) _Orientations[k] = iOther._Orientations[k];
  }
  return *this;
}

QorTavElementaryGrid::~QorTavElementaryGrid() {
  DiscardOrientations();
  delete[] _Faces;
  _Faces = nullptr;
}

int QorTavElementaryGrid::SetGrid(int iNbU, int iNbV, QorNepFace** iFaces) {
  if (!iFaces || iNbU < 1 || iNbV < 1) return 0;
  _ClosedU = _ClosedV = -1;
  DiscardOrientations();
  if (_Faces && iNbU == _NbU && iNbV == _NbV) {
    for (int k = 0; k < iNbU * iNbV; ++k) _Faces[k] = iFaces[k];
    return 0;
  }
  delete[] _Faces;
  _Faces = CopyFaces(iNbU, iNbV, iFaces);
  _NbU = _Faces ? iNbU : 0;
  _NbV = _Faces ? iNbV : 0;
  return _Faces ? 0 : 50;
}

void QorTavElementaryGrid::DiscardOrientations() {
  if (_Orientations) QorWekemClear(kOrientationPool, _Orientations);
  _Orientations = nullptr;
}

void QorTavElementaryGrid::ComputeClosures() {
  _ClosedU = _ClosedV = 0;
  if (!_Faces) return;
  for (int i = 0; i < _NbU && !_ClosedU; ++i)
    if (_Faces[GetArrayIndex(i, 0)] == _Faces[GetArrayIndex(i, _NbV - 1)]) _ClosedU = 1;
  for (int j = 0; j < _NbV && !_ClosedV; ++j)
    if (_Faces[GetArrayIndex(0, j)] == _Faces[GetArrayIndex(_NbU - 1, j)]) _ClosedV = 1;
}

int QorTavElementaryGrid::IsClosedU() {
  if (_ClosedU < 0) ComputeClosures();
  return _ClosedU;
}

int QorTavElementaryGrid::IsClosedV() {
  if (_ClosedV < 0) ComputeClosures();
  return _ClosedV;
}

int QorTavElementaryGrid::GetSharedEdgeIndexInFirstFace(QorNepFace* iFirst, QorNepFace* iSecond) {
  if (!iFirst || !iSecond) return -1;
  for (int side = 1; side <= iFirst->GetNbEdges(); ++side) {
    const QorNepEdge* edge = iFirst->GetEdge(side);
    if (edge && (edge->GetFirstFace() == iSecond || edge->GetSecondFace() == iSecond) &&
        (edge->GetFirstFace() == iFirst || edge->GetSecondFace() == iFirst))
      return side;
  }
  return -1;
}

int QorTavElementaryGrid::ComputeNbRotationBetweenTwoFaces(QorNepFace* iFirst, QorNepFace* iSecond) {
  if (!iFirst || !iSecond) return -1;
  if (iFirst == iSecond) return 0;
  const int a = GetSharedEdgeIndexInFirstFace(iFirst, iSecond);
  if (a < 0) return -1;
  const int b = iFirst->GetEdge(a)->GetIndexInFace(iSecond);
  if (b < 0) return -1;
  if (a < 1 || a > 4 || b < 1 || b > 4) return 1;
  return ((b - a + 2) % 4 + 4) % 4;
}

int QorTavElementaryGrid::ComputeOrientationForFirstFace(int iNbU, int iNbV, QorNepFace** iFaces,
                                                         unsigned char& oConsistent) {
  oConsistent = 1;
  if (!iFaces) return -1;
  if (iNbU == 1 && iNbV == 1) return 0;
  // The side of face (0, 0) towards +U is side r + 2, towards +V side r + 3.
  int uTurn = 0, vTurn = 0;
  if (iNbU > 1) {
    const int a = GetSharedEdgeIndexInFirstFace(iFaces[0], iFaces[1]);
    uTurn = a == 1 ? 1 : a == 4 ? 2 : a == 3 ? 3 : 0;
  }
  if (iNbV > 1) {
    const int b = GetSharedEdgeIndexInFirstFace(iFaces[0], iFaces[iNbU]);
    vTurn = b == 2 ? 1 : b == 1 ? 2 : b == 4 ? 3 : 0;
  }
  if (iNbV == 1) return (4 - uTurn) % 4;
  if (iNbU == 1) return (4 - vTurn) % 4;
  if (uTurn == vTurn) return (4 - uTurn) % 4;
  oConsistent = 0;
  return (4 - vTurn) % 4;
}

bool QorTavElementaryGrid::ComputeOrientations() {
  if (_Orientations) return true;
  if (!_Faces) return false;
  const int count = _NbU * _NbV;
  _Orientations = static_cast<short*>(QorWekemBook(kOrientationPool, sizeof(short) * static_cast<std::size_t>(count)));
  if (!_Orientations) return false;
  // The consistency of the first face's two neighbours is not needed: each
  // later face takes its turn from the face visited before it.
  unsigned char consistent = 1;
  const int first = ComputeOrientationForFirstFace(_NbU, _NbV, _Faces, consistent);
  _Orientations[0] = static_cast<short>(first < 0 ? 0 : first);
  // Column by column, from the bottom: each face turns from the face before
  // it, its lower neighbour or the first face of the previous column.
  for (int i = 0; i < _NbU; ++i)
    for (int j = i == 0 ? 1 : 0; j < _NbV; ++j) {
      const int before = j > 0 ? GetArrayIndex(i, j - 1) : GetArrayIndex(i - 1, 0);
      const int turn = ComputeNbRotationBetweenTwoFaces(_Faces[before], _Faces[GetArrayIndex(i, j)]);
      _Orientations[GetArrayIndex(i, j)] = static_cast<short>(((_Orientations[before] + turn) % 4 + 4) % 4);
    }
  return true;
}

void QorTavElementaryGrid::ComputeBorderEdges(QorTavGridBorderType iType, QorListPtrQorNepEdge& oEdges,
                                              QorListPtrQorNepFace& oFaces) {
  const int type = static_cast<int>(iType);
  if (type < 1 || type > 4 || !ComputeOrientations()) return;
  // The faces of the border in walking order, and the side of each that
  // faces out: -V for the first row, +U for the last column, +V for the
  // last row, -U for the first column.
  const int count = type == 1 || type == 3 ? _NbU : _NbV;
  try {
    for (int t = 0; t < count; ++t) {
      int i = 0, j = 0;
      switch (type) {
        case 1: i = t; j = 0; break;
        case 2: i = _NbU - 1; j = t; break;
        case 3: i = _NbU - 1 - t; j = _NbV - 1; break;
        default: i = 0; j = _NbV - 1 - t; break;
      }
      QorNepFace* face = _Faces[GetArrayIndex(i, j)];
      if (!face) continue;
      QorNepEdge* edge = face->GetEdge(Side(_Orientations[GetArrayIndex(i, j)] + type));
      oFaces.Append(face);
      oEdges.Append(edge);
    }
  } catch (...) {
    // The caller's lists could not grow: they keep what was appended.
  }
}
