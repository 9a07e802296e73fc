// Four sides, side 0 three edges and side 1 one edge longer than their
// opposites: six quads around three inner vertices; the strip through the
// first, sixth, fifth and fourth refined to match side 0's end runs (a + 1
// each), the strip from the third to side 1 to match its b + 1 edges.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern44.cpp";

// x0 .. x3 depths, x4 = a, x5 = b; x0 <= x2 and x1 <= x3.
const double kObjective[] = {1, 1, 0, 0, 0, 0};
const double kRows[] = {0, 1, 0, 1, 2, 1,  //
                        1, 0, 1, 0, 0, 1,  //
                        0, 1, 0, 1, 0, 0,  //
                        1, 0, 1, 0, 0, 0};
const int kCoreEdges[] = {4, 2, 1, 1};
const int kOrderRows[][2] = {{0, 2}, {1, 3}};
const QorTavRetopoProgram kProgram = {4, 6, 4, kObjective, kRows, kCoreEdges, 2, kOrderRows, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(44)

int QorTavSketchRetopoPattern44::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern44", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 44")) return S_OK;
  const int a = _FirstInner;
  const int b = _SecondInner;
  const int n0 = core.Size(0);
  const int n1 = core.Size(1);
  if (!core.Border(0, 1)) return E_POINTER;
  // Side 0: a + 1 edges, the middle edge, b + 1 edges, a + 1 edges.
  QorNepVertex* s0 = core.Along(0);
  QorNepVertex* e0 = core.Along(n0);
  QorNepVertex* mA = core.Along(a + 1);
  QorNepVertex* mB = core.Along(a + 2);
  QorNepVertex* w = core.Along(a + b + 3);
  QorNepEdge* middle = core.Border(0, a + 2);
  QorNepEdge* first = core.Border(1, 1);
  QorNepVertex* r = QorTavRetopoCore::Other(first, e0);
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  if (!first || !middle || !r || !s0 || !e0 || !mA || !mB || !w || !c12 || !c23) return E_POINTER;

  QorNepVertex* v1 = core.NewBilinear(s0, e0, c12, c23, 0.75, 0.5);
  QorNepVertex* v2 = core.NewBilinear(s0, e0, c12, c23, 0.5, 0.75);
  QorNepVertex* v3 = core.NewBilinear(s0, e0, c12, c23, 0.25, 0.75);
  QorNepEdge* sideA = a == 0 ? core.Border(0, 1) : core.NewEdge(s0, mA);
  QorNepEdge* sideB = a == 0 ? core.LastBorder(0) : core.NewEdge(w, e0);
  QorNepEdge* sideU = b == 0 ? core.Border(0, a + 3) : core.NewEdge(mB, w);
  QorNepEdge* sideV = b == 0 ? core.Border(1, 2) : core.NewEdge(r, c12);
  QorNepEdge* n1e = core.NewEdge(mA, v3);
  QorNepEdge* n2e = core.NewEdge(mB, v2);
  QorNepEdge* n3e = core.NewEdge(w, v1);
  QorNepEdge* n4e = core.NewEdge(r, v1);
  QorNepEdge* n5e = core.NewEdge(c12, v2);
  QorNepEdge* n6e = core.NewEdge(c23, v3);
  QorNepEdge* n7e = core.NewEdge(v1, v2);
  QorNepEdge* n8e = core.NewEdge(v2, v3);
  core.Face(sideA, n1e, n6e, core.Single(3));
  core.Face(middle, n2e, n8e, n1e);
  core.Face(sideU, n3e, n7e, n2e);
  core.Face(sideB, first, n4e, n3e);
  core.Face(n4e, sideV, n5e, n7e);
  core.Face(n5e, core.Single(2), n6e, n8e);

  if (a >= 1) {
    const int result = core.Refine(sideA, sideB, core.Chain(0, 1, a + 1), core.Chain(0, a + b + 4, n0), 378);
    if (result < 0) return result;
  }
  if (b >= 1) {
    const int result = core.Refine(sideU, sideV, core.Chain(0, a + 3, a + b + 3), core.Chain(1, 2, n1), 384);
    if (result < 0) return result;
  }
  return core.Result();
}
