// Six sides, sides 0 and 1 with a + 2 edges: five quads around two inner
// vertices; the strip through the second and the fourth refined to match
// sides 0 and 1.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

// Fills a six-sided region in which two adjacent sides are longer than the rest. The program
// yields a, and the method sets the corner between those sides apart, spans what remains of each
// by one edge and builds the coarse quads. Refine then swaps the spanning edges for the border
// chains, which relies on the strips having left a + 2 edges on both sides.
const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern61.cpp";

// x0 .. x5 depths, x6 = a.
const double kObjective[] = {1, 1, 1, 1, 1, 1, 0};
const double kRows[] = {0, 1, 0, 0, 0, 1, 1,  //
                        1, 0, 1, 0, 0, 0, 1,  //
                        0, 1, 0, 1, 0, 0, 0,  //
                        0, 0, 1, 0, 1, 0, 0,  //
                        0, 0, 0, 1, 0, 1, 0,  //
                        1, 0, 0, 0, 1, 0, 0};
// Taken off the counts before solving: a side 0 of one edge gives 1 - 2 = -1, which unknowns >= 0
// cannot reach, so the pattern does not fit.
const int kCoreEdges[] = {2, 2, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {6, 7, 6, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(61)

int QorTavSketchRetopoPattern61::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern61", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 61")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  const int n1 = core.Size(1);
  if (n0 < 1) return E_FAIL;
  if (!core.Border(0, 1)) return E_POINTER;
  QorNepVertex* f = core.Along(0);
  QorNepVertex* l = core.Along(n0);
  // x and y lie one edge from l on either side, so the corner quad keeps one border edge of each
  // side and a + 1 are left for the strip.
  QorNepVertex* x = n0 >= 2 ? core.Along(n0 - 1) : nullptr;
  QorNepVertex* y = n1 >= 2 ? QorTavRetopoCore::Other(core.Border(1, 1), l) : nullptr;
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  QorNepVertex* c34 = core.Corner(3, 4);

  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(f, x);
  QorNepEdge* edgeB = a == 0 ? core.LastBorder(1) : core.NewEdge(y, c12);
  QorNepVertex* na = core.NewBilinear(f, l, c23, c34, 0.66, 0.25);
  QorNepVertex* nb = core.NewBilinear(f, l, c23, c34, 0.5, 0.5);
  QorNepEdge* g1 = core.NewEdge(f, nb);
  QorNepEdge* g2 = core.NewEdge(nb, c34);
  QorNepEdge* g3 = core.NewEdge(x, na);
  QorNepEdge* g4 = core.NewEdge(na, nb);
  QorNepEdge* g5 = core.NewEdge(y, na);
  QorNepEdge* g6 = core.NewEdge(c12, nb);
  core.Face(g1, g2, core.Single(4, true), core.Single(5, true));
  core.Face(edgeA, g3, g4, g1);
  core.Face(core.LastBorder(0), core.Border(1, 1), g5, g3);
  core.Face(edgeB, g6, g4, g5);
  core.Face(core.Single(2, true), core.Single(3, true), g2, g6);

  if (a >= 1) {
    // With a = 2 the chains are edges 1 to 3 of side 0 and 2 to 4 of side 1, and the strip's two
    // quads become six.
    const int result = core.Refine(edgeA, edgeB, core.Chain(0, 1, n0 - 1), core.Chain(1, 2, n1), 391);
    if (result < 0) return result;
  }
  return core.Result();
}
