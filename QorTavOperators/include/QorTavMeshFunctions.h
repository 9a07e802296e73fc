#ifndef QORTAVMESHFUNCTIONS_H
#define QORTAVMESHFUNCTIONS_H

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;
class QorTavSubdivisionMeshOperator;

// Geometry and topology helpers shared by the operators. They keep no state
// and work on kernel cells directly; only FindOrCreateEdge goes through an
// operator. Only AdvancedAddFaces writes a trace.
//
// The corners of a face are the start vertices of its edges as seen from the
// face, in the face's edge order.
//
// Sharpness is read with QorNepEdge::GetSharpness throughout, so a border
// edge (one face) always reads as 999, whatever value it stores.

// The mean of the face's corners (a missing corner adds nothing, the sum is
// divided by the number of edges); the origin for a null face or one with
// fewer than 3 edges.
QORTAVOPERATORS_API QorMathPoint CenterFace(QorNepFace* iFace);

// For each corner k, the normalised w x u with u = P(k+1) - P(k) and
// w = P(k+2) - P(k+1) (cyclic), summed and normalised. This is the opposite
// of the right-hand normal of the corner loop: (0, 0, -1) for a loop turning
// counter-clockwise in the plane z = 0. The zero vector for a null face, a
// face of fewer than 3 edges or a null edge in it; a missing corner counts as
// the origin and a corner whose edges are collinear adds nothing.
QORTAVOPERATORS_API QorMathVector NormalFace(QorNepFace* iFace);

// The distance between the edge's two vertices; 0 for a null edge or an
// edge missing a vertex.
QORTAVOPERATORS_API double GetLenghtEdge(QorNepEdge* iEdge);

// Moves into oEdges (emptied first) the first edge of ioEdges and, breadth
// first, every edge of ioEdges connected to it through shared vertices. For
// each edge already collected, in collection order, the remaining edges
// sharing its own start vertex come first, then those sharing its end
// vertex, each group in input order. ioEdges keeps the edges not connected
// to its first one, in their order.
// 49 when ioEdges is empty, 53 for a null edge and 54 for an edge without
// both vertices; ioEdges is then left as it was and oEdges empty.
QORTAVOPERATORS_API QorNepDiag ConnectEdges(QorListPtrQorNepEdge& ioEdges, QorListPtrQorNepEdge& oEdges);

// Orders the edges of iEdges (left unchanged) end to end into oEdges. An open
// chain starts at the first of its two ends met in the edge order (start
// vertex before end vertex of each edge); a closed one with the first edge.
// oClosed: 1 when the chain is a loop, 2 when it is open but its two ends lie
// strictly closer than iTolerance, else 0.
// 0 for an empty list (oClosed 0); 49 when the edges do not form exactly one
// simple chain (a vertex used by more than two edges, disjoint chains or
// loops, an edge given twice); 53 for a null edge; 54 for an edge without
// both vertices. On failure oEdges is left empty.
QORTAVOPERATORS_API QorNepDiag OrdonneEdges(QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oEdges, int& oClosed,
                                            double iTolerance);

// Signed weight: the edge's sharpness becomes |iWeight| (16 bits) and its
// smoothing flag 1 when iWeight >= 0, 0 when it is negative. With
// iUpdateVertices set, each end vertex with n semi-sharp edges (1 to 998)
// whose largest sharpness is m takes the weight m * 0.01 when n >= 3 and m
// is the new sharpness, or when n is 3 and the edge's former sharpness was 0
// or 999; it takes 0 when n is 2, the former sharpness was above 0 and
// iWeight is 0; otherwise it keeps its weight.
// 50 for a null edge, else 0.
QORTAVOPERATORS_API QorNepDiag SetEdgeWeight(QorNepEdge* iEdge, int iWeight, int iUpdateVertices);

// When the source's sharpness s is semi-sharp (1 to 998), every non-null
// edge of iEdges gets SetEdgeWeight(+s) if the source's smoothing flag is
// set, -s otherwise. 50 for a null source, else 0.
QORTAVOPERATORS_API QorNepDiag InheritWeight(QorNepEdge* iSource, QorListPtrQorNepEdge& iEdges,
                                             int iUpdateVertices);

// m is the largest sharpness among the vertex's semi-sharp edges; when there
// is one, every non-null edge of iEdges gets SetEdgeWeight(+m) if all of
// those edges have their smoothing flag set, -m otherwise. 50 for a null
// vertex, else 0.
QORTAVOPERATORS_API QorNepDiag InheritWeight(QorNepVertex* iSource, QorListPtrQorNepEdge& iEdges,
                                             int iUpdateVertices);

// How AdvancedAddFaces treats its four tables.
//  In: the tables must be given; they are read, never changed. A cell that
//      they record is not copied again: its recorded copy is used.
//  Fresh: missing tables are created (the caller owns and deletes them); all
//      four are emptied, then receive every cell copied by the call.
//  Extend: as Fresh without emptying: cells the tables already record are
//      reused, new copies are appended.
// Any other value behaves as In without reading the tables.
enum class AdvancedAddFacesMode : int { In = 0, Fresh = 1, Extend = 2 };

// Copies the faces of any mesh, with their edges and vertices, into iTarget
// through the kernel, each edge and vertex once: coordinates, weights,
// sharpness (as GetSharpness reads it, hence 999 for a source border edge)
// and smoothing. A copy takes its source's tag when that tag is above the
// target's highest tag at the start of the call. Every copied or reused edge
// and vertex is recorded as a pair: the source at position k of the old
// table, its copy at position k of the new one. At the end every recorded
// copy edge with two faces has the same own orientation (and first face) as
// its source. The copies of the faces are appended to oNewFaces, when given,
// in the order of iFaces.
// Cells recorded in the tables must still be alive. Faces given to an
// earlier Extend call with the same tables must not be given again.
// Failures: 8 null face list; 2 null target; 52 a null face or a face given
// twice (found before anything is copied) or a face the target refuses; 53 a
// null edge in a face, a recorded null copy of an edge or an edge the target
// refuses; 54 a missing or uncopyable vertex; 61 a face without edges, a
// table that cannot be created (Fresh, Extend), a table missing in In mode
// (traced); 50 out of memory. A failure midway leaves in the target what was
// already copied, and the tables with it.
QORTAVOPERATORS_API QorNepDiag AdvancedAddFaces(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge*& ioOldEdges,
                                                QorListPtrQorNepEdge*& ioNewEdges,
                                                QorListPtrQorNepVertex*& ioOldVertices,
                                                QorListPtrQorNepVertex*& ioNewVertices, QorNepMesh* iTarget,
                                                AdvancedAddFacesMode iMode, QorListPtrQorNepFace* oNewFaces);

// Library code only (not exported). The border edge between two vertices:
// an edge joining them that has at most one face, or, when no edge joins
// them, one made from iA to iB by the operator's CreateEdge.
// 0 with the edge; 5 for a null vertex; 34 when iA is iB; 61 when a vertex's
// edge list cannot be had; 36 when every edge joining them already has two
// faces; 72 when an edge must be made and there is no operator; otherwise
// the creation's failure (53 when it made no edge yet reported success).
// oEdge is null on every failure.
QorNepDiag FindOrCreateEdge(QorTavSubdivisionMeshOperator* iOperator, QorNepVertex* iA, QorNepVertex* iB,
                            QorNepEdge*& oEdge);

// Library code only (not exported). The connected sets of iEdges (left
// unchanged), as ConnectEdges called again and again on a copy of the list
// until it is empty takes them out: each set grows from the first edge not
// yet taken and keeps the order in which ConnectEdges collects it. oEdges
// receives the sets one after the other, oSetStarts the 1-based position in
// oEdges of each set's first edge. Linear in the number of edges, however
// many sets there are.
// 49 for an empty list, 53 for a null edge, 54 for an edge without both
// vertices, 50 out of memory; both outputs are then empty.
QorNepDiag SplitConnectedEdges(const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oEdges,
                               QorRawCollint& oSetStarts);

#endif
