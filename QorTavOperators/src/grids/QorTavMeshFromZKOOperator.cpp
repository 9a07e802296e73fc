// A mesh read from a ZKO file, refused when it holds what the library's
// operators do not handle, installed as the current mesh otherwise.
#include "QorTavMeshFromZKOOperator.h"

#include <cstring>
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepZKOIO.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "framework/QorTavOperatorFactory.h"

namespace {

// The accent is the single Latin-1 byte E9, written as an escape so that the message does not
// depend on the encoding of the source.
const char kVertexOnEdge[] = "@@@@ Pr\xE9" "sence de QorNepVertexOnEdge, on sort\n";
// The literal has to be split after the second escape: a hexadecimal escape takes in all the hex
// digits that follow, so "\xE9coupes" would read the c as part of the number.
const char kLocalCuts[] = "@@@@ Pr\xE9" "sence de d\xE9" "coupes locales sur une face, on sort\n";

// A copy of the name made with new[], null when it cannot be had.
char* CopyName(const char* iName) {
  if (!iName) return nullptr;
  const std::size_t length = std::strlen(iName);
  // One more than the length leaves room for the final zero: "ab" takes 3 bytes, and memcpy copies
  // that zero too.
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) std::memcpy(copy, iName, length + 1);
  return copy;
}

// The checks of a mesh just read: edges first, then faces.
QorNepDiag CheckReadMesh(const QorNepMesh& iMesh) {
  // The first refusal ends the check, so a mesh with both defects reports the one on its edges.
  // Null entries are refused rather than skipped, unlike a missing defect, because the cell cannot
  // be examined.
  const QorListPtrQorNepEdge* edges = iMesh.GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int e = 1; e <= edges->Size(); ++e) {
    const QorNepEdge* edge = (*edges)[e];
    if (!edge) return QorNepDiag::NullEdge;
    if (edge->HasVertexOnEdge()) {
      QorWekOutput::GetOut() << kVertexOnEdge;
      return QorNepDiag::Failed;
    }
  }
  const QorListPtrQorNepFace* faces = iMesh.GetFaces();
  if (!faces) return QorNepDiag::NullList;
  for (int f = 1; f <= faces->Size(); ++f) {
    const QorNepFace* face = (*faces)[f];
    if (!face) return QorNepDiag::NullFace;
    int nbCutsU = 0, nbCutsV = 0;
    face->GetNbLocalCuts(nbCutsU, nbCutsV);
    // Any one sign of local cutting is enough: counts of 0 and 2 are refused, and so are counts of
    // 0 and 0 with a cutting object present.
    if (nbCutsU || nbCutsV || face->GetLocalCutting()) {
      QorWekOutput::GetOut() << kLocalCuts;
      return QorNepDiag::Failed;
    }
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavMeshFromZKOOperator::QorTavMeshFromZKOOperator(const char* iFileName, QorTavMeshTopoModifOperator* iTopoModif)
    : QorTavSubdivisionMeshOperator(nullptr, iTopoModif), _FileName(nullptr) {
  // A null name and an empty one get different diagnostics. Both leave _FileName null, and
  // RunOperator() returns the diagnostic before it reads anything.
  if (!iFileName) {
    SetDiag(QorNepDiag::NullArgument);
    return;
  }
  if (!*iFileName) {
    SetDiag(QorNepDiag::InvalidCount);
    return;
  }
  // If this copy fails the name stays null, which BuildMeshFromZKOFile() reports as NullObject.
  _FileName = CopyName(iFileName);
}

QorTavMeshFromZKOOperator::QorTavMeshFromZKOOperator(const QorTavMeshFromZKOOperator& iOther)
    : QorTavSubdivisionMeshOperator(iOther), _FileName(CopyName(iOther._FileName)) {}

QorTavMeshFromZKOOperator& QorTavMeshFromZKOOperator::operator=(const QorTavMeshFromZKOOperator& iOther) {
  // Needed for more than speed: the name is deleted before it is copied, so self-assignment would
  // read freed memory.
  if (this == &iOther) return *this;
  QorTavSubdivisionMeshOperator::operator=(iOther);
  delete[] _FileName;
  _FileName = CopyName(iOther._FileName);
  return *this;
}

QorTavMeshFromZKOOperator::~QorTavMeshFromZKOOperator() {
  delete[] _FileName;
  _FileName = nullptr;
}

// On Success the caller receives a mesh and the one reference that goes with it. On any failure
// oMesh is null and there is nothing to release.
QorNepDiag QorTavMeshFromZKOOperator::BuildMeshFromZKOFile(QorNepMesh*& oMesh) {
  oMesh = nullptr;
  if (!_FileName) return QorNepDiag::NullObject;
  QorNepMesh* mesh = nullptr;
  QorNepDiag diag = QorNepDiag::Success;
  {
    // The inner block destroys the reader before the mesh is checked or released.
    QorNepZKOIO reader(_FileName);
    diag = reader.UnStream(mesh);
  }
  if (diag != QorNepDiag::Success) {
    // A failed read may still have handed over a mesh, whose reference must then be dropped here.
    if (mesh) mesh->Release();
    return diag;
  }
  if (!mesh) return QorNepDiag::NoMesh;
  // A mesh the library cannot work on is not kept: its reference was ours.
  if ((diag = CheckReadMesh(*mesh)) != QorNepDiag::Success) {
    mesh->Release();
    return diag;
  }
  oMesh = mesh;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshFromZKOOperator::RunOperator() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  // Tested before the file is read, since the mesh could not be installed without the modifier.
  if (!_TopoModifOperator) return SetDiag(QorNepDiag::OperatorMissing);
  QorNepMesh* mesh = nullptr;
  const QorNepDiag diag = BuildMeshFromZKOFile(mesh);
  // A failed read returns before the current mesh is touched, so the previous one stays in place.
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  if (!mesh) return SetDiag(QorNepDiag::NoMesh);
  // The base releases its current mesh when destroyed: the reader's
  // reference is that one.
  if (_CurrentMesh) _CurrentMesh->Release();
  SetCurrentMesh(mesh);
  // The modifier is pointed at the new mesh first, because the faces and vertices given to it
  // below belong to that mesh.
  _TopoModifOperator->SetMesh(mesh);
  QorListPtrQorNepFace* faces = mesh->GetFaces();
  QorListPtrQorNepVertex* vertices = mesh->GetVertices();
  // The new mesh is already installed at this point, so NullList leaves it as the current mesh.
  if (!faces || !vertices) return SetDiag(QorNepDiag::NullList);
  _TopoModifOperator->SetNewNepFaces(*faces, 1);
  _TopoModifOperator->SetNewNepVertices(*vertices, 1);
  return QorNepDiag::Success;
}

QorTavMeshFromZKOOperator* QorTavCreateMeshFromZKOOperator(const char* iFileName,
                                                          QorTavMeshTopoModifOperator* iTopoModif) {
  // A null name gives no operator at all, whereas an empty one gives an operator that carries
  // InvalidCount.
  if (!iFileName) return nullptr;
  QorTavMeshTopoModifOperator* topoModif = QorTavInternal::TakeTopoModif(iTopoModif, nullptr);
  if (!topoModif) return nullptr;
  QorTavMeshFromZKOOperator* result = new (std::nothrow) QorTavMeshFromZKOOperator(iFileName, topoModif);
  // The local reference is dropped whether or not the operator could be made, so the operator must
  // not count on it.
  topoModif->Release();
  return result;
}
