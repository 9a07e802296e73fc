// Four sides, sides 0 and 1 one edge longer than their opposites: three
// quads around one inner vertex, the strip through the first and the third
// refined to match sides 0 and 1 (a + 2 edges each).
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern41.cpp";

// x0 .. x3 depths, x4 = a; x0 <= x2 and x1 <= x3.
const double kObjective[] = {1, 1, 0, 0, 0};
const double kRows[] = {0, 1, 0, 1, 1,  //
                        1, 0, 1, 0, 1,  //
                        0, 1, 0, 1, 0,  //
                        1, 0, 1, 0, 0};
const int kCoreEdges[] = {2, 2, 1, 1};
const int kOrderRows[][2] = {{0, 2}, {1, 3}};
const QorTavRetopoProgram kProgram = {4, 5, 4, kObjective, kRows, kCoreEdges, 2, kOrderRows, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(41)

int QorTavSketchRetopoPattern41::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern41", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 41")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  const int n1 = core.Size(1);
  if (n0 < 2) return E_FAIL;
  QorNepVertex* s0 = core.Along(0);
  QorNepVertex* e0 = core.Along(n0);
  QorNepEdge* last = core.LastBorder(0);
  QorNepEdge* first = core.Border(1, 1);
  // q and r: the vertices beside the corner of sides 0 and 1.
  QorNepVertex* q = QorTavRetopoCore::Other(last, e0);
  QorNepVertex* r = QorTavRetopoCore::Other(first, e0);
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  if (!last || !first || !q || !r || !s0 || !e0 || !c12 || !c23) return E_POINTER;

  QorNepVertex* inner = core.NewBilinear(s0, e0, c12, c23, 0.67, 0.33);
  QorNepEdge* sideA = a == 0 ? core.Border(0, 1) : core.NewEdge(s0, q);
  QorNepEdge* sideB = a == 0 ? core.Border(1, 2) : core.NewEdge(r, c12);
  QorNepEdge* toQ = core.NewEdge(q, inner);
  QorNepEdge* toR = core.NewEdge(r, inner);
  QorNepEdge* toCorner = core.NewEdge(c23, inner);
  core.Face(sideA, toQ, toCorner, core.Single(3));
  core.Face(last, first, toR, toQ);
  core.Face(toR, sideB, core.Single(2), toCorner);

  if (a >= 1) {
    const int result = core.Refine(sideA, sideB, core.Chain(0, 1, n0 - 1), core.Chain(1, 2, n1), 277);
    if (result < 0) return result;
  }
  return core.Result();
}
