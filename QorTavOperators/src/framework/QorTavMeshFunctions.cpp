#include "QorTavMeshFunctions.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepVertex.h"
#include "QorTavSubdivisionMeshOperator.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// A zero-initialised working array that frees itself; IsValid tells whether
// its memory could be had.
template <class T>
class ScratchArray {
public:
  explicit ScratchArray(int iSize = 0)
      : _Data(iSize > 0 ? new (std::nothrow) T[static_cast<std::size_t>(iSize)]() : nullptr), _Size(iSize) {}
  ~ScratchArray() { delete[] _Data; }
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;

  // A new zeroed array of that size in place of the old one.
  bool Reset(int iSize) {
    delete[] _Data;
    _Data = iSize > 0 ? new (std::nothrow) T[static_cast<std::size_t>(iSize)]() : nullptr;
    _Size = iSize;
    return IsValid();
  }
  bool IsValid() const { return _Size <= 0 || _Data; }
  T& operator[](int iIndex) { return _Data[iIndex]; }
  const T& operator[](int iIndex) const { return _Data[iIndex]; }

private:
  T* _Data;
  int _Size;
};

// The pointer hash tables associate pointers: small integers travel as such.
void* AsAssoc(int iValue) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(iValue)); }
int AsInt(void* iAssoc) { return static_cast<int>(reinterpret_cast<std::intptr_t>(iAssoc)); }

bool IsSemiSharp(short iSharpness) { return iSharpness >= 1 && iSharpness <= 998; }

// The vertex table of a list of edges: entry 2k is the own start vertex of
// list edge k + 1 and entry 2k + 1 its own end vertex, so entry e belongs to
// edge e / 2 and e ^ 1 is the other end of the same edge. Vertices are
// replaced by dense numbers 0 .. oNbVertices - 1 so that the walks over the
// table index plain arrays instead of searching it.
QorNepDiag NumberVertices(const QorListPtrQorNepEdge& iEdges, ScratchArray<int>& oEntries, int& oNbVertices) {
  oNbVertices = 0;
  if (!oEntries.IsValid()) return QorNepDiag::NullObject;
  const int n = iEdges.Size();
  QorNepHashTableWithAssoc numbers(2 * n);
  for (int k = 0; k < n; ++k) {
    const QorNepEdge* edge = iEdges[k + 1];
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* ends[2] = {edge->GetStartVertex(), edge->GetEndVertex()};
    for (int side = 0; side < 2; ++side) {
      if (!ends[side]) return QorNepDiag::NullVertex;
      void* number = nullptr;
      if (numbers.GetAssoc(ends[side], number)) {
        oEntries[2 * k + side] = AsInt(number);
      } else {
        if (numbers.Insert(ends[side], AsAssoc(oNbVertices)) < 0) return QorNepDiag::NullObject;
        oEntries[2 * k + side] = oNbVertices++;
      }
    }
  }
  return QorNepDiag::Success;
}

QorNepVertex* VertexOfEntry(const QorListPtrQorNepEdge& iEdges, int iEntry) {
  const QorNepEdge* edge = iEdges[iEntry / 2 + 1];
  return iEntry % 2 ? edge->GetEndVertex() : edge->GetStartVertex();
}

// Breadth-first walks over the edges of a list through their shared
// vertices. Each walk starts from a seed edge not yet taken and takes every
// edge connected to it: for each edge taken, in the order taken, the edges
// not yet taken that share its own start vertex, then those that share its
// own end vertex, each group in list order. A vertex whose edges have been
// taken once has none left to give, so each vertex row is walked at most
// once and all the walks together stay linear in the list.
class EdgeWalker {
public:
  // 53 for a null edge, 54 for an edge without both vertices, 50 out of
  // memory.
  QorNepDiag Prepare(const QorListPtrQorNepEdge& iEdges) {
    const int n = iEdges.Size();
    if (!_Entries.Reset(2 * n)) return QorNepDiag::NullObject;
    int nbVertices = 0;
    const QorNepDiag diag = NumberVertices(iEdges, _Entries, nbVertices);
    if (diag != QorNepDiag::Success) return diag;
    // The edges around each vertex as compressed rows: the list positions
    // of the edges of vertex v are _Incident[_RowStart[v] .. _RowStart[v +
    // 1] - 1], in list order because the table is filled in list order.
    ScratchArray<int> fill(nbVertices);
    if (!fill.IsValid() || !_RowStart.Reset(nbVertices + 1) || !_Incident.Reset(2 * n) || !_Taken.Reset(n) ||
        !_VertexDone.Reset(nbVertices) || !_Order.Reset(n))
      return QorNepDiag::NullObject;
    _NbTaken = 0;
    for (int e = 0; e < 2 * n; ++e) ++_RowStart[_Entries[e] + 1];
    for (int v = 0; v < nbVertices; ++v) {
      _RowStart[v + 1] += _RowStart[v];
      fill[v] = _RowStart[v];
    }
    for (int e = 0; e < 2 * n; ++e) _Incident[fill[_Entries[e]]++] = e / 2;
    return QorNepDiag::Success;
  }

  bool IsTaken(int iEdge) const { return _Taken[iEdge] != 0; }
  // The edges taken so far, as 0-based list positions in the order taken.
  int NbTaken() const { return _NbTaken; }
  int Taken(int iIndex) const { return _Order[iIndex]; }

  // Takes the set grown from iSeed (which must not be taken yet).
  void Walk(int iSeed) {
    const int first = _NbTaken;
    _Order[_NbTaken++] = iSeed;
    _Taken[iSeed] = 1;
    for (int i = first; i < _NbTaken; ++i) {
      const int k = _Order[i];
      for (int side = 0; side < 2; ++side) {
        const int v = _Entries[2 * k + side];
        if (_VertexDone[v]) continue;
        _VertexDone[v] = 1;
        for (int j = _RowStart[v]; j < _RowStart[v + 1]; ++j) {
          const int other = _Incident[j];
          if (_Taken[other]) continue;
          _Taken[other] = 1;
          _Order[_NbTaken++] = other;
        }
      }
    }
  }

private:
  ScratchArray<int> _Entries;
  ScratchArray<int> _RowStart;
  ScratchArray<int> _Incident;
  ScratchArray<char> _Taken;
  ScratchArray<char> _VertexDone;
  ScratchArray<int> _Order;
  int _NbTaken = 0;
};

QorNepDiag ConnectEdgesImpl(QorListPtrQorNepEdge& ioEdges, QorListPtrQorNepEdge& oEdges) {
  oEdges.RemoveAll();
  const int n = ioEdges.Size();
  if (n == 0) return QorNepDiag::Failed;
  EdgeWalker walker;
  const QorNepDiag diag = walker.Prepare(ioEdges);
  if (diag != QorNepDiag::Success) return diag;

  // Taking an edge only marks it; the input list is compacted once at the
  // end.
  walker.Walk(0);
  oEdges.Reserve(walker.NbTaken());
  for (int i = 0; i < walker.NbTaken(); ++i) oEdges.Append(ioEdges[walker.Taken(i) + 1]);
  int kept = 0;
  for (int k = 1; k <= n; ++k)
    if (!walker.IsTaken(k - 1)) ioEdges[++kept] = ioEdges[k];
  // Removing from the end shifts nothing.
  while (ioEdges.Size() > kept) ioEdges.RemovePosition(ioEdges.Size());
  return QorNepDiag::Success;
}

QorNepDiag SplitConnectedEdgesImpl(const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oEdges,
                                   QorRawCollint& oSetStarts) {
  const int n = iEdges.Size();
  if (n == 0) return QorNepDiag::Failed;
  EdgeWalker walker;
  const QorNepDiag diag = walker.Prepare(iEdges);
  if (diag != QorNepDiag::Success) return diag;
  // The edges left after a set are those of the list not yet taken, in list
  // order: the next seed is the first of them, as for ConnectEdges on what
  // it left.
  for (int seed = 0; seed < n; ++seed) {
    if (walker.IsTaken(seed)) continue;
    if (!oSetStarts.Append(walker.NbTaken() + 1)) return QorNepDiag::NullObject;
    walker.Walk(seed);
  }
  oEdges.Reserve(n);
  for (int i = 0; i < n; ++i) oEdges.Append(iEdges[walker.Taken(i) + 1]);
  return QorNepDiag::Success;
}

QorNepDiag OrdonneEdgesImpl(const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oEdges, int& oClosed,
                            double iTolerance) {
  const int n = iEdges.Size();
  if (n == 0) return QorNepDiag::Success;
  ScratchArray<int> entries(2 * n);
  int nbVertices = 0;
  QorNepDiag diag = NumberVertices(iEdges, entries, nbVertices);
  if (diag != QorNepDiag::Success) return diag;

  // An edge given twice would let the walk below run along it back and
  // forth and report a loop.
  {
    QorNepHashTable seen(n);
    for (int k = 1; k <= n; ++k) {
      const int inserted = seen.Insert(iEdges[k]);
      if (inserted < 0) return QorNepDiag::NullObject;
      if (inserted == 0) return QorNepDiag::Failed;
    }
  }

  // On one chain every vertex has one or two table entries.
  ScratchArray<int> firstEntry(nbVertices);
  ScratchArray<int> secondEntry(nbVertices);
  ScratchArray<char> used(n);
  if (!firstEntry.IsValid() || !secondEntry.IsValid() || !used.IsValid()) return QorNepDiag::NullObject;
  for (int v = 0; v < nbVertices; ++v) firstEntry[v] = secondEntry[v] = -1;
  for (int e = 0; e < 2 * n; ++e) {
    const int v = entries[e];
    if (firstEntry[v] < 0)
      firstEntry[v] = e;
    else if (secondEntry[v] < 0)
      secondEntry[v] = e;
    else
      return QorNepDiag::Failed;
  }

  int startEntry = -1, finishEntry = -1;
  for (int e = 0; e < 2 * n; ++e) {
    if (secondEntry[entries[e]] >= 0) continue;
    if (startEntry < 0)
      startEntry = e;
    else if (finishEntry < 0)
      finishEntry = e;
    else
      return QorNepDiag::Failed;
  }
  if (startEntry < 0) startEntry = finishEntry = 0;
  if (finishEntry < 0) return QorNepDiag::Failed;
  const int start = entries[startEntry];
  const int finish = entries[finishEntry];

  // n steps, one edge each; an edge met a second time means the walk went
  // round a loop that does not hold every edge.
  int entry = startEntry;
  int reached = -1;
  for (int step = 1; step <= n; ++step) {
    const int k = entry / 2;
    if (used[k]) return QorNepDiag::Failed;
    used[k] = 1;
    oEdges.Append(iEdges[k + 1]);
    const int across = entry ^ 1;
    const int v = entries[across];
    if (step == n) {
      reached = v;
      break;
    }
    const int next = firstEntry[v] == across ? secondEntry[v] : firstEntry[v];
    if (next < 0) return QorNepDiag::Failed;
    entry = next;
  }
  if (reached != finish) return QorNepDiag::Failed;

  if (start == finish) {
    oClosed = 1;
  } else {
    double a[3], b[3];
    VertexOfEntry(iEdges, startEntry)->CopyCoordinates(a);
    VertexOfEntry(iEdges, finishEntry)->CopyCoordinates(b);
    if (QorMathPoint(a).DistanceTo(QorMathPoint(b)) < iTolerance) oClosed = 2;
  }
  return QorNepDiag::Success;
}

// The weight rule at one end vertex of an edge whose sharpness has just been
// set; iOldSharpness is what the edge read before, iNewSharpness what it now
// stores.
void UpdateVertexWeight(QorNepVertex* iVertex, short iOldSharpness, short iNewSharpness, int iWeight) {
  if (!iVertex) return;
  int n = 0;
  short m = 0;
  if (const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges()) {
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge) continue;
      const short sharpness = edge->GetSharpness();
      if (!IsSemiSharp(sharpness)) continue;
      ++n;
      if (sharpness > m) m = sharpness;
    }
  }
  if (n >= 3 && m == iNewSharpness)
    iVertex->SetWeight(m * 0.01);
  else if (n == 3 && (iOldSharpness == 0 || iOldSharpness == 999))
    iVertex->SetWeight(m * 0.01);
  else if (n == 2 && iOldSharpness > 0 && iWeight == 0)
    iVertex->SetWeight(0.0);
}

}  // namespace

QorMathPoint CenterFace(QorNepFace* iFace) {
  if (!iFace) return QorMathPoint();
  const int n = iFace->GetNbEdges();
  if (n < 3) return QorMathPoint();
  double sum[3] = {0.0, 0.0, 0.0};
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    const QorNepVertex* corner = edge ? edge->GetStartVertex(iFace) : nullptr;
    if (!corner) continue;
    double x = 0.0, y = 0.0, z = 0.0;
    corner->GetCoordinatesXYZ(&x, &y, &z);
    sum[0] += x;
    sum[1] += y;
    sum[2] += z;
  }
  return QorMathPoint(sum[0] / n, sum[1] / n, sum[2] / n);
}

QorMathVector NormalFace(QorNepFace* iFace) {
  if (!iFace) return QorMathVector();
  const int n = iFace->GetNbEdges();
  if (n < 3) return QorMathVector();
  for (int k = 1; k <= n; ++k)
    if (!iFace->GetEdge(k)) return QorMathVector();
  // Corner k (1-based, cyclic); a missing one is the origin.
  auto corner = [iFace, n](int iK) {
    const QorNepVertex* vertex = iFace->GetEdge((iK - 1) % n + 1)->GetStartVertex(iFace);
    if (!vertex) return QorMathPoint();
    double xyz[3];
    vertex->CopyCoordinates(xyz);
    return QorMathPoint(xyz);
  };
  QorMathVector sum;
  QorMathPoint p0 = corner(1), p1 = corner(2);
  for (int k = 1; k <= n; ++k) {
    const QorMathPoint p2 = corner(k + 2);
    const QorMathVector u = p1 - p0;
    const QorMathVector w = p2 - p1;
    // Normalize leaves a zero vector as it is: collinear corners add nothing.
    QorMathVector c = w.Cross(u);
    c.Normalize();
    sum += c;
    p0 = p1;
    p1 = p2;
  }
  sum.Normalize();
  return sum;
}

double GetLenghtEdge(QorNepEdge* iEdge) {
  if (!iEdge) return 0.0;
  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return 0.0;
  double a[3], b[3];
  start->CopyCoordinates(a);
  end->CopyCoordinates(b);
  return QorMathPoint(a).DistanceTo(QorMathPoint(b));
}

QorNepDiag ConnectEdges(QorListPtrQorNepEdge& ioEdges, QorListPtrQorNepEdge& oEdges) {
  // The kernel's lists grow through the standard library; its allocation
  // failure is the one exception that could reach this point.
  try {
    return ConnectEdgesImpl(ioEdges, oEdges);
  } catch (...) {
    return QorNepDiag::NullObject;
  }
}

QorNepDiag SplitConnectedEdges(const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oEdges,
                               QorRawCollint& oSetStarts) {
  oEdges.RemoveAll();
  oSetStarts.RemoveAll();
  QorNepDiag diag;
  try {
    diag = SplitConnectedEdgesImpl(iEdges, oEdges, oSetStarts);
  } catch (...) {
    diag = QorNepDiag::NullObject;
  }
  if (diag != QorNepDiag::Success) {
    oEdges.RemoveAll();
    oSetStarts.RemoveAll();
  }
  return diag;
}

QorNepDiag OrdonneEdges(QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oEdges, int& oClosed,
                        double iTolerance) {
  oClosed = 0;
  oEdges.RemoveAll();
  QorNepDiag diag;
  try {
    diag = OrdonneEdgesImpl(iEdges, oEdges, oClosed, iTolerance);
  } catch (...) {
    diag = QorNepDiag::NullObject;
  }
  if (diag != QorNepDiag::Success) {
    oEdges.RemoveAll();
    oClosed = 0;
  }
  return diag;
}

QorNepDiag SetEdgeWeight(QorNepEdge* iEdge, int iWeight, int iUpdateVertices) {
  if (!iEdge) return QorNepDiag::NullObject;
  const short oldSharpness = iEdge->GetSharpness();
  // |iWeight| in unsigned arithmetic, which is defined for INT_MIN too.
  const unsigned int magnitude =
      iWeight < 0 ? 0u - static_cast<unsigned int>(iWeight) : static_cast<unsigned int>(iWeight);
  const short sharpness = static_cast<short>(static_cast<unsigned short>(magnitude & 0xFFFFu));
  iEdge->SetSharpness(sharpness);
  iEdge->SetSmoothing(iWeight >= 0 ? 1 : 0);
  if (iUpdateVertices) {
    UpdateVertexWeight(iEdge->GetStartVertex(), oldSharpness, sharpness, iWeight);
    UpdateVertexWeight(iEdge->GetEndVertex(), oldSharpness, sharpness, iWeight);
  }
  return QorNepDiag::Success;
}

QorNepDiag InheritWeight(QorNepEdge* iSource, QorListPtrQorNepEdge& iEdges, int iUpdateVertices) {
  if (!iSource) return QorNepDiag::NullObject;
  const short sharpness = iSource->GetSharpness();
  if (!IsSemiSharp(sharpness)) return QorNepDiag::Success;
  const int weight = iSource->GetSmoothing() ? sharpness : -sharpness;
  for (int i = 1; i <= iEdges.Size(); ++i)
    if (QorNepEdge* edge = iEdges[i]) SetEdgeWeight(edge, weight, iUpdateVertices);
  return QorNepDiag::Success;
}

QorNepDiag InheritWeight(QorNepVertex* iSource, QorListPtrQorNepEdge& iEdges, int iUpdateVertices) {
  if (!iSource) return QorNepDiag::NullObject;
  if (iEdges.Size() == 0) return QorNepDiag::Success;
  short m = 0;
  bool allSmooth = true;
  if (const QorListPtrQorNepEdge* edges = iSource->GetOrderedEdges()) {
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge || !IsSemiSharp(edge->GetSharpness())) continue;
      if (edge->GetSharpness() > m) m = edge->GetSharpness();
      if (!edge->GetSmoothing()) allSmooth = false;
    }
  }
  if (m <= 0) return QorNepDiag::Success;
  const int weight = allSmooth ? m : -m;
  for (int i = 1; i <= iEdges.Size(); ++i)
    if (QorNepEdge* edge = iEdges[i]) SetEdgeWeight(edge, weight, iUpdateVertices);
  return QorNepDiag::Success;
}

QorNepDiag FindOrCreateEdge(QorTavSubdivisionMeshOperator* iOperator, QorNepVertex* iA, QorNepVertex* iB,
                            QorNepEdge*& oEdge) {
  oEdge = nullptr;
  if (!iA || !iB) return QorNepDiag::NullInputVertex;
  if (iA == iB) return QorNepDiag::SameCellTwice;
  // Most calls join a vertex just made. The own edge list of the vertex with
  // fewer edges tells, without the turning order, whether any edge joins
  // the two; only then is the turning order read, for its first such edge.
  const QorNepVertex* fewer = iA->GetNbEdges() <= iB->GetNbEdges() ? iA : iB;
  const QorNepVertex* other = fewer == iA ? iB : iA;
  bool anyJoins = false;
  if (const QorListPtrQorNepEdge* own = fewer->GetEdges())
    for (int i = 1; i <= own->Size() && !anyJoins; ++i) {
      const QorNepEdge* edge = (*own)[i];
      anyJoins = edge && edge->GetOtherVertex(fewer) == other;
    }
  if (anyJoins) {
    const QorListPtrQorNepEdge* edgesOfA = iA->GetOrderedEdges();
    const QorListPtrQorNepEdge* edgesOfB = iB->GetOrderedEdges();
    if (!edgesOfA || !edgesOfB) return QorNepDiag::NullList;
    // An edge of a's list lies in b's list exactly when its other end is b.
    bool joined = false;
    for (int i = 1; i <= edgesOfA->Size(); ++i) {
      QorNepEdge* edge = (*edgesOfA)[i];
      if (!edge || edge->GetOtherVertex(iA) != iB) continue;
      joined = true;
      // Two vertices may be joined by several edges: a free one among them
      // is the answer even when an earlier one is an inner edge.
      if (!edge->GetSecondFace()) {
        oEdge = edge;
        return QorNepDiag::Success;
      }
    }
    if (joined) return QorNepDiag::EdgeNotFree;
  }

  if (!iOperator) return QorNepDiag::OperatorMissing;
  const QorNepDiag diag = iOperator->CreateEdge(iA, iB, oEdge);
  if (oEdge) return QorNepDiag::Success;
  return diag != QorNepDiag::Success ? diag : QorNepDiag::NullEdge;
}
