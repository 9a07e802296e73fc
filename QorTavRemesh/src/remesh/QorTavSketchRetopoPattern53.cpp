// Five sides, side 0 with 2a + b + 5 edges and side 1 with b + 2: eight
// quads around four inner vertices; one strip refined to match side 0's end
// runs (a + 1 edges each), one to match its inner run and side 1 (b + 1).
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

// Fills a five-sided hole with a fixed layout of eight quads, then refines two strips of it to
// meet the longer border runs. Each run is first spanned by one edge, so the layout is the same
// for every a and b, and the spanning edges are kept as the ends of the strips.
const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern53.cpp";

// x0 .. x4 depths, x5 = a, x6 = b.
const double kObjective[] = {1, 1, 1, 1, 1, 0, 0};
// Columns a and b add no edges to sides 2 to 4, so those keep the single edge the faces below take
// from them.
const double kRows[] = {0, 1, 0, 0, 1, 2, 1,  //
                        1, 0, 1, 0, 0, 0, 1,  //
                        0, 1, 0, 1, 0, 0, 0,  //
                        0, 0, 1, 0, 1, 0, 0,  //
                        1, 0, 0, 1, 0, 0, 0};
const int kCoreEdges[] = {5, 2, 1, 1, 1};
const QorTavRetopoProgram kProgram = {5, 7, 5, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(53)

int QorTavSketchRetopoPattern53::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern53", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 53")) return S_OK;
  const int a = _FirstInner;
  const int b = _SecondInner;
  const int n0 = core.Size(0);
  const int n1 = core.Size(1);
  // These are the counts for a = b = 0, the smallest border with a separate vertex for each corner
  // of the layout.
  if (n1 < 2 || n0 < 5) return E_FAIL;
  if (!core.Border(0, 1) || !core.Border(0, 2)) return E_POINTER;
  QorNepVertex* f = core.Along(0);
  QorNepVertex* l = core.Along(n0);
  // For a = 1, b = 2 side 0 has 9 edges and these vertices sit at 2, 3, 4 and 7, giving runs of 2,
  // 1, 1, 3 and 2 edges.
  QorNepVertex* v1 = core.Along(a + 1);
  QorNepVertex* m = core.Along(a + 2);
  QorNepVertex* v3 = core.Along(a + 3);
  QorNepVertex* v4 = core.Along(a + b + 4);
  QorNepVertex* w = QorTavRetopoCore::Other(core.Border(1, 1), l);
  QorNepVertex* c12 = core.Corner(1, 2);
  QorNepVertex* c23 = core.Corner(2, 3);
  QorNepVertex* c34 = core.Corner(3, 4);

  QorNepEdge* edgeA = a == 0 ? core.Border(0, 1) : core.NewEdge(f, v1);
  QorNepEdge* edgeC = a == 0 ? core.LastBorder(0) : core.NewEdge(v4, l);
  QorNepEdge* edgeB = b == 0 ? core.Border(0, a + 4) : core.NewEdge(v3, v4);
  QorNepEdge* edgeD = b == 0 ? core.LastBorder(1) : core.NewEdge(w, c12);
  // The line from m to c23 parts the pentagon: na and nb are placed from the corners on the side
  // of f, nc and nd from those on the side of l.
  QorNepVertex* na = core.NewBilinear(f, m, c23, c34, 0.5, 0.66);
  QorNepVertex* nb = core.NewBilinear(f, m, c23, c34, 0.9, 0.8);
  QorNepVertex* nc = core.NewBilinear(m, c23, c12, l, 0.33, 0.8);
  QorNepVertex* nd = core.NewBilinear(m, c23, c12, l, 0.66, 0.66);
  QorNepEdge* g1 = core.NewEdge(v1, na);
  QorNepEdge* g2 = core.NewEdge(na, c34);
  QorNepEdge* g3 = core.NewEdge(nb, na);
  QorNepEdge* g4 = core.NewEdge(m, nb);
  QorNepEdge* g5 = core.NewEdge(nc, nb);
  QorNepEdge* g6 = core.NewEdge(nb, c23);
  QorNepEdge* g7 = core.NewEdge(v3, nc);
  QorNepEdge* g8 = core.NewEdge(nd, nc);
  QorNepEdge* g9 = core.NewEdge(c12, nc);
  QorNepEdge* g10 = core.NewEdge(w, nd);
  QorNepEdge* g11 = core.NewEdge(v4, nd);
  core.Face(edgeA, g1, g2, core.Single(4));
  core.Face(core.Border(0, a + 2), g4, g3, g1);
  core.Face(core.Border(0, a + 3), g7, g5, g4);
  core.Face(edgeB, g11, g8, g7);
  core.Face(edgeC, core.Border(1, 1), g10, g11);
  core.Face(edgeD, g9, g8, g10);
  core.Face(core.Single(2), g6, g5, g9);
  core.Face(core.Single(3), g2, g3, g6);

  if (a >= 1) {
    // This strip enters at edgeA, crosses g2, g6, g9 and g10, and leaves at edgeC, so five of the
    // eight quads are cut into a + 1.
    const int result = core.Refine(edgeA, edgeC, core.Chain(0, 1, a + 1), core.Chain(0, a + b + 5, n0), 562);
    if (result < 0) return result;
  }
  if (b >= 1) {
    // This one runs from edgeB over g8 to edgeD and meets the other strip in the quad on edgeD.
    // Side 1's first edge belongs to edgeC's quad, hence the chain from 2.
    const int result = core.Refine(edgeB, edgeD, core.Chain(0, a + 4, a + b + 4), core.Chain(1, 2, n1), 568);
    if (result < 0) return result;
  }
  return core.Result();
}
