// Six sides, side 0 with 2a + b + 4 edges and side 1 with b + 2: nine quads
// around five new vertices; one strip refined to match side 0's end runs
// (a + 1 edges each), one to match its inner run and side 1 (b + 1).
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

// Fills a six-sided region in which side 0 carries most of the extra edges and side 1 shares some
// of them. The program yields a and b, and the method cuts side 0 at p, r and q and side 1 at w. A
// coarse core with one edge per run is built first, then two crossing strips are refined to the
// border chains. The cuts are right only for the border lengths that the solved program gives.
const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern63.cpp";

// x0 .. x5 depths, x6 = a, x7 = b.
const double kObjective[] = {1, 1, 1, 1, 1, 1, 0, 0};
// Counts 7, 3, 1, 1, 1, 1 force the depths to 0, then side 1 gives b = 3 - 2 = 1 and side 0 gives
// 2a = 7 - 4 - 1, so a = 1.
const double kRows[] = {0, 1, 0, 0, 0, 1, 2, 1,  //
                        1, 0, 1, 0, 0, 0, 0, 1,  //
                        0, 1, 0, 1, 0, 0, 0, 0,  //
                        0, 0, 1, 0, 1, 0, 0, 0,  //
                        0, 0, 0, 1, 0, 1, 0, 0,  //
                        1, 0, 0, 0, 1, 0, 0, 0};
const int kCoreEdges[] = {4, 2, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {6, 8, 6, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(63)

int QorTavSketchRetopoPattern63::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern63", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 63")) return S_OK;
  const int a = _FirstInner;
  const int b = _SecondInner;
  const int n0 = core.Size(0);
  const int n1 = core.Size(1);
  if (n0 < 3) return E_FAIL;
  if (!core.Border(0, 1)) return E_POINTER;
  QorNepVertex* f = core.Along(0);
  QorNepVertex* l = core.Along(n0);
  QorNepVertex* w = QorTavRetopoCore::Other(core.Border(1, 1), l);
  QorNepVertex* p = core.Along(a + 1);
  // This edge between p and r belongs to neither strip and stays single, so side 0 splits into a +
  // 1, 1, b + 1 and a + 1 edges. With a = b = 1 the cuts are at 2, 3 and 5 of 7.
  QorNepEdge* middle = core.Border(0, a + 2);
  QorNepVertex* r = core.Along(a + 2);
  QorNepVertex* q = core.Along(a + b + 3);
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  QorNepVertex* c34 = core.Corner(3, 4);
  QorNepVertex* c45 = core.Corner(4, 5);

  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(f, p);
  QorNepEdge* edgeB = b == 0 ? core.Border(0, a + 3) : core.NewEdge(r, q);
  QorNepEdge* edgeC = a == 0 ? core.LastBorder(0) : core.NewEdge(q, l);
  QorNepEdge* edgeD = b == 0 ? core.LastBorder(1) : core.NewEdge(w, c12);
  QorNepVertex* na = core.NewBilinear(f, l, c23, c34, 0.33, 0.5);
  // Five of the coarse quads meet at nb. The weights only give a starting place, as the base
  // relaxes the new vertices once the core is built.
  QorNepVertex* nb = core.NewBilinear(f, l, c23, c34, 0.66, 0.5);
  QorNepVertex* nc = core.NewBilinear(f, l, c23, c34, 0.8, 0.33);
  QorNepVertex* nd = core.NewBilinear(f, l, c23, c34, 0.33, 0.66);
  QorNepVertex* ne = core.NewBilinear(f, l, c23, c34, 0.66, 0.66);
  QorNepEdge* g1 = core.NewEdge(p, na);
  QorNepEdge* g2 = core.NewEdge(na, c45);
  QorNepEdge* g3 = core.NewEdge(r, nb);
  QorNepEdge* g4 = core.NewEdge(nb, na);
  QorNepEdge* g5 = core.NewEdge(q, nc);
  QorNepEdge* g6 = core.NewEdge(nc, nb);
  QorNepEdge* g7 = core.NewEdge(w, nc);
  QorNepEdge* g8 = core.NewEdge(c12, nb);
  QorNepEdge* g9 = core.NewEdge(c23, ne);
  QorNepEdge* g10 = core.NewEdge(ne, nb);
  QorNepEdge* g11 = core.NewEdge(c34, nd);
  QorNepEdge* g12 = core.NewEdge(nd, ne);
  QorNepEdge* g13 = core.NewEdge(na, nd);
  core.Face(edgeA, g1, g2, core.Single(5, true));
  core.Face(middle, g3, g4, g1);
  core.Face(edgeB, g5, g6, g3);
  core.Face(edgeC, core.Border(1, 1), g7, g5);
  // The two strips cross in this quad: one passes from g8 to g7, the other from g6 to edgeD.
  core.Face(edgeD, g8, g6, g7);
  core.Face(g2, g13, g11, core.Single(4, true));
  core.Face(g4, g10, g12, g13);
  core.Face(g8, core.Single(2, true), g9, g10);
  core.Face(core.Single(3, true), g11, g12, g9);

  if (a >= 1) {
    // This strip goes the long way round, from edgeA through g2, g11, g9, g8 and g7 to edgeC, so
    // six coarse quads are each cut into a + 1.
    const int result = core.Refine(edgeA, edgeC, core.Chain(0, 1, a + 1), core.Chain(0, a + b + 4, n0), 595);
    if (result < 0) return result;
  }
  if (b >= 1) {
    // The chain on side 1 starts at its second edge because the first, from l to w, already bounds
    // the corner quad.
    const int result = core.Refine(edgeB, edgeD, core.Chain(0, a + 3, a + b + 3), core.Chain(1, 2, n1), 601);
    if (result < 0) return result;
  }
  return core.Result();
}
