/*
 * Chooses what the random actions work on: groups of faces, border and inner edge chains, planes,
 * lengths, ratios and file names. Random choices come from the context's generator, so the order
 * and number of draws decide what a seed replays. The border walks share NextBorderEdge, which
 * gives up where the border branches, and EdgeLoop walks across the mesh through StraightAcross.
 * The Spoil functions may then slip one bad pointer into a finished list and say which kind, so
 * that the caller knows a refusal is due.
 */
#include "SoakSelections.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorTavMeshFunctions.h"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <limits>
#include <unordered_set>

namespace soak {

// The region is both the result and the queue: k walks it while neighbours are added at its end. A
// neighbour that loses the draw is not marked as taken, so another face of the region can still
// bring it in. The result is empty only for a mesh without faces or iMax below 1.
std::vector<QorNepFace*> FaceRegion(Context& ioContext, int iMax) {
  std::vector<QorNepFace*> faces = ioContext.Faces();
  std::vector<QorNepFace*> region;
  if (faces.empty() || iMax < 1) return region;
  std::unordered_set<const QorNepFace*> taken;
  region.push_back(ioContext.R().Pick(faces));
  taken.insert(region.front());
  // Breadth first, each side taken with some chance, so that regions come
  // in every shape: strips, blobs, faces meeting at a corner only.
  for (std::size_t k = 0; k < region.size() && static_cast<int>(region.size()) < iMax; ++k) {
    QorNepFace* face = region[k];
    for (int side = 1; side <= face->GetNbEdges() && static_cast<int>(region.size()) < iMax; ++side) {
      QorNepFace* across = face->GetAdjacentFace(side);
      if (!across || taken.count(across) || !ioContext.R().Chance(0.6)) continue;
      taken.insert(across);
      region.push_back(across);
    }
  }
  return region;
}

// Picks are independent, so the same face can come up more than once. iMax must be at least 1.
std::vector<QorNepFace*> ScatteredFaces(Context& ioContext, int iMax) {
  std::vector<QorNepFace*> faces = ioContext.Faces();
  std::vector<QorNepFace*> picked;
  if (faces.empty()) return picked;
  const int count = ioContext.R().Int(1, iMax);
  for (int k = 0; k < count; ++k) picked.push_back(ioContext.R().Pick(faces));
  return picked;
}

std::vector<QorNepEdge*> BorderEdges(Context& ioContext) {
  std::vector<QorNepEdge*> border;
  for (QorNepEdge* edge : ioContext.Edges())
    if (edge->GetFirstFace() && !edge->GetSecondFace()) border.push_back(edge);
  return border;
}

// Leaves iEdge by the end that is not iFrom and looks there for one other edge with a first face
// and no second. None, or more than one, gives null, so callers never have to choose a branch.
QorNepEdge* NextBorderEdge(QorNepEdge* iEdge, QorNepVertex* iFrom) {
  QorNepVertex* far = iEdge->GetOtherVertex(iFrom);
  if (!far) return nullptr;
  QorListPtrQorNepEdge* around = far->GetEdges();
  QorNepEdge* next = nullptr;
  for (int k = 1; around && k <= around->Size(); ++k) {
    QorNepEdge* edge = (*around)[k];
    if (!edge || edge == iEdge || !edge->GetFirstFace() || edge->GetSecondFace()) continue;
    if (next) return nullptr;  // the border branches here
    next = edge;
  }
  return next;
}

QorNepEdge* StepAlongBorder(QorNepEdge* iEdge, int iSteps) {
  QorNepVertex* from = iEdge->GetStartVertex();
  QorNepEdge* at = iEdge;
  for (int k = 0; k < iSteps; ++k) {
    QorNepEdge* next = NextBorderEdge(at, from);
    if (!next) break;
    // The far end of the current edge becomes the near end of the next, so this must be worked out
    // before the edge itself moves on.
    from = at->GetOtherVertex(from);
    at = next;
  }
  return at;
}

std::vector<std::vector<QorNepEdge*>> BorderLoops(Context& ioContext) {
  std::vector<std::vector<QorNepEdge*>> loops;
  std::unordered_set<const QorNepEdge*> seen;
  for (QorNepEdge* edge : BorderEdges(ioContext)) {
    if (seen.count(edge)) continue;
    std::vector<QorNepEdge*> loop = BorderLoop(edge);
    // BorderLoop returns an empty list when the walk fails, so the starting edge has to be marked
    // on its own.
    seen.insert(edge);
    for (QorNepEdge* e : loop) seen.insert(e);
    if (!loop.empty()) loops.push_back(loop);
  }
  return loops;
}

std::vector<QorNepEdge*> BorderChain(Context& ioContext, int iMax, bool& oClosed, QorNepVertex*& oStart,
                                     QorNepVertex*& oEnd) {
  oClosed = false;
  oStart = oEnd = nullptr;
  std::vector<QorNepEdge*> border = BorderEdges(ioContext);
  std::vector<QorNepEdge*> chain;
  if (border.empty()) return chain;
  QorNepEdge* first = ioContext.R().Pick(border);
  chain.push_back(first);
  oStart = first->GetStartVertex();
  QorNepVertex* at = first->GetEndVertex();
  QorNepEdge* edge = first;
  while (static_cast<int>(chain.size()) < iMax) {
    QorNepEdge* next = NextBorderEdge(edge, edge->GetOtherVertex(at));
    if (!next) break;
    if (next == first) {
      oClosed = true;
      break;
    }
    chain.push_back(next);
    at = next->GetOtherVertex(at);
    edge = next;
  }
  // An open chain ends at the free vertex of its last edge; a closed one ends where it started.
  oEnd = oClosed ? oStart : at;
  return chain;
}

// Gives the whole loop or nothing: a walk that meets a branch or a dead end returns an empty list,
// not the part walked so far.
std::vector<QorNepEdge*> BorderLoop(QorNepEdge* iEdge) {
  std::vector<QorNepEdge*> loop;
  if (!iEdge || !iEdge->GetFirstFace() || iEdge->GetSecondFace()) return loop;
  loop.push_back(iEdge);
  QorNepVertex* at = iEdge->GetEndVertex();
  QorNepEdge* edge = iEdge;
  for (;;) {
    QorNepEdge* next = NextBorderEdge(edge, edge->GetOtherVertex(at));
    if (!next) return {};
    if (next == iEdge) return loop;
    loop.push_back(next);
    at = next->GetOtherVertex(at);
    edge = next;
    // Bounds a walk that never comes back to its first edge.
    if (loop.size() > 100000) return {};
  }
}

// Vertex k is where the walk enters edge k. For edges AB, BC, CA the result is A, B, C, and it
// stays so if the first edge is stored as BA, since B is shared with the second edge and A is
// taken instead. An edge that does not continue the chain gives an empty list.
std::vector<QorNepVertex*> LoopVertices(const std::vector<QorNepEdge*>& iLoop) {
  std::vector<QorNepVertex*> vertices;
  if (iLoop.size() < 2) return vertices;
  // Vertex 0 is the end of the first edge not shared with the second.
  QorNepEdge* first = iLoop[0];
  QorNepEdge* second = iLoop[1];
  QorNepVertex* at = first->GetStartVertex();
  if (at == second->GetStartVertex() || at == second->GetEndVertex()) at = first->GetEndVertex();
  for (QorNepEdge* edge : iLoop) {
    vertices.push_back(at);
    at = edge->GetOtherVertex(at);
    if (!at) return {};
  }
  return vertices;
}

namespace {

// Null faces are left out of the match; otherwise two border edges would seem to share the face
// that both lack.
bool SharesFace(const QorNepEdge* iA, const QorNepEdge* iB) {
  const QorNepFace* a1 = iA->GetFirstFace();
  const QorNepFace* a2 = iA->GetSecondFace();
  const QorNepFace* b1 = iB->GetFirstFace();
  const QorNepFace* b2 = iB->GetSecondFace();
  return (a1 && (a1 == b1 || a1 == b2)) || (a2 && (a2 == b1 || a2 == b2));
}

// The edge straight across iVertex from iEdge: at an inner vertex of four
// edges, the one sharing no face with iEdge; at a border vertex of three
// edges reached by its inner edge, nothing (the loop ends on the border).
QorNepEdge* StraightAcross(QorNepEdge* iEdge, QorNepVertex* iVertex) {
  QorListPtrQorNepEdge* around = iVertex->GetEdges();
  if (!around || around->Size() != 4) return nullptr;
  QorNepEdge* straight = nullptr;
  for (int k = 1; k <= around->Size(); ++k) {
    QorNepEdge* edge = (*around)[k];
    if (!edge || edge == iEdge || SharesFace(edge, iEdge)) continue;
    // Two candidates mean that the faces around the vertex do not form a plain four-way crossing,
    // so no edge counts as straight.
    if (straight) return nullptr;
    straight = edge;
  }
  return straight;
}

}  // namespace

std::vector<QorNepEdge*> EdgeLoop(QorNepEdge* iEdge, int iMax, bool& oClosed) {
  oClosed = false;
  std::vector<QorNepEdge*> forward{iEdge};
  std::unordered_set<const QorNepEdge*> seen{iEdge};
  QorNepVertex* at = iEdge->GetEndVertex();
  QorNepEdge* edge = iEdge;
  while (static_cast<int>(forward.size()) < iMax) {
    QorNepEdge* next = StraightAcross(edge, at);
    if (!next) break;
    // Must come before the test on seen, which already holds iEdge and would take a closed loop
    // for a chain that runs into itself.
    if (next == iEdge) {
      oClosed = true;
      return forward;
    }
    if (!seen.insert(next).second) break;
    forward.push_back(next);
    at = next->GetOtherVertex(at);
    edge = next;
  }
  // Not closed: walk the other way from the first edge and put that part in
  // front, so that the chain runs from one end to the other.
  std::vector<QorNepEdge*> backward;
  at = iEdge->GetStartVertex();
  edge = iEdge;
  // iMax covers both directions together, and the forward walk has had first use of it.
  while (static_cast<int>(forward.size() + backward.size()) < iMax) {
    QorNepEdge* next = StraightAcross(edge, at);
    if (!next || !seen.insert(next).second) break;
    backward.push_back(next);
    at = next->GetOtherVertex(at);
    edge = next;
  }
  // Backward edges were gathered going away from iEdge, so they are reversed: b1, b2 and then
  // iEdge, f1 become b2, b1, iEdge, f1.
  std::vector<QorNepEdge*> chain(backward.rbegin(), backward.rend());
  chain.insert(chain.end(), forward.begin(), forward.end());
  return chain;
}

std::vector<QorNepEdge*> InnerEdges(Context& ioContext) {
  std::vector<QorNepEdge*> inner;
  for (QorNepEdge* edge : ioContext.Edges())
    if (edge->GetFirstFace() && edge->GetSecondFace()) inner.push_back(edge);
  return inner;
}

QorNepEdge* OppositeEdge(QorNepFace* iQuad, QorNepEdge* iEdge) {
  if (!iQuad || iQuad->GetNbEdges() != 4) return nullptr;
  const int index = iEdge->GetIndexInFace(iQuad);
  if (index < 1 || index > 4) return nullptr;
  // Sides count from 1, so this maps 1 to 3, 2 to 4, 3 to 1 and 4 to 2.
  return iQuad->GetEdge((index + 1) % 4 + 1);
}

QorMathPlane RandomPlane(Context& ioContext) {
  Rng& r = ioContext.R();
  double centre[3];
  ioContext.Centre(centre);
  const double size = ioContext.Size();
  QorMathPoint origin(centre[0], centre[1], centre[2]);
  // A value of 3 keeps the centre as origin, as do 0 and 1 when the mesh has no vertices or faces
  // to pick from.
  const int where = r.Int(0, 3);
  if (where == 0) {
    std::vector<QorNepVertex*> vertices = ioContext.Vertices();
    if (!vertices.empty()) origin = QorMathPoint(r.Pick(vertices)->GetCoordinates());
  } else if (where == 1) {
    std::vector<QorNepFace*> faces = ioContext.Faces();
    if (!faces.empty()) origin = CenterFace(r.Pick(faces));
  } else if (where == 2) {
    origin = QorMathPoint(centre[0] + size * r.Real(-0.4, 0.4), centre[1] + size * r.Real(-0.4, 0.4),
                          centre[2] + size * r.Real(-0.4, 0.4));
  }
  QorMathVector normal(r.Real(-1, 1), r.Real(-1, 1), r.Real(-1, 1));
  if (r.Chance(0.4)) {
    const int axis = r.Int(0, 2);
    normal = QorMathVector(axis == 0, axis == 1, axis == 2);
  }
  // A vector shorter than 0.001 has no dependable direction to normalize, so the z axis stands in.
  if (normal.SquareNorm() < 1e-6) normal = QorMathVector(0, 0, 1);
  normal.Normalize();
  return QorMathPlane(origin, normal);
}

// About one draw in eight gives an extreme value, to try how operators answer zero, negative, huge
// or non-finite lengths. With iScale 10 the usual range is 0.5 to 8, and the odd values include -3
// and 50. The index range must follow the size of the table.
double RandomLength(Context& ioContext, double iScale) {
  Rng& r = ioContext.R();
  if (r.Chance(0.88)) return iScale * r.Real(0.05, 0.8);
  const double odd[] = {0.0, -0.3 * iScale, 5.0 * iScale, 1e-9, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e12, 1.5 * iScale};
  return odd[r.Int(0, 7)];
}

double RandomRatio(Context& ioContext) {
  Rng& r = ioContext.R();
  if (r.Chance(0.88)) return r.Real(0.05, 0.95);
  const double odd[] = {0.0, 1.0, -0.1, 1.1, std::numeric_limits<double>::quiet_NaN(), 1e-7, 1.0 - 1e-7};
  return odd[r.Int(0, 6)];
}

namespace {

// Adds at most one bad pointer, in about 6% of calls, and keeps the entries already there. If the
// kind drawn has no pointer to offer, the list stays as it was and oBad stays None, so oBad always
// tells what was really inserted.
template <class List, class T>
void Spoil(Context& ioContext, List& ioList, BadEntry& oBad, T* iForeign, T* iStale) {
  oBad = BadEntry::None;
  Rng& r = ioContext.R();
  if (!r.Chance(0.06)) return;
  const int kind = r.Int(0, 2);
  T* bad = nullptr;
  if (kind == 0) {
    oBad = BadEntry::Null;
  } else if (kind == 1 && iForeign) {
    oBad = BadEntry::Foreign;
    bad = iForeign;
  } else if (kind == 2 && iStale) {
    oBad = BadEntry::Removed;
    bad = iStale;
  } else {
    return;
  }
  // Positions count from 1, and Size() + 1 appends, so an empty list can be spoiled too.
  ioList.InsertAt(r.Int(1, ioList.Size() + 1), bad);
}

}  // namespace

void SpoilFaces(Context& ioContext, QorListPtrQorNepFace& ioFaces, BadEntry& oBad) {
  std::vector<QorNepFace*> foreign = qortest::Faces(ioContext.Foreign());
  // The foreign face is picked before Spoil decides whether to use it, so this draw is spent even
  // when the list is left alone.
  Spoil(ioContext, ioFaces, oBad, foreign.empty() ? nullptr : ioContext.R().Pick(foreign), ioContext.StaleFace());
}

void SpoilEdges(Context& ioContext, QorListPtrQorNepEdge& ioEdges, BadEntry& oBad) {
  std::vector<QorNepEdge*> foreign = qortest::Edges(ioContext.Foreign());
  Spoil(ioContext, ioEdges, oBad, foreign.empty() ? nullptr : ioContext.R().Pick(foreign), ioContext.StaleEdge());
}

void SpoilVertices(Context& ioContext, QorListPtrQorNepVertex& ioVertices, BadEntry& oBad) {
  std::vector<QorNepVertex*> foreign = qortest::Vertices(ioContext.Foreign());
  Spoil(ioContext, ioVertices, oBad, foreign.empty() ? nullptr : ioContext.R().Pick(foreign),
        ioContext.StaleVertex());
}

const std::vector<std::string>& CorpusFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names;
    if (DIR* dir = opendir(QORTAV_SOAK_CORPUS_DIR)) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zko") == 0) names.push_back(name);
      }
      closedir(dir);
    }
    // readdir promises no order; sorting keeps a seed's pick by index the same wherever the folder
    // holds the same files. A folder that cannot be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
  }();
  return files;
}

std::string CorpusPath(const std::string& iName) { return std::string(QORTAV_SOAK_CORPUS_DIR) + "/" + iName; }

// oRegion keeps the faces as chosen, while only oList may receive the bad entry. On false, when
// the mesh has no faces, oList and oBad are not touched.
bool SpoiledRegion(Context& ioContext, int iMax, std::vector<QorNepFace*>& oRegion, QorListPtrQorNepFace& oList,
                   BadEntry& oBad) {
  oRegion = FaceRegion(ioContext, ioContext.R().Int(1, iMax));
  if (oRegion.empty()) return false;
  oList = ToList<QorListPtrQorNepFace>(oRegion);
  SpoilFaces(ioContext, oList, oBad);
  return true;
}

// The leading space lets the text be appended directly, as in "a list holding a +foreign cell was
// accepted"; None adds nothing.
const char* BadName(BadEntry iBad) {
  switch (iBad) {
    case BadEntry::Null:
      return " +null";
    case BadEntry::Foreign:
      return " +foreign";
    case BadEntry::Removed:
      return " +removed";
    default:
      return "";
  }
}

}  // namespace soak
