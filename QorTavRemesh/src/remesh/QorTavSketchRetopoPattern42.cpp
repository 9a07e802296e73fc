// Four sides, side 0 two edges longer than side 2: two quads split by an
// edge from the second vertex of side 0 to the corner of sides 1 and 2, the
// one against side 3 refined to match the b + 1 edges of side 0's end run.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern42.cpp";

// x0 .. x3 depths, x4 = a (must be 0), x5 = b; x0 <= x2 and x1 <= x3.
const double kObjective[] = {1, 1, 0, 0, 0, 0};
const double kRows[] = {0, 1, 0, 1, 1, 1,  //
                        1, 0, 1, 0, 1, 0,  //
                        0, 1, 0, 1, 0, 0,  //
                        1, 0, 1, 0, 0, 1};
const int kCoreEdges[] = {3, 1, 1, 1};
const int kOrderRows[][2] = {{0, 2}, {1, 3}};
const QorTavRetopoProgram kProgram = {4, 6, 4, kObjective, kRows, kCoreEdges, 2, kOrderRows, true};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(42)

int QorTavSketchRetopoPattern42::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern42", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 42")) return S_OK;
  const int a = _FirstInner;
  const int b = _SecondInner;
  const int n0 = core.Size(0);
  if (n0 < 3) return E_FAIL;
  QorNepEdge* e1 = core.Border(0, 1);
  if (!e1 || !core.Border(0, 2)) return E_POINTER;
  QorNepVertex* s0 = core.Along(0);
  QorNepVertex* e0 = core.Along(n0);
  QorNepVertex* p = core.Along(1);
  QorNepVertex* q = core.Along(a + 2);
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  if (!core.Border(0, a + 2) || !s0 || !e0 || !p || !q) return E_POINTER;

  QorNepEdge* edgeP = a == 0 ? core.Border(0, 2) : core.NewEdge(p, q);
  QorNepEdge* edgeQ = a == 0 ? core.Border(1, 1) : core.NewEdge(e0, c12);
  QorNepEdge* edgeR = b == 0 ? core.LastBorder(0) : core.NewEdge(q, e0);
  QorNepEdge* edgeT = b == 0 ? core.Border(3, 1) : core.NewEdge(c23, s0);
  QorNepEdge* split = core.NewEdge(p, c12);
  core.Face(e1, split, core.Single(2), edgeT);
  core.Face(edgeP, edgeR, edgeQ, split);

  if (a >= 1) {
    const int result =
        core.Refine(edgeP, edgeQ, core.Chain(0, 2, a + 2), core.Chain(1, 1, core.Size(1)), 311);
    if (result < 0) return result;
  }
  if (b >= 1) {
    const int result =
        core.Refine(edgeR, edgeT, core.Chain(0, a + 3, n0), core.Chain(3, 1, core.Size(3)), 317);
    if (result < 0) return result;
  }
  return core.Result();
}
