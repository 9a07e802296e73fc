// Four sides with equal opposite counts: two strips leave one quad.
#include "remesh/QorTavSketchRetopoPatterns.h"

#include "remesh/QorTavRetopoCore.h"

namespace {

const char* const kSourcePath = "QorTavRemesh.m/src/QorTavSketchRetopoPattern40.cpp";

// Only sides 0 and 1 have a strip: x0, x1.
const double kObjective[] = {1, 1};
const double kRows[] = {0, 1,  //
                        1, 0,  //
                        0, 1,  //
                        1, 0};
const int kCoreEdges[] = {1, 1, 1, 1};
const QorTavRetopoProgram kProgram = {4, 2, 2, kObjective, kRows, kCoreEdges, 0, nullptr, false};

}  // namespace

QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(40)

int QorTavSketchRetopoPattern40::GenerateSubTopology(QorListPtrQorNepVertex&, QorListPtrQorNepFace& ioCreatedFaces) {
  QorListPtrQorNepVertex unused;
  QorTavRetopoCore core(*this, "QorTavSketchRetopoPattern40", kSourcePath, unused, ioCreatedFaces);
  if (!core.Start("Pattern 40")) return S_OK;
  QorListPtrQorNepEdge loop;
  for (int i = 0; i < 4; ++i)
    if (core.Size(i) == 1) loop.Append(core.Border(i, 1));
  // Without four single edges there is no quad to close the hole with.
  if (loop.Size() != 4) return E_FAIL;
  QorNepFace* face = nullptr;
  CreateFace(loop, face);
  if (!face) return E_POINTER;
  ioCreatedFaces.Append(face);
  return S_OK;
}
