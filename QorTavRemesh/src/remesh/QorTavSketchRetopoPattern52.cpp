// Five sides, side 0 with 2a + 4 edges: five quads around two inner
// vertices on the way from the middle of side 0 to the corner of sides 2
// and 3; the strip through the first and the fourth refined to match side
// 0's end runs of a + 1 edges.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern52.cpp";

// x0 .. x4 depths, x5 = a.
const double kObjective[] = {1, 1, 1, 1, 1, 0};
const double kRows[] = {0, 1, 0, 0, 1, 2,  //
                        1, 0, 1, 0, 0, 0,  //
                        0, 1, 0, 1, 0, 0,  //
                        0, 0, 1, 0, 1, 0,  //
                        1, 0, 0, 1, 0, 0};
const int kCoreEdges[] = {4, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {5, 6, 5, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(52)

int QorTavSketchRetopoPattern52::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern52", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 52")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  if (n0 < 2) return E_FAIL;
  if (!core.Border(0, 1) || !core.Border(0, 2)) return E_POINTER;
  QorNepVertex* f = core.Along(0);
  QorNepVertex* l = core.Along(n0);
  QorNepVertex* before = core.Along(a + 1);
  QorNepVertex* middle = core.Along(a + 2);
  QorNepVertex* after = core.Along(a + 3);
  QorNepVertex* c23 = core.Corner(2, 3);

  // 0.33 and 0.66 of the way, not thirds: the relaxation moves them anyway.
  QorNepVertex* n1 = core.NewBetween(middle, c23, 0.33);
  QorNepVertex* n2 = core.NewBetween(middle, c23, 0.66);
  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(f, before);
  QorNepEdge* edgeB = a == 0 ? core.LastBorder(0) : core.NewEdge(after, l);
  QorNepEdge* g1 = core.NewEdge(before, n1);
  QorNepEdge* g2 = core.NewEdge(after, n1);
  QorNepEdge* g3 = core.NewEdge(n1, n2);
  QorNepEdge* g4 = core.NewEdge(n2, f);
  QorNepEdge* g5 = core.NewEdge(l, n2);
  QorNepEdge* g6 = core.NewEdge(n2, c23);
  core.Face(edgeA, g1, g3, g4);
  core.Face(g4, g6, core.Single(3), core.Single(4));
  core.Face(core.Border(0, a + 2), core.Border(0, a + 3), g2, g1);
  core.Face(edgeB, g5, g3, g2);
  core.Face(core.Single(1), core.Single(2), g6, g5);

  if (a >= 1) {
    const int result = core.Refine(edgeA, edgeB, core.Chain(0, 1, a + 1), core.Chain(0, a + 4, n0), 385);
    if (result < 0) return result;
  }
  return core.Result();
}
