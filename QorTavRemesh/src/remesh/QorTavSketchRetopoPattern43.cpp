// Four sides, side 0 two edges longer than side 2: four quads around two
// inner vertices, the strip through the first, fourth and third refined to
// match side 0 (a + 1, one middle edge, a + 1).
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

#include "QorNepEdge.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern43.cpp";

// x0 .. x3 depths, x4 = a; x0 <= x2 and x1 <= x3.
const double kObjective[] = {1, 1, 0, 0, 0};
const double kRows[] = {0, 1, 0, 1, 2,  //
                        1, 0, 1, 0, 0,  //
                        0, 1, 0, 1, 0,  //
                        1, 0, 1, 0, 0};
const int kCoreEdges[] = {3, 1, 1, 1};
const int kOrderRows[][2] = {{0, 2}, {1, 3}};
const QorTavRetopoProgram kProgram = {4, 5, 4, kObjective, kRows, kCoreEdges, 2, kOrderRows, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(43)

int QorTavSketchRetopoPattern43::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern43", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 43")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  if (n0 < 3) return E_FAIL;
  QorNepEdge* e1 = core.Border(0, 1);
  QorNepEdge* e2 = core.Border(0, 2);
  if (!e1 || !e2) return E_POINTER;
  if (!QorTavRetopoCore::ShareVertex(e1, e2)) return core.ConfigurationError(172);
  // The loops are written for a side 0 whose edges run its way; the faces
  // around turn them round when needed anyway.
  const bool backward = e1->GetEndVertex() != e2->GetStartVertex();
  QorNepVertex* p0 = core.Along(0);
  QorNepVertex* p1 = core.Along(n0);
  QorNepVertex* mA = core.Along(a + 1);
  QorNepVertex* mB = core.Along(a + 2);
  QorNepEdge* middle = core.Border(0, a + 2);
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  if (!middle || !p0 || !p1 || !mA || !mB || !c12 || !c23) return E_POINTER;

  QorNepVertex* v1 = core.NewBilinear(p0, p1, c12, c23, 0.75, 0.67);
  QorNepVertex* v2 = core.NewBilinear(p0, p1, c12, c23, 0.25, 0.67);
  QorNepEdge* sideA = a == 0 ? core.Border(0, 1) : core.NewEdge(p0, mA);
  QorNepEdge* sideB = a == 0 ? core.Border(0, n0) : core.NewEdge(mB, p1);
  QorNepEdge* b1 = core.NewEdge(mB, v1);
  QorNepEdge* v1v2 = core.NewEdge(v1, v2);
  QorNepEdge* a2 = core.NewEdge(v2, mA);
  QorNepEdge* v1c = core.NewEdge(v1, c12);
  QorNepEdge* v2c = core.NewEdge(v2, c23);
  core.Face(sideA, a2, v2c, core.Single(3), backward);
  core.Face(middle, b1, v1v2, a2, backward);
  core.Face(sideB, core.Single(1), v1c, b1, backward);
  core.Face(v1v2, v1c, core.Single(2), v2c, backward);

  if (a >= 1) {
    const int result = core.Refine(sideA, sideB, core.Chain(0, 1, a + 1), core.Chain(0, a + 3, n0), 309);
    if (result < 0) return result;
  }
  return core.Result();
}
