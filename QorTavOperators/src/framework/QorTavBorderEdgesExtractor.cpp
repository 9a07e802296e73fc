#include "QorTavBorderEdgesExtractor.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepStream.h"

#include <new>

namespace {

class QorTavBorderEdgesExtractorImpl : public QorTavBorderEdgesExtractor {
public:
  QorTavBorderEdgesExtractorImpl() : _Diag(QorNepDiag::Success), _FaceSet(0) {}
  ~QorTavBorderEdgesExtractorImpl() override = default;

  // The faces from the last to the first, so that the walk over the set (in
  // insertion order) meets them in that order. False when memory runs short.
  bool SetFaces(const QorListPtrQorNepFace& iFaces) {
    for (int i = iFaces.Size(); i >= 1; --i)
      if (QorNepFace* face = iFaces[i])
        if (_FaceSet.Insert(face) < 0) return false;
    return true;
  }

  QorNepDiag Run() override {
    _Diag = RunExtractBorderEdges();
    if (_Diag != QorNepDiag::Success)
      nepout << "@@@@ Erreur dans " << "QorTavBorderEdgesExtractorImpl::RunExtractBorderEdges" << ", Diag = "
             << ToString(_Diag) << ", Line = " << 59 << "\n";
    return _Diag;
  }

  const QorListPtrQorNepEdge& GetBorderEdges() override { return _BorderEdges; }

private:
  QorNepDiag RunExtractBorderEdges() {
    QorNepHashTableIterator* iterator = _FaceSet.GetIterator();
    if (!iterator) return QorNepDiag::NullObject;
    QorNepDiag diag = QorNepDiag::Success;
    // The kernel's lists grow through the standard library: its allocation
    // failure must not leave the library.
    try {
      for (iterator->Begin(); !iterator->IsEnd(); ++(*iterator)) {
        void* key = nullptr;
        iterator->GetCurrent(key);
        QorNepFace* face = static_cast<QorNepFace*>(key);
        if (!face) continue;
        for (int i = face->GetNbEdges(); i >= 1; --i) {
          QorNepEdge* edge = face->GetEdge(i);
          if (!edge) continue;
          QorNepFace* across = edge->GetOtherFace(face);
          if (across && _FaceSet.Contains(across)) continue;
          _BorderEdges.Append(edge);
        }
      }
    } catch (...) {
      diag = QorNepDiag::NullObject;
    }
    iterator->Release();
    return diag;
  }

  QorNepDiag _Diag;
  QorNepHashTable _FaceSet;
  QorListPtrQorNepEdge _BorderEdges;
};

}  // namespace

QorTavBorderEdgesExtractor* QorTavCreateBorderEdgesExtractor(const QorListPtrQorNepFace& iFaces) {
  QorTavBorderEdgesExtractorImpl* extractor = new (std::nothrow) QorTavBorderEdgesExtractorImpl();
  if (!extractor) return nullptr;
  // A set missing some faces would report inner edges as border edges.
  if (!extractor->SetFaces(iFaces)) {
    delete extractor;
    return nullptr;
  }
  return extractor;
}
