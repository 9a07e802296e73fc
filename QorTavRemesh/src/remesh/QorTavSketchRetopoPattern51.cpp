// Five sides: a quad on sides 2 to 4 and, beside it, a quad against sides 0
// and 1 refined into a + 1 columns to match their a + 2 and a + 1 edges.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

// Splits what is left of a five-sided hole along a diagonal from the start of side 0 to the corner
// of sides 1 and 2. The two quads are laid first, with one edge for each run of border edges, and
// only then is the quad beside sides 0 and 1 refined to meet the real border.
const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern51.cpp";

// x0 .. x4 depths, x5 = a.
const double kObjective[] = {1, 1, 1, 1, 1, 0};
// Row i plus kCoreEdges[i] is the edge count of side i: with all depths 1 and a = 2, side 0 has 1
// + 1 + 2 + 2 = 6.
const double kRows[] = {0, 1, 0, 0, 1, 1,  //
                        1, 0, 1, 0, 0, 1,  //
                        0, 1, 0, 1, 0, 0,  //
                        0, 0, 1, 0, 1, 0,  //
                        1, 0, 0, 1, 0, 0};
const int kCoreEdges[] = {2, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {5, 6, 5, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(51)

int QorTavSketchRetopoPattern51::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern51", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 51")) return S_OK;
  const int a = _FirstInner;
  const int n0 = core.Size(0);
  const int n1 = core.Size(1);
  if (n0 < 2) return E_FAIL;
  if (!core.Border(0, 1) || !core.Border(0, 2)) return E_POINTER;
  QorNepVertex* f = core.Along(0);
  QorNepVertex* l = core.Along(n0);
  QorNepVertex* x = core.Along(n0 - 1);
  QorNepVertex* c12 = core.Corner(1, 2);

  QorNepEdge* diagonal = core.NewEdge(f, c12);
  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(x, f);
  QorNepEdge* edgeB = (a == 0 && n1 == 1) ? core.Border(1, 1) : core.NewEdge(l, c12);
  core.Face(diagonal, core.Single(2), core.Single(3), core.Single(4));
  core.Face(edgeA, core.LastBorder(0), edgeB, diagonal);

  if (a >= 1) {
    // For a = 2, edges 1 to 3 of side 0 face the three edges of side 1; the fourth edge of side 0
    // lies across from the diagonal and stays whole.
    const int result = core.Refine(edgeA, edgeB, core.Chain(0, 1, a + 1), core.Chain(1, 1, n1), 273);
    if (result < 0) return result;
  }
  return core.Result();
}
