// The multi extract grid operator: the run, the grids extracted around the
// vertices where lines start or end, and what is read back from them.
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "framework/QorTavNoThrow.h"
#include "grids/QorTavMultiExtractGridOperatorImpl.h"

using QorTavInternal::QorTavMEGOSimpleAttribute;

namespace {

const char kNbFacesInMesh[] = "NbFaces in Mesh = ";
const char kNbGrids[] = "Nb Grid =";
const char kNbFacesInGrids[] = "Nb Faces In Grid =";
const char kNbTriangularFaces[] = "Nb Triangular Faces ";
const char kFaceRatio[] = "QorFace Ratio : ";

}  // namespace

// The grids are held twice: as a chain from _FirstGrid to _LastGrid, which owns them, and in
// _GridsByNumber, where a grid's position is its number. _NbGrids is the length of both, so the
// code that adds or deletes grids must update all of them together.
QorTavMultiExtractGridOperatorImpl::QorTavMultiExtractGridOperatorImpl(QorNepMesh* iMesh)
    : QorTavMultiExtractGridOperator(iMesh),
      _FirstGrid(nullptr),
      _NbGrids(0),
      _Mesh(iMesh),
      _Diag(QorNepDiag::Success),
      _LastGrid(nullptr) {}

QorTavMultiExtractGridOperatorImpl::QorTavMultiExtractGridOperatorImpl(const QorTavMultiExtractGridOperatorImpl& iOther)
    : QorTavMultiExtractGridOperator(iOther),
      _FirstGrid(nullptr),
      _NbGrids(0),
      _Mesh(iOther._Mesh),
      _Diag(iOther._Diag),
      _LastGrid(nullptr) {
  // This comes after _Diag has been initialized because CopyFrom() overwrites it with NullObject
  // when memory runs out. The chain starts empty, since CopyFrom() appends to it.
  CopyFrom(iOther);
}

QorTavMultiExtractGridOperatorImpl& QorTavMultiExtractGridOperatorImpl::operator=(
    const QorTavMultiExtractGridOperatorImpl& iOther) {
  // Without this test, self-assignment would delete the very grids that are about to be copied.
  if (this == &iOther) return *this;
  DeleteGrids();
  _Mesh = iOther._Mesh;
  _Diag = iOther._Diag;
  CopyFrom(iOther);
  return *this;
}

// The grids are owned: a copy has copies of them.
void QorTavMultiExtractGridOperatorImpl::CopyFrom(const QorTavMultiExtractGridOperatorImpl& iOther) {
  // The lists hold pointers to cells of the mesh, so both operators refer to the same cells. A
  // shortage here is noted in _Diag, and the grids are still copied.
  try {
    _ExtraordinaryVertices = iOther._ExtraordinaryVertices;
    _SplittingEdges = iOther._SplittingEdges;
    _TriangularFaces = iOther._TriangularFaces;
  } catch (...) {
    _Diag = QorNepDiag::NullObject;
  }
  for (const QorTavChainedElementaryGrid* grid = iOther._FirstGrid; grid; grid = grid->GetNext()) {
    QorTavChainedElementaryGrid* copy = new (std::nothrow) QorTavChainedElementaryGrid();
    // The copy enters the numbered list before the chain, so a failure can delete it while nothing
    // in the chain points to it. The grids copied earlier stay.
    if (!copy || !_GridsByNumber.Append(copy)) {
      delete copy;
      _Diag = QorNepDiag::NullObject;
      return;
    }
    *copy = *grid;
    // A link brought over by the assignment would lead into the other operator's chain, and
    // DeleteGrids() would then free grids it does not own.
    copy->SetNext(nullptr);
    if (_LastGrid) _LastGrid->SetNext(copy);
    else _FirstGrid = copy;
    _LastGrid = copy;
    ++_NbGrids;
  }
}

QorTavMultiExtractGridOperatorImpl::~QorTavMultiExtractGridOperatorImpl() {
  DeleteGrids();
  _Mesh = nullptr;
}

void QorTavMultiExtractGridOperatorImpl::DeleteGrids() {
  for (QorTavChainedElementaryGrid* grid = _FirstGrid; grid;) {
    // The link is read before the grid that holds it is deleted.
    QorTavChainedElementaryGrid* next = grid->GetNext();
    delete grid;
    grid = next;
  }
  _FirstGrid = _LastGrid = nullptr;
  _NbGrids = 0;
  // These entries point to the grids just deleted, so they must go with the chain.
  _GridsByNumber.RemoveAll();
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::GetGrid(int iIndex, QorTavElementaryGrid*& oGrid) {
  oGrid = nullptr;
  // Numbers start at 1: with three grids, 0 and 4 give InvalidValue and a null grid.
  if (iIndex < 1 || iIndex > _NbGrids) return QorNepDiag::InvalidValue;
  if (!_FirstGrid) return QorNepDiag::NullObject;
  // The cast goes back to the exact type that was appended. The operator keeps ownership, so the
  // grid lasts until the operator is destroyed or assigned to.
  oGrid = static_cast<QorTavChainedElementaryGrid*>(_GridsByNumber[iIndex]);
  return QorNepDiag::Success;
}

// Copies a list for the caller and returns its size. When the copy throws, the output is emptied,
// so 0 can mean an empty list or a failed copy.
template <class List>
static int CopyOut(const List& iFrom, List& oTo) {
  try {
    oTo = iFrom;
  } catch (...) {
    oTo.RemoveAll();
    return 0;
  }
  return oTo.Size();
}

int QorTavMultiExtractGridOperatorImpl::GetTriangularFaces(QorListPtrQorNepFace& oFaces) {
  return CopyOut(_TriangularFaces, oFaces);
}

int QorTavMultiExtractGridOperatorImpl::GetSplittingEdges(QorListPtrQorNepEdge& oEdges) {
  return CopyOut(_SplittingEdges, oEdges);
}

int QorTavMultiExtractGridOperatorImpl::GetExtraordinaryVertices(QorListPtrQorNepVertex& oVertices) {
  return CopyOut(_ExtraordinaryVertices, oVertices);
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::GetEdgeConnexityInfo(QorNepEdge* iEdge,
                                                                   QorTavMEGOEdgeConnexityInfo& oInfo) {
  // With no edge the call succeeds and leaves oInfo as it was. Likewise, a side without a face
  // keeps the values the caller put there.
  if (!iEdge) return QorNepDiag::Success;
  QorNepFace* faces[2] = {iEdge->GetFirstFace(), iEdge->GetSecondFace()};
  int* numbers[2] = {&oInfo._NumberSide1, &oInfo._NumberSide2};
  unsigned short* indices[2] = {&oInfo._IndexSide1, &oInfo._IndexSide2};
  for (int side = 0; side < 2; ++side) {
    if (!faces[side]) continue;
    const QorTavMEGOSimpleAttribute* mark = QorTavInternal::SimpleMarkOf(faces[side]);
    // The answer rests on the face marks that the last run left. An unmarked face gives Failed, as
    // on a wholly regular mesh, where BuildGrids() marks none; side 1 may already be filled when
    // side 2 fails.
    if (!mark || !mark->_Flag) return QorNepDiag::Failed;
    // The sign of the number tells the two kinds of face apart. A mark of 5 means grid 5, with
    // index 0; a mark of -2 means the face set aside under number 2, with the edge's index in that
    // face.
    if (mark->_Number > 0) {
      *numbers[side] = mark->_Number;
      *indices[side] = 0;
    } else {
      *numbers[side] = -mark->_Number;
      *indices[side] = static_cast<unsigned short>(iEdge->GetIndexInFace(faces[side]));
    }
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------

void QorTavMultiExtractGridOperatorImpl::ClearFaceMarks() {
  // Face marks outlive a run, and BuildGrids() skips faces whose flag is 1, so old marks would
  // keep faces out of the new grids.
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  if (!faces) return;
  const QorNepAttributesId* id = QorTavInternal::MultiExtractGridAttributeId();
  for (int f = 1; f <= faces->Size(); ++f)
    if (QorNepFace* face = (*faces)[f])
      if (face->GetAttribute(id, nullptr)) face->ReleaseAttr(id, nullptr);
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::Run() {
  if (!_Mesh) return _Diag = QorNepDiag::NullInputMesh;
  // The diagnostic is held until the marks have been removed below, so a run that fails does not
  // return before that step.
  const QorNepDiag diag = QorTavNoThrow([this] { return RunSteps(); });
  // The marks of vertices and edges are scaffolding of the run; those of
  // faces stay for the connectivity of edges.
  _Mesh->RemoveAttributes(QorTavInternal::MultiExtractGridAttributeId(), nullptr);
  return _Diag = diag;
}

// The order matters: the lines start from the collected vertices, and the grids are cut along the
// finished lines.
QorNepDiag QorTavMultiExtractGridOperatorImpl::RunSteps() {
  ClearFaceMarks();
  QorNepDiag diag = CollectExtraordinaryVertices();
  if (diag != QorNepDiag::Success) return diag;
  // With no such vertex there is nothing to start a line from, and BuildGrids() takes the mesh as
  // one grid.
  if (_ExtraordinaryVertices.Size() >= 1) {
    const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
    const int nbEdges = edges ? edges->Size() : 0;
    QorListPtrQorNepEdge front;
    diag = StartLines(front);
    // Each pass carries every line one edge on; a line never runs longer
    // than the mesh has edges.
    bool tooManyPasses = false;
    for (int pass = 1; front.Size() > 0 && diag == QorNepDiag::Success; ++pass) {
      diag = PropagateLines(front, pass);
      // This bounds the loop. With 12 edges, pass 11 lets it go on (12 > 12 is false) and pass 12
      // stops it (13 > 12). Failed serves here to leave the loop; the diagnostic returned is then
      // that of BuildGrids().
      if (diag == QorNepDiag::Success && pass + 1 > nbEdges) {
        diag = QorNepDiag::Failed;
        tooManyPasses = true;
      }
    }
    // Lines cut short still bound grids; a line that could not be drawn
    // leaves none to trust.
    if (diag != QorNepDiag::Success && !tooManyPasses) return diag;
  }
  return BuildGrids();
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::MarkFace(QorNepFace* iFace, int iNumber) {
  QorTavMEGOSimpleAttribute* mark = QorTavInternal::SimpleMarkFor(iFace);
  if (!mark) return QorNepDiag::NullObject;
  // The flag means the face is taken. A positive number is a grid; zero or less is a face set
  // aside. A face that already has a mark is renumbered, not marked twice.
  mark->_Flag = 1;
  mark->_Number = iNumber;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::AppendGrid(QorTavExtractGridOperator& ioExtraction,
                                                          QorTavChainedElementaryGrid*& oGrid) {
  oGrid = nullptr;
  int nbU = 0, nbV = 0;
  QorNepFace** faces = nullptr;
  // The extraction hands over an array of faces that has to be freed here with delete[].
  QorNepDiag diag = ioExtraction.GetGrid(nbU, nbV, faces);
  if (diag != QorNepDiag::Success) return diag;
  QorTavChainedElementaryGrid* grid = new (std::nothrow) QorTavChainedElementaryGrid();
  // The order protects a null grid from being used. The array is tested as well, because
  // BuildGrids() walks it without a check.
  const bool filled = grid && grid->SetGrid(nbU, nbV, faces) == 0 && grid->GetGrid();
  // The array goes right after SetGrid(), on success and failure alike, so the grid must not keep
  // this pointer.
  delete[] faces;
  // Numbering comes before chaining, so on failure the grid can be deleted with no link to undo.
  if (!filled || !_GridsByNumber.Append(grid)) {
    delete grid;
    return QorNepDiag::NullObject;
  }
  if (_LastGrid) _LastGrid->SetNext(grid);
  else _FirstGrid = grid;
  _LastGrid = grid;
  // From here _NbGrids is the number of the grid just added, which BuildGrids() relies on when it
  // marks that grid's faces.
  ++_NbGrids;
  oGrid = grid;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::BuildGrids() {
  if (!_Mesh) return QorNepDiag::NullInputMesh;
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  if (_ExtraordinaryVertices.Size() == 0) {
    // A mesh that is a regular grid everywhere: one grid from its first
    // face, and no face marked.
    QorNepFace* first = nullptr;
    // Null entries are passed over until a face is found; a missing list or one without faces ends
    // in NullList.
    for (int f = 1; faces && f <= faces->Size() && !first; ++f) first = (*faces)[f];
    if (!first) return QorNepDiag::NullList;
    QorTavInternal::QorTavMEGOExtractGridOperator extraction(first);
    const QorNepDiag diag = extraction.Run();
    if (diag != QorNepDiag::Success) return diag;
    QorTavChainedElementaryGrid* grid = nullptr;
    return AppendGrid(extraction, grid);
  }

  int nbFacesInGrids = 0;
  int nextSetAside = 0;
  for (int x = 1; x <= _ExtraordinaryVertices.Size(); ++x) {
    // Only faces around these vertices start a grid. The other faces are reached through a grid
    // grown from one of them.
    const QorNepVertex* vertex = _ExtraordinaryVertices[x];
    const QorListPtrQorNepFace* around = vertex ? vertex->GetFaces() : nullptr;
    if (!around) continue;
    for (int a = 1; a <= around->Size(); ++a) {
      QorNepFace* face = (*around)[a];
      if (!face) continue;
      const QorTavMEGOSimpleAttribute* taken = QorTavInternal::SimpleMarkOf(face);
      // A face next to several of these vertices is met more than once. The flag keeps it from
      // starting a second grid or being set aside again.
      if (taken && taken->_Flag == 1) continue;
      if (!face->IsQuad()) {
        // The test is for not being a quad, so a face of five sides is listed here along with the
        // triangles.
        _TriangularFaces.Append(face);
        // The counter is lowered after use, so the faces set aside get 0, -1, -2 and so on, and
        // never a positive number that would read as a grid.
        const QorNepDiag diag = MarkFace(face, nextSetAside--);
        if (diag != QorNepDiag::Success) return diag;
        ++nbFacesInGrids;
        continue;
      }
      // This extraction knows the lines through the marks on edges, which IsSplittingEdge() reads,
      // so it has to run before Run() removes them.
      QorTavInternal::QorTavMEGOExtractGridOperator extraction(face);
      QorNepDiag diag = extraction.Run();
      if (diag != QorNepDiag::Success) return diag;
      QorTavChainedElementaryGrid* grid = nullptr;
      if ((diag = AppendGrid(extraction, grid)) != QorNepDiag::Success) return diag;
      QorNepFace** cells = grid->GetGrid();
      // The faces are marked before the next one is looked at, so that the neighbours around this
      // vertex which fell into the grid are skipped.
      for (int c = 0; c < grid->GetNumberOfFaces(); ++c)
        if ((diag = MarkFace(cells[c], _NbGrids)) != QorNepDiag::Success) return diag;
      nbFacesInGrids += grid->GetNumberOfFaces();
    }
  }

  const int nbMeshFaces = _Mesh->GetNbFaces();
  // A face set aside weighs 3 and a grid 1. With 100 faces, 4 set aside and 3 grids, the ratio is
  // (12 + 3) / 100 = 0.15. The 3.0 keeps the division in floating point, and an empty mesh gives
  // 0.
  const double ratio = nbMeshFaces > 0 ? (3.0 * _TriangularFaces.Size() + _NbGrids) / nbMeshFaces : 0.0;
  std::ostream& out = QorWekOutput::GetOut();
  out << kNbFacesInMesh << nbMeshFaces << "\n";
  out << kNbGrids << _NbGrids << "\n";
  // This count includes the faces set aside, which are also shown separately on the next line.
  out << kNbFacesInGrids << nbFacesInGrids << "\n";
  out << kNbTriangularFaces << _TriangularFaces.Size() << "\n";
  out << kFaceRatio << ratio << "\n";
  return QorNepDiag::Success;
}

QorTavMultiExtractGridOperator* QorCreateTavMultiExtractGridOperator(QorNepMesh* iMesh) {
  // The result is null when memory is short. A null mesh is accepted here and reported by Run() as
  // NullInputMesh.
  return new (std::nothrow) QorTavMultiExtractGridOperatorImpl(iMesh);
}
