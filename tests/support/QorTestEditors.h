#ifndef QORTESTEDITORS_H
#define QORTESTEDITORS_H

// Mesh-editing objects owned by a test: the reference is released when the
// pointer goes out of scope.

#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"

#include <memory>

namespace qortest {

struct EditorReleaser {
  void operator()(QorTavMeshTopoModifOperator* iEditor) const {
    if (iEditor) iEditor->Release();
  }
};
using EditorPtr = std::unique_ptr<QorTavMeshTopoModifOperator, EditorReleaser>;

// The library's own mesh-editing object on iMesh.
inline EditorPtr MakeEditor(QorNepMesh* iMesh) { return EditorPtr(QorTavCreateMeshTopoModifOperator(iMesh)); }

// The library's mesh-editing object, but following cells: the operators
// then hang journal items on what they create.
class FollowingEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  explicit FollowingEditor(QorNepMesh* iMesh) : QorTavMeshTopoModifOperatorImpl(iMesh) {}
  unsigned char MustFollowCells() const override { return 1; }

protected:
  ~FollowingEditor() override = default;
};

// A mesh-editing object that makes one kind of creation fail from its
// (iAfter + 1)-th call on: a vertex with NullObject, an edge by answering
// success without an edge, a face with NoFaceCreated.
class FailingEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  enum Kind { Vertex, EdgeWithoutEdge, Face };
  FailingEditor(Kind iKind, int iAfter) : _Kind(iKind), _After(iAfter) {}
  using QorTavMeshTopoModifOperatorImpl::CreateVertex;
  QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) override {
    if (_Kind == Vertex && ++_Calls > _After) {
      oVertex = nullptr;
      return QorNepDiag::NullObject;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateVertex(iXyz, oVertex);
  }
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    if (_Kind == EdgeWithoutEdge && ++_Calls > _After) {
      oEdge = nullptr;
      return QorNepDiag::Success;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateEdge(iStart, iEnd, oEdge);
  }
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    if (_Kind == Face && ++_Calls > _After) {
      oFace = nullptr;
      return QorNepDiag::NoFaceCreated;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateFace(iLoop, oFace);
  }

protected:
  ~FailingEditor() override = default;

private:
  Kind _Kind;
  int _After;
  int _Calls = 0;
};

}  // namespace qortest

#endif
