// Three sides: the core is one quad made of the two edges left on side 0
// and the single edges of sides 1 and 2.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern30.cpp";

const double kObjective[] = {1, 1, 1};
const double kRows[] = {0, 1, 1,  //
                        1, 0, 1,  //
                        1, 1, 0};
const int kCoreEdges[] = {2, 1, 1};
const QorTavRetopoProgram kProgram = {3, 3, 3, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(30)

int QorTavSketchRetopoPattern30::GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices,
                                                      QorListPtrQorNepFace& ioCreatedFaces) {
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern30", kSourcePath, ioCreatedVertices, ioCreatedFaces);
  if (!core.Start("Pattern 30")) return S_OK;
  if (core.Size(0) < 2) return E_FAIL;
  QorNepEdge* e1 = core.Border(0, 1);
  QorNepEdge* e2 = core.Border(0, 2);
  if (!e1 || !e2) return E_POINTER;
  if (!QorTavRetopoCore::ShareVertex(e1, e2)) return core.ConfigurationError(134);
  core.Face(e1, e2, core.Single(1), core.Single(2));
  return core.Result();
}
