#ifndef SOAKSELECTIONS_H
#define SOAKSELECTIONS_H

// Random selections on the current mesh, of the kinds a host's user makes:
// regions of faces, chains of border edges, loops and rings of edges through
// quads, vertices, planes through the mesh, and numbers drawn mostly inside
// their valid range and sometimes just outside it. Every selection is built
// from the mesh's own lists and adjacency, so that it depends on the seed
// only.

#include "SoakContext.h"

#include "QorMathPlane.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"

#include <string>
#include <vector>

namespace soak {

// Faces edge-connected to a random seed face, grown breadth first, at most
// iMax of them.
std::vector<QorNepFace*> FaceRegion(Context& ioContext, int iMax);
// Up to iMax faces picked anywhere.
std::vector<QorNepFace*> ScatteredFaces(Context& ioContext, int iMax);

// Edges with one face.
std::vector<QorNepEdge*> BorderEdges(Context& ioContext);
// The border edge after iEdge along the border, walking away from iFrom
// (one of iEdge's ends); null where the border branches or ends.
QorNepEdge* NextBorderEdge(QorNepEdge* iEdge, QorNepVertex* iFrom);
// The border edge iSteps edges on from iEdge along its border, walking
// from its start vertex's side; the last one reached when the border
// branches or ends sooner (iEdge itself for none).
QorNepEdge* StepAlongBorder(QorNepEdge* iEdge, int iSteps);
// The border loops of the mesh, each in walking order, in the order of
// their first edge in the mesh's list.
std::vector<std::vector<QorNepEdge*>> BorderLoops(Context& ioContext);
// A run of consecutive border edges from a random border edge, at most
// iMax; oClosed when it came round to its first edge. oStart and oEnd are
// the chain's end vertices (equal when closed).
std::vector<QorNepEdge*> BorderChain(Context& ioContext, int iMax, bool& oClosed, QorNepVertex*& oStart,
                                     QorNepVertex*& oEnd);
// The whole border loop through iEdge in walking order; empty when the
// border through it is not one simple loop.
std::vector<QorNepEdge*> BorderLoop(QorNepEdge* iEdge);
// The vertices of a loop of edges in walking order, vertex k between edges
// k - 1 and k (vertex 0 shared by the last and the first edge).
std::vector<QorNepVertex*> LoopVertices(const std::vector<QorNepEdge*>& iLoop);

// From iEdge, the edge straight across each vertex of four edges, until the
// walk meets a vertex of another valence, comes back, or iMax edges: an
// edge loop through quads. The walk goes both ways when it does not close.
std::vector<QorNepEdge*> EdgeLoop(QorNepEdge* iEdge, int iMax, bool& oClosed);
// Inner edges (two faces).
std::vector<QorNepEdge*> InnerEdges(Context& ioContext);

// The edge across a quad from iEdge, or null.
QorNepEdge* OppositeEdge(QorNepFace* iQuad, QorNepEdge* iEdge);

// A plane through the mesh: through a random vertex, a face centre or a
// point of the box, its normal random or along an axis.
QorMathPlane RandomPlane(Context& ioContext);

// A length on the scale of the mesh's edges, sometimes zero, negative, far
// too large or not a number.
double RandomLength(Context& ioContext, double iScale);
// A ratio in [0, 1], sometimes just outside or not a number.
double RandomRatio(Context& ioContext);

// A list of the cells, with now and then a bad entry mixed in (a null, a
// cell of another mesh, a removed cell): oBad tells which was put in.
enum class BadEntry { None, Null, Foreign, Removed };
void SpoilFaces(Context& ioContext, QorListPtrQorNepFace& ioFaces, BadEntry& oBad);
void SpoilEdges(Context& ioContext, QorListPtrQorNepEdge& ioEdges, BadEntry& oBad);
void SpoilVertices(Context& ioContext, QorListPtrQorNepVertex& ioVertices, BadEntry& oBad);
const char* BadName(BadEntry iBad);
// A FaceRegion of 1 to iMax faces as a list, with now and then a bad entry
// (SpoilFaces). False when the mesh has no face.
bool SpoiledRegion(Context& ioContext, int iMax, std::vector<QorNepFace*>& oRegion, QorListPtrQorNepFace& oList,
                   BadEntry& oBad);

// The ZKO files of the fuzz corpus, in name order (so that a seed picks the
// same file on every machine), and the path of one of them.
const std::vector<std::string>& CorpusFiles();
std::string CorpusPath(const std::string& iName);

template <class List, class T>
List ToList(const std::vector<T*>& iCells) {
  List list;
  for (T* cell : iCells) list.Append(cell);
  return list;
}

}  // namespace soak

#endif
