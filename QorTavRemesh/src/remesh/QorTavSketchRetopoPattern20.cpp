// Two sides: one core quad between the long side 0 and side 1, refined by
// two strips. Side 0 keeps 2a + b + 3 edges after the strips and side 1
// b + 1: a + 1 edges, a middle run of b + 1 edges, and a + 1 edges on side
// 0, facing side 1 across the quad.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern20.cpp";

// x0, x1 depths; x2 = a, x3 = b.
const double kObjective[] = {1, 1, 0, 0};
const double kRows[] = {0, 2, 2, 1,  //
                        2, 0, 0, 1};
const int kCoreEdges[] = {3, 1};
const QorTavRetopoProgram kProgram = {2, 4, 2, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(20)

int QorTavSketchRetopoPattern20::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern20", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 20")) return S_OK;
  const int a = _FirstInner;
  const int b = _SecondInner;
  const int n0 = core.Size(0);
  if (n0 < 3) return E_FAIL;
  QorNepEdge* e1 = core.Border(0, 1);
  QorNepEdge* e2 = core.Border(0, 2);
  if (!e1 || !e2) return E_POINTER;
  if (!QorTavRetopoCore::ShareVertex(e1, e2)) return core.ConfigurationError(178);

  // Side 0 from P0 to P1; the middle run goes from mA to mB.
  QorNepVertex* p0 = core.Along(0);
  QorNepVertex* p1 = core.Along(n0);
  QorNepVertex* mA = core.Along(a + 1);
  QorNepVertex* mB = core.Along(a + b + 2);
  if (!p0 || !p1 || !mA || !mB) return E_POINTER;

  // The quad's four sides: the middle (one edge for b = 0), the closing
  // side across from it, and the two sides that stand for the first and
  // last a + 1 edges.
  QorNepEdge* middle = b == 0 ? core.Border(0, a + 2) : core.NewEdge(mA, mB);
  QorNepEdge* closing = (b != 0 || core.Size(1) == 0) ? core.NewEdge(p1, p0) : core.Border(1, 1);
  QorNepEdge* sideA = a != 0 ? core.NewEdge(p0, mA) : core.Border(0, 1);
  QorNepEdge* sideB = a != 0 ? core.NewEdge(mB, p1) : core.Border(0, n0);
  core.Face(sideA, middle, sideB, closing);

  // Across the quad from sideA to sideB: a + 1 columns; then from the
  // closing side to the middle: b + 1 rows in each column.
  if (a >= 1) {
    const int result = core.Refine(sideA, sideB, core.Chain(0, 1, a + 1), core.Chain(0, a + b + 3, n0), 245);
    if (result < 0) return result;
  }
  if (b >= 1) {
    const int result =
        core.Refine(closing, middle, core.Chain(1, 1, core.Size(1)), core.Chain(0, a + 2, a + b + 2), 251);
    if (result < 0) return result;
  }
  return core.Result();
}
