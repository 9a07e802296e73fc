#ifndef QORTAVCHAINEDGESOPERATOR_H
#define QORTAVCHAINEDGESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepVertex;

// Groups a set of edges into chains: sequences of edges joined end to end.
// A chain does not grow through a stop vertex given by the caller and is
// closed when its two ends meet. The mesh is only read: the query keeps
// what it knows of each vertex in tables of its own.
//
// How chains grow. Input edge 1 starts the first chain, whose ends are the
// edge's start and end vertex. The input edges are then scanned in input
// order, over and over: an unused edge that touches an end which is not a
// stop vertex joins the chain there (its start end is tried before its end
// end, the chain's start before its end), until a whole scan adds nothing.
// The first unused edge in input order then starts the next chain.
//
// Calling order: SetEdges, optionally SetStopVertices, Run, then the
// getters. Every getter first clears its outputs (lists are only appended
// to), then answers 77 when no edge was ever given and 76 before a
// successful Run; those codes are stored as well. The caller owns the object.
class QORTAVOPERATORS_API QorTavChainEdgesOperator {
public:
  virtual ~QorTavChainEdgesOperator() = default;

  // Builds the chains; the chains of an earlier Run are dropped first.
  // 77 without edges; 16 when the list of edges is empty; 4 for a null edge
  // or one removed from its mesh; 54 for an edge missing a vertex; 17 when
  // the edges or the stop vertices are not all of one mesh; 50 when memory
  // runs short. Failures are stored.
  virtual QorNepDiag Run() = 0;
  // The stored diagnostic.
  virtual QorNepDiag GetDiag() const = 0;
  // Adds the edges to those given before (duplicates dropped) and gives
  // their number; the chains built so far are dropped. 1 for a null list,
  // 16 for an empty one, 50 when memory runs short (stored).
  virtual QorNepDiag SetEdges(const QorListPtrQorNepEdge* iEdges, int& oNbEdges) = 0;
  // Replaces the stop vertices (nulls and duplicates dropped). 1 for a null
  // list, 50 when memory runs short (stored).
  virtual QorNepDiag SetStopVertices(const QorListPtrQorNepVertex* iVertices) = 0;
  // The number of chains.
  virtual QorNepDiag GetNbChains(int& oNbChains) = 0;
  // Appends the edges of chain iIndex (1-based), in chain order, and gives
  // their number and whether the chain is closed. 11 for an index outside
  // 1..GetNbChains, 50 when memory runs short. The cursor moves to iIndex.
  virtual QorNepDiag GetChain(int iIndex, QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed) = 0;
  // The same without the edges.
  virtual QorNepDiag GetChainInfo(int iIndex, int& oNbEdges, unsigned char& oClosed) = 0;
  // The two ends of an open chain, which runs from oStart to oEnd; null for
  // a closed chain. 11 for an index outside the range.
  virtual QorNepDiag GetChainExtremities(int iIndex, QorNepVertex*& oStart, QorNepVertex*& oEnd) = 0;
  // Chain 1, the chain after the cursor (chain 1 before any chain was
  // handed out) and the last chain, with their edges, count, closed flag and
  // ends; the cursor moves to the chain handed out. 61 when there is no such chain (50 for GetLastChain), 50 when
  // memory runs short.
  virtual QorNepDiag GetFirstChain(QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed,
                                   QorNepVertex*& oStart, QorNepVertex*& oEnd) = 0;
  virtual QorNepDiag GetNextChain(QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed,
                                  QorNepVertex*& oStart, QorNepVertex*& oEnd) = 0;
  virtual QorNepDiag GetLastChain(QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed,
                                  QorNepVertex*& oStart, QorNepVertex*& oEnd) = 0;

protected:
  QorTavChainEdgesOperator() = default;
  QorTavChainEdgesOperator(const QorTavChainEdgesOperator&) = default;
  QorTavChainEdgesOperator& operator=(const QorTavChainEdgesOperator&) = default;
};

// A query without edges; null when memory runs short.
QORTAVOPERATORS_API QorTavChainEdgesOperator* QorTavCreateChainEdgesOperator();

#endif
