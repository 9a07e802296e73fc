// Six sides, side 0 with 2a + b + 3 edges and side 3 with b + 1: seven quads
// around an inner quad of four new vertices; one strip refined to match
// side 0's end runs (a + 1 edges each), one to match its middle run and
// side 3 (b + 1).
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

// Fills a six-sided region whose side 0 is cut into three runs, the outer two of equal length and
// the middle one as long as side 3. The program yields a and b, which place the cuts p and q. The
// method builds a coarse core with one edge per run, then refines two strips that cross in the
// inner quad. Both counts come from the solved program, and the border must already have the
// lengths it gives.
const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern62.cpp";

// x0 .. x5 depths, x6 = a, x7 = b.
const double kObjective[] = {1, 1, 1, 1, 1, 1, 0, 0};
// The 2 in the first row counts a for both end runs. Counts 7, 1, 1, 3, 1, 1 force the depths to
// 0, then side 3 gives b = 2 and side 0 gives 2a = 7 - 3 - 2, so a = 1.
const double kRows[] = {0, 1, 0, 0, 0, 1, 2, 1,  //
                        1, 0, 1, 0, 0, 0, 0, 0,  //
                        0, 1, 0, 1, 0, 0, 0, 0,  //
                        0, 0, 1, 0, 1, 0, 0, 1,  //
                        0, 0, 0, 1, 0, 1, 0, 0,  //
                        1, 0, 0, 0, 1, 0, 0, 0};
const int kCoreEdges[] = {3, 1, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {6, 8, 6, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(62)

int QorTavSketchRetopoPattern62::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern62", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 62")) return S_OK;
  const int a = _FirstInner;
  const int b = _SecondInner;
  const int n0 = core.Size(0);
  const int n3 = core.Size(3);
  if (n0 < 3) return E_FAIL;
  if (!core.Border(0, 1)) return E_POINTER;
  QorNepVertex* f = core.Along(0);
  QorNepVertex* l = core.Along(n0);
  // The runs hold a + 1, b + 1 and a + 1 edges. With a = 1 and b = 2, p is at 2, q at 5 and the
  // end at 7.
  QorNepVertex* p = core.Along(a + 1);
  QorNepVertex* q = core.Along(a + b + 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  QorNepVertex* c34 = core.Corner(3, 4);

  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(f, p);
  QorNepEdge* edgeB = b == 0 ? core.Border(0, a + 2) : core.NewEdge(p, q);
  QorNepEdge* edgeC = a == 0 ? core.LastBorder(0) : core.NewEdge(q, l);
  QorNepEdge* edgeD = b == 0 ? core.Border(3, 1) : core.NewEdge(c23, c34);
  QorNepVertex* na = core.NewBilinear(f, l, c23, c34, 0.33, 0.33);
  QorNepVertex* nb = core.NewBilinear(f, l, c23, c34, 0.66, 0.33);
  QorNepVertex* nc = core.NewBilinear(f, l, c23, c34, 0.2, 0.5);
  QorNepVertex* nd = core.NewBilinear(f, l, c23, c34, 0.8, 0.5);
  QorNepEdge* g1 = core.NewEdge(p, na);
  QorNepEdge* g2 = core.NewEdge(na, nc);
  QorNepEdge* g3 = core.NewEdge(nc, f);
  QorNepEdge* g4 = core.NewEdge(q, nb);
  QorNepEdge* g5 = core.NewEdge(nb, na);
  QorNepEdge* g6 = core.NewEdge(l, nd);
  QorNepEdge* g7 = core.NewEdge(nd, nb);
  QorNepEdge* g8 = core.NewEdge(c23, nd);
  QorNepEdge* g9 = core.NewEdge(c34, nc);
  QorNepEdge* g10 = core.NewEdge(nc, nd);
  core.Face(g3, g9, core.Single(4, true), core.Single(5, true));
  core.Face(edgeA, g1, g2, g3);
  core.Face(edgeB, g4, g5, g1);
  core.Face(edgeC, g6, g7, g4);
  core.Face(core.Single(1, true), core.Single(2, true), g8, g6);
  core.Face(edgeD, g9, g10, g8);
  // Here g2 faces g7 and g5 faces g10, so the strip from edgeA to edgeC and the one from edgeB to
  // edgeD both pass through this quad, which ends up as (a + 1)(b + 1) quads.
  core.Face(g2, g5, g7, g10);

  if (a >= 1) {
    const int result = core.Refine(edgeA, edgeC, core.Chain(0, 1, a + 1), core.Chain(0, a + b + 3, n0), 511);
    if (result < 0) return result;
  }
  // The first refinement leaves edgeB and edgeD whole, so this strip can still be entered by one
  // and left by the other.
  if (b >= 1) {
    const int result = core.Refine(edgeB, edgeD, core.Chain(0, a + 2, a + b + 2), core.Chain(3, 1, n3), 517);
    if (result < 0) return result;
  }
  return core.Result();
}
