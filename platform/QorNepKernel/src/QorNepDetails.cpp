// Details: offsets added to level points, held per cell and level.
#include "QorNepMultiRes.h"

#include <memory>
#include <cmath>

namespace {

// Keeps offset vectors for mesh cells, one store per cell and level, with each vector found by an
// integer slot, and adds them to computed level points. The vertex, edge and face methods check
// their arguments and pass on to the shared slot functions; a face first turns a grid address into
// the cell that owns the point and its slot there. Writing creates the stores on demand, and
// writing or removing tells the mesh which cell and level went stale. Vectors are stored as given,
// so when the mesh keeps details in local frames they are turned into global ones only as they are
// added to points.
bool IsEdge(const QorNepCell* iCell) { return iCell->GetCellType() == QorNepCell::EdgeType; }

// A vector of zero length is left as it is, so callers have to allow for a result that is not of
// unit length.
void Normalize(double* ioVector) {
  const double length = std::sqrt(ioVector[0] * ioVector[0] + ioVector[1] * ioVector[1] + ioVector[2] * ioVector[2]);
  if (length > 0.0)
    for (int c = 0; c < 3; ++c) ioVector[c] /= length;
}

// oOut must not be iA or iB, since its first components are written before the inputs have been
// read for the last time.
void Cross(const double* iA, const double* iB, double* oOut) {
  oOut[0] = iA[1] * iB[2] - iA[2] * iB[1];
  oOut[1] = iA[2] * iB[0] - iA[0] * iB[2];
  oOut[2] = iA[0] * iB[1] - iA[1] * iB[0];
}

// Newell normal of a face's control polygon (right-hand rule of its loop).
void FaceNormal(const QorNepFace* iFace, double* oNormal) {
  oNormal[0] = oNormal[1] = oNormal[2] = 0.0;
  const int n = iFace->GetNbEdges();
  // k % n + 1 closes the loop: with n = 4 the last pass pairs vertex 4 with vertex 1.
  for (int k = 1; k <= n; ++k) {
    const double* a = iFace->GetVertex(k)->GetCoordinates();
    const double* b = iFace->GetVertex(k % n + 1)->GetCoordinates();
    // Summing over all sides copes with a face that is not flat or has collinear corners. The unit
    // square (0,0), (1,0), (1,1), (0,1) in the xy plane sums to (0, 0, 2): the direction is +z and
    // the length is twice the area.
    oNormal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    oNormal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    oNormal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
}

// An orthonormal frame (t, n x t, n) from a normal and a tangent guess;
// falls back to the global axes when the data are degenerate.
void BuildFrame(double* iNormal, const double* iTangent, QorNepLocalFrame& oFrame) {
  // The output is reset first, so the early return below hands back the default frame and not the
  // caller's old contents.
  oFrame = QorNepLocalFrame();
  Normalize(iNormal);
  const double nn = iNormal[0] * iNormal[0] + iNormal[1] * iNormal[1] + iNormal[2] * iNormal[2];
  // After Normalize the squared length is about 1, or 0 for a null normal, so 0.5 separates the
  // two. The negated test also sends NaN to the default frame.
  if (!(nn > 0.5)) return;
  double t[3] = {iTangent[0], iTangent[1], iTangent[2]};
  // Removes the part of the tangent along the normal. With normal (0,0,1) and tangent (3,0,4),
  // along is 4 and (3,0,0) remains.
  const double along = t[0] * iNormal[0] + t[1] * iNormal[1] + t[2] * iNormal[2];
  for (int c = 0; c < 3; ++c) t[c] -= along * iNormal[c];
  double tt = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
  // This is a squared length, so the limit corresponds to a remaining tangent of 1e-12.
  if (!(tt > 1e-24)) {
    // Any direction not along the normal.
    const double axis[3] = {std::fabs(iNormal[0]) < 0.9 ? 1.0 : 0.0, std::fabs(iNormal[0]) < 0.9 ? 0.0 : 1.0, 0.0};
    // The third component of axis is 0, so two products suffice. The 0.9 limit keeps the chosen
    // axis well away from the normal: (0,0,1) takes the x axis, (1,0,0) takes the y axis.
    const double d = axis[0] * iNormal[0] + axis[1] * iNormal[1];
    for (int c = 0; c < 3; ++c) t[c] = axis[c] - d * iNormal[c];
  }
  Normalize(t);
  double b[3];
  // The order normal, then tangent, makes the frame right-handed: t = (1,0,0) and n = (0,0,1) give
  // b = (0,1,0).
  Cross(iNormal, t, b);
  for (int c = 0; c < 3; ++c) {
    oFrame._Axes[0][c] = t[c];
    oFrame._Axes[1][c] = b[c];
    oFrame._Axes[2][c] = iNormal[c];
  }
}

}  // namespace

// The frame of a cell depends only on the control mesh, never on a detail,
// so converting details from the finest level down reads the same frames
// whatever frame the details are in at that moment.
void QorNepMultiRes::LocalFrameOf(const QorNepCell* iCell, QorNepLocalFrame& oFrame) {
  // A vertex without edges keeps these starting values; its null normal then makes BuildFrame
  // return the default frame.
  double normal[3] = {0.0, 0.0, 0.0};
  double tangent[3] = {1.0, 0.0, 0.0};
  switch (iCell->GetCellType()) {
    case QorNepCell::FaceType: {
      const QorNepFace* face = static_cast<const QorNepFace*>(iCell);
      FaceNormal(face, normal);
      const double* a = face->GetVertex(1)->GetCoordinates();
      const double* b = face->GetVertex(2)->GetCoordinates();
      // The tangent follows the first side of the face, so the frame depends on which vertex the
      // loop starts from.
      for (int c = 0; c < 3; ++c) tangent[c] = b[c] - a[c];
      break;
    }
    case QorNepCell::EdgeType: {
      const QorNepEdge* edge = static_cast<const QorNepEdge*>(iCell);
      // A missing face on either side is skipped, so a border edge takes the normal of its single
      // face.
      for (const QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
        if (!face) continue;
        double n[3];
        FaceNormal(face, n);
        // Unit normals give both faces the same weight whatever their areas. If they point in
        // opposite directions they cancel, and BuildFrame falls back.
        Normalize(n);
        for (int c = 0; c < 3; ++c) normal[c] += n[c];
      }
      const double* a = edge->GetStartVertex()->GetCoordinates();
      const double* b = edge->GetEndVertex()->GetCoordinates();
      for (int c = 0; c < 3; ++c) tangent[c] = b[c] - a[c];
      break;
    }
    default: {
      const QorNepVertex* vertex = static_cast<const QorNepVertex*>(iCell);
      const int nbEdges = vertex->GetNbEdges();
      for (int i = 0; i < nbEdges; ++i) {
        const QorNepEdge* edge = QorNepMultiRes::EdgeOfVertex(vertex, i);
        for (const QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
          if (!face) continue;
          double n[3];
          FaceNormal(face, n);
          Normalize(n);
          // Each face is met once per edge it shares with the vertex (twice).
          for (int c = 0; c < 3; ++c) normal[c] += n[c];
        }
      }
      // Edge 0 of the vertex fixes the tangent, so a change in the order of the vertex's edges
      // would turn the frame about its normal and change the meaning of details stored in it.
      if (nbEdges > 0) {
        const double* a = vertex->GetCoordinates();
        const double* b = QorNepMultiRes::EdgeOfVertex(vertex, 0)->GetOtherVertex(vertex)->GetCoordinates();
        for (int c = 0; c < 3; ++c) tangent[c] = b[c] - a[c];
      }
      break;
    }
  }
  BuildFrame(normal, tangent, oFrame);
}

// Gives null for a level out of range, a level never written and a store whose details have all
// been removed, so callers need just one test for "no details here". Levels count from 1, and
// entry 0 of _Levels stays unused.
QorNepLevelDetailStore* QorNepMultiRes::DetailLevel(const QorNepCell* iCell, int iLevel) {
  const QorNepCellDetails* details = DetailsOf(iCell);
  if (!details || iLevel < 1 || iLevel >= static_cast<int>(details->_Levels.size())) return nullptr;
  QorNepLevelDetailStore* store = details->_Levels[static_cast<std::size_t>(iLevel)].get();
  return store && store->_Count > 0 ? store : nullptr;
}

// Creates whatever is lacking on the way to the level's store. Null means a level out of range, a
// cell without extras or a shortage of memory; the callers cannot tell these apart.
QorNepLevelDetailStore* QorNepMultiRes::DetailLevelForWrite(QorNepCell* iCell, int iLevel) {
  if (iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
  QorNepCellExtras* extras = QorNepCellAccess::Extras(iCell);
  if (!extras) return nullptr;
  if (!extras->_Details) extras->_Details = new (std::nothrow) QorNepCellDetails;
  if (!extras->_Details) return nullptr;
  auto& levels = extras->_Details->_Levels;
  try {
    // The level itself is the index, hence the + 1: writing level 3 first makes four entries, of
    // which just entry 3 then receives a store.
    if (static_cast<int>(levels.size()) <= iLevel) levels.resize(static_cast<std::size_t>(iLevel) + 1);
  } catch (...) {
    return nullptr;
  }
  if (!levels[static_cast<std::size_t>(iLevel)])
    levels[static_cast<std::size_t>(iLevel)].reset(new (std::nothrow) QorNepLevelDetailStore);
  return levels[static_cast<std::size_t>(iLevel)].get();
}

// Searches downwards through DetailLevel, so stores that have been emptied do not count. 0 means
// that the cell has no detail at any level.
int QorNepMultiRes::FinestDetailLevel(const QorNepCell* iCell) {
  const QorNepCellDetails* details = DetailsOf(iCell);
  if (!details) return 0;
  for (int level = static_cast<int>(details->_Levels.size()) - 1; level >= 1; --level)
    if (DetailLevel(iCell, level)) return level;
  return 0;
}

// The pointer leads into the stored node and the vector is in the mesh's current detail frame,
// local or global. It must not be used after the level's store is dropped by RemoveLevelDetails.
const double* QorNepMultiRes::GetDetail(const QorNepCell* iCell, int iLevel, int iSlot) {
  const QorNepLevelDetailStore* store = DetailLevel(iCell, iLevel);
  if (!store) return nullptr;
  auto found = store->_BySlot.find(iSlot);
  return found == store->_BySlot.end() ? nullptr : found->second->_Vector;
}

// Turns a slot back into the grid address that the cell methods accept, for code that walks the
// nodes. Vertices and edges keep the slot itself as oI.
void QorNepMultiRes::SlotAddress(const QorNepCell* iCell, int iLevel, int iSlot, int& oI, int& oJ, int& oD) {
  oI = iSlot;
  oJ = 0;
  oD = 0;
  if (iCell->GetCellType() != QorNepCell::FaceType) return;
  const int n = static_cast<const QorNepFace*>(iCell)->GetNbEdges();
  if (n == 4) {
    // side is the number of interior points in a row. At level 2 it is 3, so slot 4 gives (2, 2),
    // and ResolveFaceAddress maps that back to (2 - 1) * 3 + (2 - 1) = 4.
    const int side = (1 << iLevel) - 1;
    oI = iSlot % side + 1;
    oJ = iSlot / side + 1;
    return;
  }
  // Faces with other than four sides are split into one son per corner, each with h steps along
  // its sides, half the steps of a whole edge.
  const int h = 1 << (iLevel - 1);
  int son = 0, a = 0, b = 0;
  SlotToSon(n, h, iSlot, son, a, b);
  // For five or more sides the address is the son's own corner frame, so nothing needs converting.
  if (n != 3) {
    oI = a;
    oJ = b;
    oD = son;
    return;
  }
  if (iSlot == 0) {
    oI = 0;
    oJ = h;
    oD = 2;  // the centre
    return;
  }
  // Slots 1 to 3 * (h - 1) lie on the three spokes, h - 1 on each: at level 3, h is 4 and they are
  // slots 1 to 9.
  if (iSlot <= 3 * (h - 1)) {
    // Each spoke is given a fixed daughter, so a slot has a single address. With h = 4 and b = 1,
    // t is 3: spoke 1 gives (0, 1) in daughter 2, spoke 2 gives (3, 0) in daughter 3 and spoke 3
    // gives (0, 3) in daughter 3.
    const int spoke = son, t = h - b;
    if (spoke == 1) {
      oI = 0;
      oJ = h - t;
      oD = 2;
    } else if (spoke == 2) {
      oI = t;
      oJ = 0;
      oD = 3;
    } else {
      oI = 0;
      oJ = t;
      oD = 3;
    }
    return;
  }
  // Inverse of the corner-frame map of each son.
  oD = son;
  // With h = 4, a = 1 and b = 2, son 1 gives (1, 2), son 2 gives (2, 1) and son 3 gives (3, 2).
  if (son == 1) {
    oI = a;
    oJ = b;
  } else if (son == 2) {
    oI = h - b;
    oJ = a;
  } else {
    oI = h - a;
    oJ = h - b;
  }
}

// Sets the slot's vector, or adds to it when iAdd is true, creating the node if needed. The slot
// is not checked here; the cell methods do that beforehand.
int QorNepMultiRes::WriteDetail(QorNepCell* iCell, int iLevel, int iSlot, const double* iVector, bool iAdd) {
  if (!iVector) return static_cast<int>(QorNepDiag::NullArgument);
  QorNepLevelDetailStore* store = DetailLevelForWrite(iCell, iLevel);
  if (!store) return static_cast<int>(QorNepDiag::NullObject);
  QorNepDetailNode* node = nullptr;
  auto found = store->_BySlot.find(iSlot);
  if (found != store->_BySlot.end()) {
    node = found->second;
  } else {
    std::unique_ptr<QorNepDetailNode> fresh(new (std::nothrow) QorNepDetailNode);
    if (!fresh) return static_cast<int>(QorNepDiag::NullObject);
    // Room in both tables first, so that a shortage of memory leaves the
    // store as it was.
    try {
      // Reserving in steps of 0, 4, 12, 28 keeps growth cheap. With room assured, the push_back
      // below cannot throw after the slot table already refers to the node.
      if (store->_Owned.size() == store->_Owned.capacity()) store->_Owned.reserve(2 * store->_Owned.size() + 4);
      store->_BySlot.emplace(iSlot, fresh.get());
    } catch (...) {
      return static_cast<int>(QorNepDiag::NullObject);
    }
    // The raw pointer has to be taken before the move, which leaves fresh empty.
    node = fresh.get();
    store->_Owned.push_back(std::move(fresh));
    node->_Slot = iSlot;
    // The grid address is worked out once, at creation, because the slot of a node does not change
    // afterwards.
    SlotAddress(iCell, iLevel, iSlot, node->_I, node->_J, node->_Daughter);
    // New nodes go to the tail, so the list keeps the order of creation, and rewriting a slot does
    // not move its node.
    if (store->_Last) store->_Last->_Next = node;
    else store->_First = node;
    store->_Last = node;
    ++store->_Count;
    // A new node has no earlier value to add to, so its first vector is set outright.
    iAdd = false;
  }
  for (int c = 0; c < 3; ++c) node->_Vector[c] = iAdd ? node->_Vector[c] + iVector[c] : iVector[c];
  if (QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell)) mesh->NoteStale(iCell, iLevel);
  return 0;
}

// Takes the node out of the slot table and the list but leaves it in _Owned, so its memory lasts
// as long as the level's store. A slot without a detail gives CellNotFound.
int QorNepMultiRes::RemoveDetail(QorNepCell* iCell, int iLevel, int iSlot) {
  QorNepLevelDetailStore* store = DetailLevel(iCell, iLevel);
  if (!store) return static_cast<int>(QorNepDiag::CellNotFound);
  auto found = store->_BySlot.find(iSlot);
  if (found == store->_BySlot.end()) return static_cast<int>(QorNepDiag::CellNotFound);
  QorNepDetailNode* node = found->second;
  store->_BySlot.erase(found);
  QorNepDetailNode* previous = nullptr;
  // The list is singly linked, so it must be walked to find the node before the one removed.
  for (QorNepDetailNode* current = store->_First; current; previous = current, current = current->_Next) {
    if (current != node) continue;
    if (previous) previous->_Next = current->_Next;
    else store->_First = current->_Next;
    // Without this the next WriteDetail would append behind a node that is no longer in the list.
    // previous is null when the list has become empty.
    if (store->_Last == current) store->_Last = previous;
    break;
  }
  node->_Next = nullptr;
  // At zero DetailLevel treats the level as having no details, though the store is still
  // allocated.
  --store->_Count;
  if (QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell)) mesh->NoteStale(iCell, iLevel);
  return 0;
}

// Drops the whole store with its nodes, which ends the life of pointers obtained from it. Unlike
// RemoveDetail, it reports success when there was nothing to remove.
int QorNepMultiRes::RemoveLevelDetails(QorNepCell* iCell, int iLevel) {
  if (iLevel < 1) return static_cast<int>(QorNepDiag::InvalidLevel);
  QorNepCellDetails* details = DetailsOf(iCell);
  if (!details || iLevel >= static_cast<int>(details->_Levels.size())) return 0;
  if (details->_Levels[static_cast<std::size_t>(iLevel)]) {
    details->_Levels[static_cast<std::size_t>(iLevel)].reset();
    if (QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell)) mesh->NoteStale(iCell, iLevel);
  }
  return 0;
}

// ioTable holds three doubles per point of the cell at this level and must already contain the
// points, since the details are added to them.
void QorNepMultiRes::AddDetailsOfLevel(QorNepCell* iCell, int iLevel, double* ioTable) {
  const QorNepLevelDetailStore* store = DetailLevel(iCell, iLevel);
  if (!store) return;
  const QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell);
  const bool local = mesh && mesh->IsDetailsInLocalFrame();
  QorNepLocalFrame frame;
  // One frame serves all the nodes, because it depends on the cell and not on the slot.
  if (local) LocalFrameOf(iCell, frame);
  const int count = Count(iCell, iLevel);
  const int shift = IsEdge(iCell) ? 1 : 0;  // edge details are numbered from 1
  for (const QorNepDetailNode* node = store->_First; node; node = node->_Next) {
    const int index = node->_Slot - shift;
    // Keeps a slot outside the level's point count from writing beyond the table.
    if (index < 0 || index >= count) continue;
    double vector[3] = {node->_Vector[0], node->_Vector[1], node->_Vector[2]};
    if (local) iCell->EvalLocalVectorInGlobalFrame(frame, node->_Vector, vector);
    for (int c = 0; c < 3; ++c) ioTable[3 * index + c] += vector[c];
  }
}

// Does for a single point what AddDetailsOfLevel does for a table. The index serves only for the
// range test, so that both ignore the same slots.
void QorNepMultiRes::AddDetailAt(const QorNepCell* iCell, int iLevel, int iSlot, double* ioPoint) {
  const QorNepLevelDetailStore* store = DetailLevel(iCell, iLevel);
  if (!store) return;
  auto found = store->_BySlot.find(iSlot);
  if (found == store->_BySlot.end()) return;
  const QorNepDetailNode* node = found->second;
  const int shift = IsEdge(iCell) ? 1 : 0;
  const int index = node->_Slot - shift;
  if (index < 0 || index >= Count(iCell, iLevel)) return;
  // As AddDetailsOfLevel does it for the whole table.
  const QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell);
  double vector[3] = {node->_Vector[0], node->_Vector[1], node->_Vector[2]};
  if (mesh && mesh->IsDetailsInLocalFrame()) {
    QorNepLocalFrame frame;
    LocalFrameOf(iCell, frame);
    iCell->EvalLocalVectorInGlobalFrame(frame, node->_Vector, vector);
  }
  for (int c = 0; c < 3; ++c) ioPoint[c] += vector[c];
}

// ---------------------------------------------------------------------------
// Cell detail operations

namespace {

// The lower bound also matters for the shifts by iLevel - 1, which would be negative at level 0.
bool ValidLevel(int iLevel) { return iLevel >= 1 && iLevel <= QorNepMaxSubdivisionLevel; }

// Where a face's grid address leads: the face's own slot, or an edge point,
// or a vertex.
struct DetailTarget {
  // Stays null when the address is invalid; callers test this and not the slot.
  QorNepCell* _Cell = nullptr;
  // 0 for a vertex, from 1 for an edge and from 0 for a face interior.
  int _Slot = -1;
};

// A border point belongs to the edge or vertex there, not to the face, so faces that share the
// border reach the same detail.
DetailTarget ResolveFaceAddress(const QorNepFace* iFace, int iU, int iV, int iLevel, int iDaughter) {
  DetailTarget target;
  if (!ValidLevel(iLevel)) return target;
  const int n = iFace->GetNbEdges();
  // iT counts along the face's loop, while slots count from the edge's start vertex. If the edge
  // runs the other way the count is mirrored: at level 2, iT = 1 becomes slot 3.
  auto onSide = [&](int iSide, int iT) {
    QorNepEdge* edge = iFace->GetEdge(iSide);
    target._Cell = edge;
    target._Slot = iFace->GetVertex(iSide) == edge->GetStartVertex() ? iT : (1 << iLevel) - iT;
  };
  if (n == 4) {
    const int size = 1 << iLevel;
    if (iU < 0 || iV < 0 || iU > size || iV > size) return target;
    // Corners must be tested before the sides, since a corner also satisfies two of the side
    // tests.
    if ((iU == 0 || iU == size) && (iV == 0 || iV == size)) {
      const int corner = iV == 0 ? (iU == 0 ? 1 : 2) : (iU == 0 ? 4 : 3);
      target._Cell = iFace->GetVertex(corner);
      target._Slot = 0;
    } else if (iV == 0) {
      onSide(1, iU);
    } else if (iU == size) {
      onSide(2, iV);
    } else if (iV == size) {
      // The loop runs along sides 3 and 4 against the grid directions. At level 2, iU = 3 on the
      // top row is one step from vertex 3, so iT is 1.
      onSide(3, size - iU);
    } else if (iU == 0) {
      onSide(4, size - iV);
    } else {
      // The constness is dropped because the setters write through this target.
      target._Cell = const_cast<QorNepFace*>(iFace);
      target._Slot = (iV - 1) * (size - 1) + (iU - 1);
    }
    return target;
  }
  const int h = 1 << (iLevel - 1);
  int son = iDaughter, a = iU, b = iV;
  if (n == 3) {
    if (iDaughter < 1 || iDaughter > 3) return target;
    // Brings a triangle address into the corner form, so that the range and border tests below
    // serve both kinds of face.
    QorNepMultiRes::TriangleToCorner(iDaughter, iU, iV, h, son, a, b);
  } else if (iDaughter < 1 || iDaughter > n) {
    return target;
  }
  if (a < 0 || b < 0 || a > h || b > h) return target;
  if (a == 0 && b == 0) {
    target._Cell = iFace->GetVertex(son);
    target._Slot = 0;
  } else if (b == 0) {
    onSide(son, a);
  } else if (a == 0) {
    // The points with a = 0 lie on the side that ends at this corner, hence the count back from
    // its end. For son 1 of a five-sided face at level 2, b = 1 gives side 5 with iT = 3.
    onSide(son == 1 ? n : son - 1, 2 * h - b);
  } else {
    target._Cell = const_cast<QorNepFace*>(iFace);
    target._Slot = QorNepMultiRes::SonSlot(n, h, son, a, b);
  }
  return target;
}

const int kBadIndex = static_cast<int>(QorNepDiag::IndexOutOfRange);
const int kBadLevel = static_cast<int>(QorNepDiag::InvalidLevel);

// Accepts interior points only: 1 to 3 at level 2, since 0 and 4 are the end vertices, which hold
// their own details.
bool EdgeIndexOk(int iIndex, int iLevel) { return iIndex >= 1 && iIndex < (1 << iLevel); }

}  // namespace

const double* QorNepVertex::GetDetail(int iLevel) const { return QorNepMultiRes::GetDetail(this, iLevel, 0); }
int QorNepVertex::SetDetail(int iLevel, const double* iVector) {
  // Checked here so that the caller gets InvalidLevel; WriteDetail would answer NullObject for the
  // same level.
  if (!ValidLevel(iLevel)) return kBadLevel;
  return QorNepMultiRes::WriteDetail(this, iLevel, 0, iVector, false);
}
int QorNepVertex::AddDetail(int iLevel, const double* iVector) {
  if (!ValidLevel(iLevel)) return kBadLevel;
  return QorNepMultiRes::WriteDetail(this, iLevel, 0, iVector, true);
}
int QorNepVertex::RemoveDetail(int iLevel) { return QorNepMultiRes::RemoveDetail(this, iLevel, 0); }
int QorNepVertex::RemoveLOD(int iLevel) { return QorNepMultiRes::RemoveLevelDetails(this, iLevel); }
unsigned char QorNepVertex::HasDetails() const { return QorNepMultiRes::FinestDetailLevel(this) > 0 ? 1 : 0; }
int QorNepVertex::GetFinestLOD() const { return QorNepMultiRes::FinestDetailLevel(this); }
// The level is only validated: the frame is the same at each one. A vertex outside a mesh also
// gives InvalidLevel.
int QorNepVertex::GetLocalFrame(int iLevel, QorNepLocalFrame& oFrame) const {
  if (!ValidLevel(iLevel) || !QorNepCellAccess::MeshOf(this)) return kBadLevel;
  QorNepMultiRes::LocalFrameOf(this, oFrame);
  return 0;
}

// Needs no range check, because an index without a stored detail is simply not found and gives
// null.
const double* QorNepEdge::GetDetail(int iIndex, int iLevel) const {
  return QorNepMultiRes::GetDetail(this, iLevel, iIndex);
}
int QorNepEdge::SetDetail(int iIndex, int iLevel, const double* iVector) {
  if (!ValidLevel(iLevel)) return kBadLevel;
  if (!EdgeIndexOk(iIndex, iLevel)) return kBadIndex;
  return QorNepMultiRes::WriteDetail(this, iLevel, iIndex, iVector, false);
}
int QorNepEdge::AddDetail(int iIndex, int iLevel, const double* iVector) {
  if (!ValidLevel(iLevel)) return kBadLevel;
  if (!EdgeIndexOk(iIndex, iLevel)) return kBadIndex;
  return QorNepMultiRes::WriteDetail(this, iLevel, iIndex, iVector, true);
}
int QorNepEdge::RemoveDetail(int iIndex, int iLevel) { return QorNepMultiRes::RemoveDetail(this, iLevel, iIndex); }
int QorNepEdge::RemoveLOD(int iLevel) { return QorNepMultiRes::RemoveLevelDetails(this, iLevel); }
QorNepLevelDetails* QorNepEdge::GetDetailsOfLevel(int iLevel) const { return QorNepMultiRes::DetailLevel(this, iLevel); }
unsigned char QorNepEdge::HasDetails() const { return QorNepMultiRes::FinestDetailLevel(this) > 0 ? 1 : 0; }
int QorNepEdge::GetFinestLOD() const { return QorNepMultiRes::FinestDetailLevel(this); }
int QorNepEdge::GetLocalFrame(int iIndex, int iLevel, QorNepLocalFrame& oFrame) const {
  if (!ValidLevel(iLevel) || !QorNepCellAccess::MeshOf(this)) return kBadLevel;
  // The ends are accepted here, unlike in SetDetail, but the frame is that of the edge, not of the
  // end vertex.
  if (iIndex < 0 || iIndex > (1 << iLevel)) return kBadIndex;
  QorNepMultiRes::LocalFrameOf(this, oFrame);
  return 0;
}

const double* QorNepFace::GetDetail(int iU, int iV, int iLevel, int iDaughter) const {
  const DetailTarget target = ResolveFaceAddress(this, iU, iV, iLevel, iDaughter);
  return target._Cell ? QorNepMultiRes::GetDetail(target._Cell, iLevel, target._Slot) : nullptr;
}
// On the border this writes to the edge or vertex, so the change also reaches the other faces
// around it.
int QorNepFace::SetDetail(int iU, int iV, int iLevel, const double* iVector, int iDaughter) {
  if (!ValidLevel(iLevel)) return kBadLevel;
  const DetailTarget target = ResolveFaceAddress(this, iU, iV, iLevel, iDaughter);
  if (!target._Cell) return kBadIndex;
  return QorNepMultiRes::WriteDetail(target._Cell, iLevel, target._Slot, iVector, false);
}
int QorNepFace::AddDetail(int iU, int iV, int iLevel, const double* iVector, int iDaughter) {
  if (!ValidLevel(iLevel)) return kBadLevel;
  const DetailTarget target = ResolveFaceAddress(this, iU, iV, iLevel, iDaughter);
  if (!target._Cell) return kBadIndex;
  return QorNepMultiRes::WriteDetail(target._Cell, iLevel, target._Slot, iVector, true);
}
int QorNepFace::RemoveDetail(int iU, int iV, int iLevel, int iDaughter) {
  const DetailTarget target = ResolveFaceAddress(this, iU, iV, iLevel, iDaughter);
  if (!target._Cell) return kBadIndex;
  return QorNepMultiRes::RemoveDetail(target._Cell, iLevel, target._Slot);
}
// Clears the details of the face interior; those on its edges and corners belong to other cells
// and remain.
int QorNepFace::RemoveLOD(int iLevel) { return QorNepMultiRes::RemoveLevelDetails(this, iLevel); }
QorNepLevelDetails* QorNepFace::GetDetailsOfLevel(int iLevel) const { return QorNepMultiRes::DetailLevel(this, iLevel); }
unsigned char QorNepFace::HasDetails() const { return QorNepMultiRes::FinestDetailLevel(this) > 0 ? 1 : 0; }
int QorNepFace::GetFinestLOD() const { return QorNepMultiRes::FinestDetailLevel(this); }
int QorNepFace::GetLocalFrame(int iU, int iV, int iLevel, int iDaughter, QorNepLocalFrame& oFrame) const {
  if (!ValidLevel(iLevel) || !QorNepCellAccess::MeshOf(this)) return kBadLevel;
  // The frame must come from the cell that owns the point, as that is the one AddDetailsOfLevel
  // uses when it applies the detail.
  const DetailTarget target = ResolveFaceAddress(this, iU, iV, iLevel, iDaughter);
  if (!target._Cell) return kBadIndex;
  QorNepMultiRes::LocalFrameOf(target._Cell, oFrame);
  return 0;
}
