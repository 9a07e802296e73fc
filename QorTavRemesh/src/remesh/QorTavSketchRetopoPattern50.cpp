// Five sides: the strips leave a pentagon of two edges on side 0 and one on
// each other side, cut into two quads from the middle of side 0 to the
// corner of sides 2 and 3.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern50.cpp";

const double kObjective[] = {1, 1, 1, 1, 1};
const double kRows[] = {0, 1, 0, 0, 1,  //
                        1, 0, 1, 0, 0,  //
                        0, 1, 0, 1, 0,  //
                        0, 0, 1, 0, 1,  //
                        1, 0, 0, 1, 0};
const int kCoreEdges[] = {2, 1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {5, 5, 5, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(50)

int QorTavSketchRetopoPattern50::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern50", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 50")) return S_OK;
  if (core.Size(0) < 2) return E_FAIL;
  QorNepEdge* e1 = core.Border(0, 1);
  QorNepEdge* e2 = core.Border(0, 2);
  if (!e1 || !e2) return E_POINTER;
  QorNepVertex* middle = core.Size(0) == 2 ? core.Along(1) : nullptr;
  QorNepEdge* split = core.NewEdge(middle, core.Corner(2, 3));
  core.Face(e1, split, core.Single(3), core.Single(4));
  core.Face(e2, core.Single(1), core.Single(2), split);
  return core.Result();
}
