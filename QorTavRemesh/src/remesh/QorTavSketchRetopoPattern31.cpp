// Three sides: three quads around a centre vertex, the strip through the
// first and the third refined to match side 0. Side 0 keeps 2a + 4 edges: a
// + 1, two middle edges, a + 1.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

#include "QorNepVertex.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern31.cpp";

// x0 .. x2 depths; x3 = a. The order row keeps x0 <= x2.
const double kObjective[] = {1, 1, 1, 0};
const double kRows[] = {0, 1, 1, 2,  //
                        1, 0, 1, 0,  //
                        1, 1, 0, 0};
const int kCoreEdges[] = {4, 1, 1};
const int kOrderRows[][2] = {{0, 2}};
const QorTavRetopoProgram kProgram = {3, 4, 3, kObjective, kRows, kCoreEdges, 1, kOrderRows, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(31)

int QorTavSketchRetopoPattern31::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern31", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 31")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  if (n0 < 4) return E_FAIL;
  if (!core.Border(0, 1) || !core.Border(0, 2)) return E_POINTER;
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* s0 = core.Along(0);
  QorNepVertex* e0 = core.Along(n0);
  QorNepVertex* near = core.Along(a + 1);
  QorNepVertex* mid = core.Along(a + 2);
  QorNepVertex* far = core.Along(a + 3);
  QorNepEdge* m1 = core.Border(0, a + 2);
  QorNepEdge* m2 = core.Border(0, a + 3);
  if (!m1 || !m2) return E_POINTER;

  // The centre lies half way from the middle of side 0 to the opposite
  // corner.
  QorNepVertex* centre = core.NewBetween(mid, c12, 0.5);
  QorNepEdge* toNear = core.NewEdge(near, centre);
  QorNepEdge* toCorner = core.NewEdge(centre, c12);
  QorNepEdge* toFar = core.NewEdge(far, centre);
  QorNepEdge* sideA = a == 0 ? core.Border(0, 1) : core.NewEdge(s0, near);
  QorNepEdge* sideB = a == 0 ? core.Border(0, n0) : core.NewEdge(far, e0);
  core.Face(sideA, toNear, toCorner, core.Single(2));
  core.Face(m1, m2, toFar, toNear);
  core.Face(sideB, core.Single(1), toCorner, toFar);

  if (a >= 1) {
    const int result = core.Refine(sideA, sideB, core.Chain(0, 1, a + 1), core.Chain(0, a + 4, n0), 313);
    if (result < 0) return result;
  }
  return core.Result();
}
