#ifndef QORTAVEDGESPATHOPERATOR_H
#define QORTAVEDGESPATHOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepEdge;
class QorNepVertex;

// A path of edges from a start vertex to an end vertex with the fewest
// edges, found breadth first through the edges a filter accepts. The mesh is
// only read and is not reference counted.
//
// The first step from the start takes the sharp inner edges of the start
// (two faces, sharpness at least 1, smoothing flag 0) whatever the filter
// says; the later steps take the edges the filter accepts. The path is read
// back through edges without the smoothing flag only.
class QORTAVOPERATORS_API QorTavEdgesPathOperator {
public:
  // A test on one edge crossed from one vertex: true when the search may
  // cross it. A plain function with a context pointer, copied by value; any
  // callable can be wrapped with Of, which keeps its address (the callable
  // must outlive the Run it is given to). A default-made filter is empty.
  class Filter {
  public:
    using Function = bool (*)(const void* iContext, const QorNepVertex* iFrom, const QorNepEdge* iEdge);
    Filter() = default;
    explicit Filter(Function iFunction, const void* iContext = nullptr) : _Function(iFunction), _Context(iContext) {}
    template <class Callable>
    static Filter Of(const Callable& iCallable) {
      return Filter(
          [](const void* iContext, const QorNepVertex* iFrom, const QorNepEdge* iEdge) {
            return static_cast<bool>((*static_cast<const Callable*>(iContext))(iFrom, iEdge));
          },
          &iCallable);
    }
    bool IsEmpty() const { return _Function == nullptr; }
    bool operator()(const QorNepVertex* iFrom, const QorNepEdge* iEdge) const {
      return _Function(_Context, iFrom, iEdge);
    }

  private:
    Function _Function = nullptr;
    const void* _Context = nullptr;
  };

  QorTavEdgesPathOperator(const QorNepMesh* iMesh, const QorNepVertex* iStart, const QorNepVertex* iEnd);
  virtual ~QorTavEdgesPathOperator();

  // Empties both paths, then searches. 0 with the paths, empty when start
  // and end are the same vertex. A stored failure is returned at once.
  // Stored: 54 without a start vertex, for an edge without its other end or
  // a missing table entry; 5 without an end vertex; 51 without a mesh; 17
  // for a start or end of another mesh or removed from it; 1 for an empty
  // filter; 61 for a vertex without an edge list; 49 when the end cannot be
  // reached (traced "@@@@ Pb dans les indices min et max") or when a path
  // edge carries the smoothing flag ("@@@@ Erreur l'edge n'est pas sharp");
  // 53 when a path edge cannot be found again; 50 for a broken chain of
  // predecessors or when memory runs short; 49 as well when the filter
  // throws.
  virtual QorNepDiag Run(Filter iFilter);

  // The result, from start to end: n edges and n + 1 vertices.
  const QorListPtrQorNepEdge& GetEdgesPath() const { return _EdgesPath; }
  const QorListPtrQorNepVertex& GetVerticesPath() const { return _VerticesPath; }

private:
  QorNepDiag Search(const Filter& iFilter);

  QorNepDiag _Diag;
  const QorNepMesh* _Mesh;
  const QorNepVertex* _StartVertex;
  const QorNepVertex* _EndVertex;
  QorListPtrQorNepEdge _EdgesPath;
  QorListPtrQorNepVertex _VerticesPath;
};

#endif
