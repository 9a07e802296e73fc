// New meshes: the primitives, sweeps, revolves and honeycombs of the
// creation operators, fixtures built cell by cell, and the ZKO files of the
// fuzz corpus. Each replaces the current mesh when it succeeds.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorListValQorMathPoint.h"
#include "QorMathAxis.h"
#include "QorNepZKOIO.h"
#include "QorRawColl.h"
#include "QorTavExtrudeCreationOperator.h"
#include "QorTavHoneyCombMaker.h"
#include "QorTavPrimitiveCreationOperator.h"
#include "QorTavRevolveCreationOperator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace soak {

namespace {

// Stands in for sizes, limits and angles in a small share of the draws below, so that the creation
// operators meet input that is not a number.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the operator's result mesh as the current mesh on success.
template <class Operator>
Outcome Finish(Context& ioContext, Operator* iOperator, QorTavMeshTopoModifOperator* iEditor) {
  // The new-mesh flag is set before the run, so a refused creation is also reported as an attempt
  // at a new mesh. In that case the current mesh stays in place.
  Outcome outcome;
  outcome._NewMesh = true;
  outcome._Diag = iOperator ? iOperator->Run() : QorNepDiag::NullObject;
  // The result is asked for before the operator is deleted, and only after a successful run, so a
  // failed run leaves this pointer null and ReplaceMesh is not reached.
  QorNepMesh* result = (iOperator && outcome._Diag == QorNepDiag::Success) ? iOperator->GetResultMesh() : nullptr;
  if (outcome._Diag == QorNepDiag::Success && !result) ioContext.Breach("a success without a result mesh");
  // The operator was created on the editor, so it goes first and the editor is released after it.
  // Finish ends the life of both, and its callers must not touch either afterwards.
  delete iOperator;
  if (iEditor) iEditor->Release();
  if (result) ioContext.ReplaceMesh(result);
  return outcome;
}

// A signed sharpness as the creation operators take them.
int RandomSharpness(Rng& r) {
  // Four of the nine entries are 0, which weights the draw towards 0. The index bounds below are
  // inclusive and must follow the length of this array.
  const int values[] = {0, 0, 0, 0, 30, -30, 100, -100, 999};
  return values[r.Int(0, 8)];
}

// The editor is made on no mesh, since the operator builds its own. If the factory answers null
// the settings are skipped, and Finish reports NullObject and still releases the editor.
Outcome Primitive(Context& ioContext) {
  Rng& r = ioContext.R();
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  QorTavPrimitiveCreationOperator* op = QorTavCreatePrimitiveCreationOperator(editor);
  if (op) {
    // About one draw in twenty takes a type from 9 to 12, past the usual range of 0 to 8.
    const unsigned int type = static_cast<unsigned int>(r.Chance(0.95) ? r.Int(0, 8) : r.Int(9, 12));
    // The odd range of -3 to 3 brings zero and negative counts, but it overlaps the usual one at 2
    // and 3, so an odd draw is not bound to be refused.
    const int segments = r.Chance(0.9) ? r.Int(2, 12) : r.Int(-3, 3);
    op->SetPrimitiveType(type);
    op->SetNbSegments(segments);
    ioContext.Note("type " + std::to_string(type) + " segments " + std::to_string(segments));
    // About seven draws in a hundred give a size of zero or NaN, in equal parts.
    const double size = r.Chance(0.93) ? r.Real(0.3, 4.0) : (r.Chance(0.5) ? 0.0 : kNaN);
    const double origin[3] = {r.Real(-5, 5), r.Real(-5, 5), r.Real(-5, 5)};
    if (r.Chance(0.5)) {
      const double direction[3] = {r.Real(-1, 1), r.Real(-1, 1), r.Real(-1, 1)};
      op->SetPlacement(origin, r.Int(-1, 1), direction, size);
    } else {
      // A frame of independent, unnormalised axes (sometimes dependent).
      QorMathDirection x(r.Real(0.5, 2), r.Real(-0.3, 0.3), r.Real(-0.3, 0.3));
      QorMathDirection y(r.Real(-0.3, 0.3), r.Real(0.5, 2), r.Real(-0.3, 0.3));
      // The factor -1 points the third axis the other way in about one frame of five, which
      // usually makes the frame left-handed.
      QorMathDirection z(r.Real(-0.3, 0.3), r.Real(-0.3, 0.3), r.Real(0.5, 2) * (r.Chance(0.2) ? -1 : 1));
      // Two equal axes flatten the frame: its determinant is zero and it has no inverse.
      if (r.Chance(0.04)) z = x;
      op->SetAxisAndSize(QorMathAxis(QorMathPoint(origin), x, y, z), size);
    }
  }
  return Finish(ioContext, op, editor);
}

// A profile in the plane z = 0: a closed polygon around the origin or an
// open zigzag, its points never closer than a tenth of its size.
void RandomProfile(Rng& r, bool iClosed, int iNbPoints, QorListValQorMathPoint& oPoints) {
  for (int k = 0; k < iNbPoints; ++k) {
    if (iClosed) {
      // Each angle moves by at most a fifth of a step, so neighbours stay at least 0.6 of a step
      // apart and the corners keep their order. With three points the step is 120 degrees and the
      // smallest gap 72.
      const double angle = 2.0 * 3.14159265358979 * (k + r.Real(-0.2, 0.2)) / iNbPoints;
      const double radius = r.Real(0.6, 1.4);
      oPoints.Append(QorMathPoint(radius * std::cos(angle), radius * std::sin(angle), 0.0));
    } else {
      // Neighbours advance by 0.3 to 0.7 in x (0.5 less or plus twice 0.1), so an open profile
      // cannot turn back or cross itself.
      oPoints.Append(QorMathPoint(0.5 * k + r.Real(-0.1, 0.1), r.Real(-0.5, 0.5), 0.0));
    }
  }
}

Outcome Sweep(Context& ioContext) {
  Rng& r = ioContext.R();
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  QorTavExtrudeCreationOperator* op = QorTavCreateExtrudeCreationOperator(editor);
  if (op) {
    const bool closed = r.Chance(0.5);
    const int nbPoints = r.Int(closed ? 3 : 2, 7);
    QorListValQorMathPoint points;
    RandomProfile(r, closed, nbPoints, points);
    QorRawCollint pointSharpness;
    // In one case of twenty the list is one value short of the points, for example four values for
    // five points, to see how the operator takes lists that do not match.
    const int nbSharpness = r.Chance(0.95) ? nbPoints : nbPoints - 1;
    for (int k = 0; k < nbSharpness; ++k) pointSharpness.Append(RandomSharpness(r));
    op->SetProfile(points, pointSharpness, closed ? 1 : 0);
    QorRawCollint segmentSharpness;
    for (int k = 0; k < nbPoints; ++k) segmentSharpness.Append(RandomSharpness(r));
    op->SetProfileEdgesSharpness(segmentSharpness);
    const double length = r.Real(0.5, 3.0);
    // The usual direction rises by at least 0.5 out of the profile's plane and leans by at most
    // 0.3 in x and in y, so the sweep never slides within that plane. The rare one is only 0.05
    // long.
    op->SetDirection(r.Chance(0.95) ? QorMathVector(r.Real(-0.3, 0.3), r.Real(-0.3, 0.3), length)
                                    : QorMathVector(0.0, 0.0, 0.05));
    op->SetLimits(0.0, r.Chance(0.95) ? r.Real(0.5, 1.0) : kNaN, 0.001);
    const int steps = r.Int(1, 5);
    op->SetNbSteps(steps);
    if (r.Chance(0.3)) op->SetScales(r.Real(0.5, 1.5), r.Real(0.5, 1.5));
    if (r.Chance(0.3)) op->SetTwistAngles(r.Real(-45, 45), r.Real(-45, 45));
    if (r.Chance(0.2)) op->SetOrientationMode(static_cast<unsigned int>(r.Int(0, 4)));
    op->SetAutoWeight(r.Chance(0.7));
    ioContext.Note(std::string(closed ? "closed" : "open") + " profile of " + std::to_string(nbPoints) +
                   " points, " + std::to_string(steps) + " steps");
  }
  return Finish(ioContext, op, editor);
}

Outcome Revolve(Context& ioContext) {
  Rng& r = ioContext.R();
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  QorTavRevolveCreationOperator* op = QorTavCreateRevolveCreationOperator(editor);
  if (op) {
    const bool closed = r.Chance(0.3);
    const int nbPoints = r.Int(closed ? 3 : 2, 6);
    // A profile in the half plane x > 0 about the y axis; now and then a
    // point on the axis (its copies coincide: the mesh check refuses).
    QorListValQorMathPoint points;
    for (int k = 0; k < nbPoints; ++k) {
      // The closed profile lies on a circle of radius 0.5 about x = 1.5, so its x stays between 1
      // and 2, clear of the axis. The open one climbs by 0.4 to 0.8 in y from point to point.
      double x = closed ? 1.5 + 0.5 * std::cos(6.283185307 * k / nbPoints) : r.Real(0.4, 2.0);
      double y = closed ? 0.5 * std::sin(6.283185307 * k / nbPoints) : 0.6 * k + r.Real(-0.1, 0.1);
      // The draw is made for each point, so an open profile of six points gets at least one such
      // point about once in six.
      if (!closed && r.Chance(0.03)) x = 0.0;
      points.Append(QorMathPoint(x, y, 0.0));
    }
    QorRawCollint pointSharpness;
    for (int k = 0; k < nbPoints; ++k) pointSharpness.Append(RandomSharpness(r));
    op->SetProfile(points, pointSharpness, closed ? 1 : 0);
    const double origin[3] = {0.0, 0.0, 0.0};
    // The tilt is small enough to keep the axis beside the profile: the highest open point has y =
    // 3.1, where the axis has moved by at most 0.31 in x, less than the usual smallest x of 0.4.
    const double direction[3] = {r.Real(-0.1, 0.1), 1.0, r.Real(-0.1, 0.1)};
    op->SetAxis(origin, direction);
    const int sections = r.Int(3, 12);
    op->SetNbSections(sections);
    const double angle = r.Chance(0.6) ? 360.0 : r.Real(20.0, 350.0);
    if (r.Chance(0.8))
      op->SetAngle(angle);
    else
      op->SetAngles(r.Real(-90, 90), r.Real(90, 400), r.Chance(0.9) ? r.Real(5, 60) : kNaN);
    const int caps = r.Int(0, 3);
    op->SetCaps(caps);
    QorRawCollint segmentSharpness;
    for (int k = 0; k < nbPoints; ++k) segmentSharpness.Append(RandomSharpness(r));
    op->SetProfileEdgesSharpness(segmentSharpness, RandomSharpness(r), RandomSharpness(r));
    op->SetAutoWeight(r.Chance(0.7));
    ioContext.Note(std::string(closed ? "closed" : "open") + " profile of " + std::to_string(nbPoints) +
                   " points, " + std::to_string(sections) + " sections, caps " + std::to_string(caps));
  }
  return Finish(ioContext, op, editor);
}

Outcome Honeycomb(Context& ioContext) {
  Rng& r = ioContext.R();
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  QorTavHoneyCombMaker* op = QorTavCreateHoneyCombMaker(editor);
  if (op) {
    const int nbU = r.Chance(0.95) ? r.Int(1, 3) : 0;
    const int nbV = r.Int(1, 3);
    op->SetNbCells(nbU, nbV);
    const double outer = r.Real(0.5, 2.0);
    // The second radius is normally 0.3 to 0.85 of the first. In one case of twenty it is 1.2
    // times as large, which turns the two round.
    op->SetRadii(outer, r.Chance(0.95) ? outer * r.Real(0.3, 0.85) : outer * 1.2);
    const bool twoLayers = r.Chance(0.5);
    if (twoLayers) op->SetTwoLayers();
    if (r.Chance(0.4)) op->SetWeights(RandomSharpness(r), RandomSharpness(r), RandomSharpness(r));
    op->SetAutoWeight(r.Chance(0.7));
    ioContext.Note(std::to_string(nbU) + " x " + std::to_string(nbV) + (twoLayers ? " two layers" : ""));
  }
  return Finish(ioContext, op, editor);
}

Outcome ZkoFile(Context& ioContext) {
  const std::vector<std::string>& files = CorpusFiles();
  if (files.empty()) {
    // The macro must expand to a string literal, because it is joined to the text before it at
    // compile time. An empty corpus is a breach, so a missing directory does not pass unnoticed as
    // a skipped step.
    ioContext.Breach("no ZKO file in " QORTAV_SOAK_CORPUS_DIR);
    return Skip();
  }
  const std::string name = files[static_cast<std::size_t>(ioContext.R().Int(0, static_cast<int>(files.size()) - 1))];
  ioContext.Note(name);
  QorNepZKOIO reader(CorpusPath(name).c_str());
  QorNepMesh* mesh = nullptr;
  Outcome outcome;
  outcome._NewMesh = true;
  // Success and a mesh must come together: both success without a mesh and a refusal with one are
  // breaches.
  outcome._Diag = reader.UnStream(mesh);
  if (outcome._Diag == QorNepDiag::Success) {
    if (!mesh) ioContext.Breach("the reader answers success without a mesh");
    else ioContext.ReplaceMesh(mesh);
  } else if (mesh) {
    ioContext.Breach("the reader refuses the file but hands out a mesh");
    // The mesh handed out with a refusal is not taken over, so it is released here.
    mesh->Release();
  }
  return outcome;
}

// The fixtures of the test suites, built cell by cell through the kernel.
Outcome Fixture(Context& ioContext) {
  Rng& r = ioContext.R();
  qortest::MeshPtr mesh;
  switch (r.Int(0, 3)) {
    case 0:
      mesh = qortest::MakeGrid(r.Int(1, 6), r.Int(1, 6));
      ioContext.Note("grid");
      break;
    case 1:
      mesh = qortest::MakeTorus(r.Int(3, 8), r.Int(3, 6));
      ioContext.Note("torus");
      break;
    case 2:
      mesh = qortest::MakeMixedPrism();
      ioContext.Note("mixed prism");
      break;
    default:
      mesh = qortest::MakeCube();
      ioContext.Note("cube");
      break;
  }
  Outcome outcome;
  outcome._NewMesh = true;
  outcome._Diag = mesh ? QorNepDiag::Success : QorNepDiag::NullObject;
  // The smart pointer gives up the mesh here, as ReplaceMesh takes it over. Passing get() instead
  // would leave two owners.
  if (mesh) ioContext.ReplaceMesh(mesh.release());
  return outcome;
}

}  // namespace

// Primitives and fixtures take three of the ten draws each, the other four kinds one each. The
// creation is not tried again when it is refused or skipped, so the caller must look at the
// outcome before it counts on a mesh.
Outcome StartMesh(Context& ioContext) {
  switch (ioContext.R().Int(0, 9)) {
    case 0:
    case 1:
    case 2:
      return Primitive(ioContext);
    case 3:
      return Sweep(ioContext);
    case 4:
      return Revolve(ioContext);
    case 5:
      return Honeycomb(ioContext);
    case 6:
      return ZkoFile(ioContext);
    default:
      return Fixture(ioContext);
  }
}

// Fixture is not in this list, so fixtures appear only through StartMesh.
void AddCreationActions(std::vector<Action>& ioActions) {
  ioActions.push_back({"primitive", Primitive, 2});
  ioActions.push_back({"sweep", Sweep, 1});
  ioActions.push_back({"revolve", Revolve, 1});
  ioActions.push_back({"honeycomb", Honeycomb, 1});
  ioActions.push_back({"zko file", ZkoFile, 1});
}

}  // namespace soak
