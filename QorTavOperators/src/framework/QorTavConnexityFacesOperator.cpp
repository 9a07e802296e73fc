/*
 * Splits a set of faces into connected components, two faces being connected when a chain of
 * adjacent faces inside the set links them. The factory loads the set into a hash map from face to
 * mark, Run grows one component from each face still unmarked, and the getters then hand out the
 * results. The marks are shared by all the growths, which is what puts a face in one component
 * only. With A and B adjacent and C apart, the seed A takes B along, B is skipped when the walk
 * meets it, and C starts a second component.
 */
#include "QorTavConnexityFacesOperator.h"

#include "QorNepFace.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepStream.h"
#include "QorRawColl.h"

#include <new>

namespace {

// The mark of a face already placed in a component; unplaced faces carry null.
void* const kPlaced = reinterpret_cast<void*>(1);

class QorTavConnexityFacesOperatorImpl : public QorTavConnexityFacesOperator {
public:
  QorTavConnexityFacesOperatorImpl() : _Diag(QorNepDiag::Success), _FaceMarks(0) {}

  ~QorTavConnexityFacesOperatorImpl() override {
    for (int i = _Components.Size(); i >= 1; --i) delete static_cast<QorListPtrQorNepFace*>(_Components[i]);
    _Components.RemoveAll(QorCollec::FreeMemory);
  }

  // Every face, null ones included, from the last to the first. False when
  // memory runs short.
  bool SetFaces(const QorListPtrQorNepFace& iFaces) {
    for (int i = iFaces.Size(); i >= 1; --i)
      if (_FaceMarks.Insert(iFaces[i], nullptr) < 0) return false;
    return true;
  }

  // A failure sticks: later calls return the same diagnostic without walking again. After a
  // success a second call finds every face marked and adds no component.
  QorNepDiag Run() override {
    if (_Diag != QorNepDiag::Success) return _Diag;
    _Diag = RunExtractConnexComponents();
    if (_Diag != QorNepDiag::Success)
      nepout << "@@@@ Erreur dans " << "QorTavConnexityFacesOperatorImpl::RunExtractConnexComponents"
             << ", Diag = " << ToString(_Diag) << ", Line = " << 72 << "\n";
    return _Diag;
  }

  // The caller receives an array of list copies, to be freed with delete[], so it can outlive the
  // operator. The array counts from 0 while the lists count from 1, hence the k - 1. With no
  // component the pointer stays null and the result is still Success, which is also the answer
  // before Run.
  QorNepDiag GetConnexComponents(QorListPtrQorNepFace*& oComponents, int& oNbComponents) override {
    oComponents = nullptr;
    oNbComponents = 0;
    if (_Diag != QorNepDiag::Success) return _Diag;
    const int count = _Components.Size();
    if (count == 0) return QorNepDiag::Success;
    QorListPtrQorNepFace* components = new (std::nothrow) QorListPtrQorNepFace[static_cast<unsigned>(count)];
    if (!components) return QorNepDiag::NullObject;
    // Copying a list allocates through the standard library.
    try {
      for (int k = 1; k <= count; ++k) components[k - 1] = *static_cast<QorListPtrQorNepFace*>(_Components[k]);
    } catch (...) {
      delete[] components;
      return QorNepDiag::NullObject;
    }
    oComponents = components;
    oNbComponents = count;
    return QorNepDiag::Success;
  }

  QorNepDiag GetNbConnexComponents(int& oNbComponents) override {
    oNbComponents = 0;
    if (_Diag != QorNepDiag::Success) return _Diag;
    oNbComponents = _Components.Size();
    return QorNepDiag::Success;
  }

private:
  QorNepDiag RunExtractConnexComponents() {
    QorNepHashTableWithAssocIterator* iterator = _FaceMarks.GetIterator();
    if (!iterator) return QorNepDiag::NullObject;
    QorNepDiag diag = QorNepDiag::Success;
    try {
      for (iterator->Begin(); !iterator->IsEnd() && diag == QorNepDiag::Success; ++(*iterator)) {
        void* key = nullptr;
        void* mark = nullptr;
        iterator->GetCurrent(key, mark);
        if (mark) continue;
        diag = GrowComponent(static_cast<QorNepFace*>(key));
      }
    } catch (...) {
      diag = QorNepDiag::NullObject;
    }
    iterator->Release();
    return diag;
  }

  // Breadth first from the seed: the list itself is the queue, so a face is
  // scanned once and the cost stays linear in the set.
  QorNepDiag GrowComponent(QorNepFace* iSeed) {
    QorListPtrQorNepFace* component = new (std::nothrow) QorListPtrQorNepFace;
    if (!component) return QorNepDiag::NullObject;
    // Once appended, the list belongs to _Components and the destructor frees it, even if the
    // growth fails later; until then it must be deleted here.
    if (!_Components.Append(component)) {
      delete component;
      return QorNepDiag::NullObject;
    }
    component->Append(iSeed);
    _FaceMarks.ModifyAssoc(iSeed, kPlaced);
    for (int scanned = 1; scanned <= component->Size(); ++scanned) {
      const QorNepFace* face = (*component)[scanned];
      // Only a null seed can get here, since null neighbours are never queued. One null face in
      // the input therefore fails the whole run.
      if (!face) return QorNepDiag::NullFace;
      for (int i = face->GetNbEdges(); i >= 1; --i) {
        QorNepFace* across = face->GetAdjacentFace(i);
        void* mark = nullptr;
        // Skips a border edge, a neighbour outside the set and a face already placed. Marking on
        // queuing rather than on scanning keeps a face reached from two neighbours from being
        // queued twice.
        if (!across || !_FaceMarks.GetAssoc(across, mark) || mark) continue;
        component->Append(across);
        _FaceMarks.ModifyAssoc(across, kPlaced);
      }
    }
    return QorNepDiag::Success;
  }

  QorNepDiag _Diag;
  QorNepHashTableWithAssoc _FaceMarks;
  QorRawCollPV _Components;  // QorListPtrQorNepFace*, owned
};

}  // namespace

QorTavConnexityFacesOperator* QorTavCreateConnexityFacesOperator(const QorListPtrQorNepFace& iFaces) {
  QorTavConnexityFacesOperatorImpl* connexity = new (std::nothrow) QorTavConnexityFacesOperatorImpl();
  if (!connexity) return nullptr;
  // A set missing some faces would split components that are one.
  if (!connexity->SetFaces(iFaces)) {
    delete connexity;
    return nullptr;
  }
  return connexity;
}
