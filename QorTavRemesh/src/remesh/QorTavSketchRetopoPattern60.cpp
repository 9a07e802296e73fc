// Six sides, sides 0 and 3 facing each other with a + 1 edges: two quads
// split from the corner of sides 1 and 2 to that of sides 4 and 5, refined
// together into a + 1 columns.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

// Turns the counts of a six-sided contour into strip depths and a, then fills the region the
// strips leave. The method reads a from _FirstInner, so the program must be solved and the strips
// built first. A side longer than one edge is spanned by a single edge, and Refine then puts the
// border chain in its place.
const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern60.cpp";

// x0 .. x5 depths, x6 = a.
const double kObjective[] = {1, 1, 1, 1, 1, 1, 0};
// Depth x_j stands in the rows of both neighbours of side j, since its strip uses up their edges.
// Counts 3, 1, 1, 3, 1, 1 force every depth to 0 and a to 2.
const double kRows[] = {0, 1, 0, 0, 0, 1, 1,  //
                        1, 0, 1, 0, 0, 0, 0,  //
                        0, 1, 0, 1, 0, 0, 0,  //
                        0, 0, 1, 0, 1, 0, 1,  //
                        0, 0, 0, 1, 0, 1, 0,  //
                        1, 0, 0, 0, 1, 0, 0};
const int kCoreEdges[] = {1, 1, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {6, 7, 6, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(60)

int QorTavSketchRetopoPattern60::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern60", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 60")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  const int n3 = core.Size(3);
  if (n0 < 1) return E_FAIL;
  if (!core.Border(0, 1)) return E_POINTER;

  QorNepEdge* split = core.NewEdge(core.Corner(1, 2), core.Corner(4, 5));
  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(core.Along(0), core.Along(n0));
  QorNepEdge* edgeB = (a == 0 && n3 == 1) ? core.Border(3, 1) : core.NewEdge(core.Corner(2, 3), core.Corner(3, 4));
  // The split lies opposite edgeA here and opposite edgeB in the next quad, which makes the two
  // quads one strip for Refine.
  core.Face(edgeA, core.Single(1, true), split, core.Single(5, true));
  core.Face(split, core.Single(2, true), edgeB, core.Single(4, true));

  if (a >= 1) {
    const int result = core.Refine(edgeA, edgeB, core.Chain(0, 1, n0), core.Chain(3, 1, n3), 275);
    if (result < 0) return result;
  }
  return core.Result();
}
