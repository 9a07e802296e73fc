#ifndef QORTAVLOOPORIENTATION_H
#define QORTAVLOOPORIENTATION_H

// How a new face must run round a loop of edges so that the mesh keeps one
// orientation: opposite to every face already on the loop's edges.

#include "QorNepDiag.h"

#include <vector>

class QorNepEdge;
class QorNepVertex;

namespace QorTavLoopOrientation {

// The corners of a loop given as a closed chain of edges: corner k is where
// edge k starts and edge k runs to corner k + 1 (the last edge back to
// corner 0), walking from the vertex that the first and the last edge
// share. False (oCorners unspecified) when an edge is null or the edges are
// not one simple closed chain.
bool LoopCorners(const std::vector<QorNepEdge*>& iEdges, std::vector<QorNepVertex*>& oCorners);

// Whether a face on the loop (corners from LoopCorners; a null edge is one
// still to be made) must run it the other way: oReverse is set when the
// loop as given runs every edge that already has a face the same way as
// that face. 36 for an edge with two faces; 18 for a loop that runs some of
// them each way, on which no face keeps the orientation.
QorNepDiag OrientAgainstFaces(const std::vector<QorNepVertex*>& iCorners, const std::vector<QorNepEdge*>& iEdges,
                              bool& oReverse);

}  // namespace QorTavLoopOrientation

#endif
