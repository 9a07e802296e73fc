// Refined working zones, grids of quads, subdivision matrices, the twist
// analysis and meshes read through the operator that installs them.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorMathPoint.h"
#include "QorTavAdvancedMeshFromSubdivisionOperator.h"
#include "QorTavElementaryGrid.h"
#include "QorTavExtractGridOperator.h"
#include "QorTavLocalMeshCreator.h"
#include "QorTavMeshFromZKOOperator.h"
#include "QorTavMultiExtractGridOperator.h"
#include "QorTavSubdivisionMatrixOperator.h"
#include "QorTavTwistAnalysis.h"
#include "QorTolerance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>

namespace soak {

namespace {

using D = QorNepDiag;

// Builds a separate, refined mesh from a face region and checks its size and its validity. The
// current mesh is only read, so each outcome after the skip goes through ReadOnly.
Outcome RefinedZone(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepFace*> region;
  QorListPtrQorNepFace faces;
  BadEntry bad;
  if (!SpoiledRegion(ioContext, 4, region, faces, bad)) return Skip();
  // Levels 1 and 2 keep the zone small. Level 13, in about one run in twenty, tries a level above
  // 12, the limit that LocalMesh also tests against.
  const int level = r.Chance(0.95) ? r.Int(1, 2) : 13;
  // The operator gets an editor of its own, made without a mesh, and not the context's editor,
  // which works on the current mesh.
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  std::unique_ptr<QorTavAdvancedMeshFromSubdivisionOperator> op(
      QorTavCreateAdvancedMeshFromSubdivisionOperator(ioContext.Mesh(), level, &faces, editor));
  // The function gives up its reference as soon as the operator is built, and must not use editor
  // after this.
  editor->Release();
  if (r.Chance(0.5)) op->SetCheckConnexity();
  if (r.Chance(0.3)) op->SetPutAttributesOnVertices();
  if (r.Chance(0.3)) op->SetAddDetailsInWorkingZone();
  ioContext.Note(std::to_string(region.size()) + " faces" + BadName(bad) + " at level " + std::to_string(level));
  const D diag = op->Run();
  if (diag != D::Success) return ReadOnly(diag);
  // A face of another mesh or a removed face has to make Run refuse, so reaching this point with
  // one of them is a breach. Other kinds of bad entry are not judged here.
  if (bad == BadEntry::Foreign || bad == BadEntry::Removed)
    ioContext.Breach(std::string("a zone holding a") + BadName(bad) + " face was refined");
  QorNepMesh* zone = op->GetResultMesh();
  // The checks below read the zone, so the function has to leave here when there is none.
  if (!zone) {
    ioContext.Breach("a refined zone reported made but not handed out");
    return ReadOnly(diag);
  }
  // The named faces' own grids are in the zone: at least 4^L quads for each
  // named quad, 3 x 4^(L-1) for each named triangle.
  std::unordered_set<const QorNepFace*> named;
  // The set makes a face listed twice count once. At level 2 a quad adds 1 << 4 = 16 and a
  // triangle 3 x (1 << 2) = 12, so one of each gives a minimum of 28; at level 1 they add 4 and 3.
  long least = 0;
  for (QorNepFace* face : region)
    if (named.insert(face).second)
      least += face->GetNbEdges() == 4 ? (1L << (2 * level)) : 3L * (1L << (2 * (level - 1)));
  // This is a lower bound and not an equality, because the zone may also hold faces from around
  // the named ones.
  if (zone->GetNbFaces() < least)
    ioContext.Breach("a refined zone of " + std::to_string(zone->GetNbFaces()) + " faces for at least " +
                     std::to_string(least));
  const D check = zone->Verification();
  if (check != D::Success) ioContext.Breach(std::string("a refined zone fails Verification: ") + ToString(check));
  // The zone was handed out to this function, which releases it once the last check has read it.
  zone->Release();
  return ReadOnly(diag);
}

// A grid extractor that only reads: the rectangle around a seed quad.
Outcome ExtractGrid(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepFace*> faces = ioContext.Faces();
  if (faces.empty()) return Skip();
  // The seed may be any face, a triangle included. A refusal is then simply returned as the
  // diagnostic of a read-only action.
  QorNepFace* seed = r.Pick(faces);
  QorTavExtractGridOperator extractor(seed);
  D diag = extractor.Run();
  if (diag == D::Success) {
    int nbU = 0, nbV = 0;
    QorNepFace** grid = nullptr;
    // diag is reused, so a failure of GetGrid after a good Run is what the function returns. The
    // array is read and freed only when GetGrid succeeds.
    diag = extractor.GetGrid(nbU, nbV, grid);
    if (diag == D::Success) {
      // A rectangle of distinct quads of the mesh, the seed among them,
      // neighbours in a row or a column sharing an edge.
      std::unordered_set<const QorNepFace*> distinct;
      bool seedFound = false;
      // The grid is stored row by row: column i of row j is at nbU * j + i. With nbU = 3, column 1
      // of row 2 is entry 7.
      for (int k = 0; k < nbU * nbV; ++k) {
        if (!grid[k] || grid[k]->GetNbEdges() != 4 || grid[k]->GetMesh() != ioContext.Mesh())
          ioContext.Breach("a grid entry that is not a quad of the mesh");
        distinct.insert(grid[k]);
        seedFound = seedFound || grid[k] == seed;
      }
      // Asks one face for its neighbours across sides 1 to 4, counted from one, so the first
      // argument has to be a quad.
      auto share = [](const QorNepFace* a, const QorNepFace* b) {
        for (int s = 1; s <= 4; ++s)
          if (a->GetAdjacentFace(s) == b) return true;
        return false;
      };
      // Looking only at the next column and the next row tests each neighbouring pair once. A 3 x
      // 2 grid has 4 pairs along its rows and 3 along its columns. The bounds keep the last column
      // from being compared with the start of the next row.
      for (int j = 0; j < nbV; ++j)
        for (int i = 0; i < nbU; ++i) {
          if (i + 1 < nbU && !share(grid[nbU * j + i], grid[nbU * j + i + 1]))
            ioContext.Breach("neighbours in a grid row that share no edge");
          if (j + 1 < nbV && !share(grid[nbU * j + i], grid[nbU * (j + 1) + i]))
            ioContext.Breach("neighbours in a grid column that share no edge");
        }
      if (!seedFound) ioContext.Breach("a grid without its seed");
      // The array belongs to the caller, while the faces it points to stay with the mesh, so only
      // the array is freed.
      delete[] grid;
      ioContext.Note(std::to_string(nbU) + " x " + std::to_string(nbV));
    }
  }
  return ReadOnly(diag);
}

// Splits the whole mesh into grids, then compares what they hold with a separate count of the
// quads. Nothing is random here: the result depends on the current mesh alone.
Outcome MultiExtractGrid(Context& ioContext) {
  std::unique_ptr<QorTavMultiExtractGridOperator> op(QorCreateTavMultiExtractGridOperator(ioContext.Mesh()));
  const D diag = op->Run();
  if (diag == D::Success) {
    // Every quad lies in exactly one grid; the other faces are set aside.
    std::unordered_set<const QorNepFace*> covered;
    long entries = 0;
    const int nbGrids = op->GetNbGrids();
    for (int g = 1; g <= nbGrids; ++g) {
      QorTavElementaryGrid* grid = nullptr;
      // A grid that can't be fetched is passed over without a report of its own. Its quads are
      // then missing from covered, and the count below shows it unless other grids hold them too.
      if (op->GetGrid(g, grid) != D::Success || !grid) continue;
      QorNepFace** faces = grid->GetGrid();
      for (int k = 0; k < grid->GetNumberOfFaces(); ++k) {
        // entries counts every slot, empty ones and repeats included, while covered holds distinct
        // faces. Comparing the two with the number of quads needs both figures.
        ++entries;
        if (faces && faces[k]) covered.insert(faces[k]);
      }
    }
    QorListPtrQorNepFace others;
    op->GetTriangularFaces(others);
    // In a closed ring of 4 quads whose first face is listed again at the end, there are 5 entries
    // and 4 distinct faces. That is why entries may exceed the quads but covered has to equal
    // them.
    int quads = 0;
    for (QorNepFace* face : ioContext.Faces())
      if (face->GetNbEdges() == 4) ++quads;
    // (A grid closed on itself lists a face at both its ends.)
    if (static_cast<int>(covered.size()) != quads || entries < quads ||
        others.Size() != ioContext.Mesh()->GetNbFaces() - quads)
      ioContext.Breach(std::to_string(nbGrids) + " grids hold " + std::to_string(entries) + " entries, " +
                       std::to_string(covered.size()) + " distinct, for " + std::to_string(quads) + " quads");
    ioContext.Note(std::to_string(nbGrids) + " grids");
  }
  return ReadOnly(diag);
}

// The rows of the subdivision matrix times the control points are the
// kernel's level points.
Outcome SubdivisionMatrix(Context& ioContext) {
  Rng& r = ioContext.R();
  // One or two is the size asked of the region, which keeps the matrix and its list of control
  // vertices short.
  std::vector<QorNepFace*> region = FaceRegion(ioContext, r.Int(1, 2));
  if (region.empty()) return Skip();
  QorListPtrQorNepFace faces = ToList<QorListPtrQorNepFace>(region);
  std::unique_ptr<QorTavSubdivisionMatrixOperator> op(QorTavCreateSubdivisionMatrixOperator());
  const int level = r.Int(1, 2);
  op->SetLevel(level);
  // Run is tried only if the faces were accepted, and diag keeps whichever refusal came first.
  D diag = op->SetFaces(&faces);
  if (diag == D::Success) diag = op->Run();
  ioContext.Note(std::to_string(region.size()) + " faces at level " + std::to_string(level));
  if (diag != D::Success) return ReadOnly(diag);
  QorListPtrQorNepVertex controls;
  // Without the control vertices the rows can't be multiplied out, so the action ends as failed
  // and reports no breach.
  if (op->GetControlVertices(controls) != D::Success) return ReadOnly(D::Failed);
  // Details move the kernel's points off the scheme's combinations.
  for (QorNepVertex* v : ioContext.Vertices())
    if (v->HasDetails()) return ReadOnly(diag);
  // The search covers the whole mesh, not just the region, so a single detail anywhere ends the
  // action before the comparison.
  for (QorNepEdge* e : ioContext.Edges())
    if (e->HasDetails()) return ReadOnly(diag);
  for (QorNepFace* f : ioContext.Faces())
    if (f->HasDetails()) return ReadOnly(diag);
  const double slack = ioContext.Slack(1e-9);
  // Forms the weighted sum of the control points. The row counts from 0 and the list from 1, hence
  // iRow[k - 1] beside controls[k]. Weights 0.5 and 0.5 on controls at x = 0 and x = 2 give x = 1.
  // The row must hold one weight for each control, in the order of the list.
  auto combine = [&](const double* iRow, double oPoint[3]) {
    oPoint[0] = oPoint[1] = oPoint[2] = 0.0;
    for (int k = 1; k <= controls.Size(); ++k)
      for (int c = 0; c < 3; ++c) oPoint[c] += iRow[k - 1] * controls[k]->GetCoordinates()[c];
  };
  // A null row or a null kernel point leaves nothing to compare, and it is not counted as a
  // breach.
  auto compare = [&](const double* iRow, const double* iKernel, const char* iWhat) {
    if (!iRow || !iKernel) return;
    double p[3];
    combine(iRow, p);
    const double gap = std::sqrt((p[0] - iKernel[0]) * (p[0] - iKernel[0]) + (p[1] - iKernel[1]) * (p[1] - iKernel[1]) +
                                 (p[2] - iKernel[2]) * (p[2] - iKernel[2]));
    // Written as a negated comparison so that a NaN gap is a breach too; gap > slack would be
    // false for NaN and let it through.
    if (!(gap <= slack)) ioContext.Breach(std::string("a subdivision-matrix row of a ") + iWhat + " misses the kernel's point by " + Num(gap));
  };
  QorNepFace* face = region.front();
  // Only triangles and quads go through the face check. The edge and vertex checks below are made
  // for a face with any number of sides.
  if (face->GetNbEdges() == 3 || face->GetNbEdges() == 4) {
    // A quad is addressed as one grid, daughter 0, with 2^level steps a side. A triangle is split
    // into daughters 1 to 3, each with half as many steps. At level 2 the indices run from 0 to 4
    // on a quad and from 0 to 2 on a triangle daughter.
    const int daughter = face->GetNbEdges() == 4 ? 0 : r.Int(1, 3);
    const int n = face->GetNbEdges() == 4 ? (1 << level) : (1 << (level - 1));
    const int i = r.Int(0, n), j = r.Int(0, n);
    double* row = nullptr;
    if (op->GetFaceWeights(face, i, j, row, daughter) == D::Success) compare(row, face->GetPoint(i, j, level, daughter), "face");
  }
  // The edge and the vertex come from the first face of the region, so both belong to a face given
  // to the operator.
  QorNepEdge* edge = face->GetEdge(r.Int(1, face->GetNbEdges()));
  // Both ends are included: at level 2, k runs from 0 to 4, and 0 and 4 are the ends of the edge.
  const int k = r.Int(0, 1 << level);
  double* row = nullptr;
  if (op->GetEdgeWeights(edge, k, row) == D::Success) compare(row, edge->GetPoint(k, level), "edge");
  QorNepVertex* vertex = face->GetVertex(r.Int(1, face->GetNbEdges()));
  // row is used again from the edge check, and it is compared only if this call succeeds in
  // setting it.
  if (op->GetVertexWeights(vertex, row) == D::Success) compare(row, vertex->GetPoint(level), "vertex");
  return ReadOnly(diag);
}

// Runs the analysis on the whole mesh or on a few faces, with random options, and then checks that
// its answers agree with one another. It doesn't check the thresholds against a computed value.
Outcome TwistAnalysis(Context& ioContext) {
  Rng& r = ioContext.R();
  const int level = r.Int(1, 2);
  QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), ioContext.Mesh(), level);
  // The list is declared outside the branch because its address is given to the analysis and Run
  // comes later; inside the branch it would be gone by then.
  QorListPtrQorNepFace only;
  if (r.Chance(0.5)) {
    only = ToList<QorListPtrQorNepFace>(FaceRegion(ioContext, r.Int(1, 4)));
    analysis.SetProceedOnlyThoseFaces(&only);
  }
  if (r.Chance(0.5)) analysis.SetRecordMaxCurvature();
  if (r.Chance(0.3)) analysis.SetCurvatureThreshold(r.Real(0.5, 50.0));
  if (r.Chance(0.2)) analysis.SetAutoCurvatureThreshold(r.Real(1.0, 20.0), 2);
  const D diag = analysis.Run();
  if (diag == D::Success) {
    const double positive = analysis.GetPositiveThreshold(), negative = analysis.GetNegativeThreshold();
    // After a successful run both directions need a verdict, so NotComputed on either side is a
    // breach.
    if (analysis.GetPositiveFlag() == QorTavThresholdType::NotComputed ||
        analysis.GetNegativeFlag() == QorTavThresholdType::NotComputed)
      ioContext.Breach("a twist analysis run without its verdicts");
    // The threshold has to be a finite number only when the flag says Bounded. With another flag
    // its value is not looked at.
    if (analysis.GetPositiveFlag() == QorTavThresholdType::Bounded && !std::isfinite(positive))
      ioContext.Breach("a bounded positive offset without a finite threshold");
    if (analysis.GetNegativeFlag() == QorTavThresholdType::Bounded && !std::isfinite(negative))
      ioContext.Breach("a bounded negative offset without a finite threshold");
    double zero = 0.0;
    // An offset of zero leaves the surface where it is, so it has to be accepted whatever the
    // thresholds are.
    if (!analysis.CheckOffset(zero)) ioContext.Breach("a null offset refused");
  }
  ioContext.Note("level " + std::to_string(level));
  return ReadOnly(diag);
}

// A corpus file read by the operator that installs it as the current mesh.
Outcome MeshFromZko(Context& ioContext) {
  const std::vector<std::string>& files = CorpusFiles();
  if (files.empty()) return Skip();
  // Both bounds of Int can be drawn, hence size - 1. The test for an empty list above keeps the
  // upper bound from becoming -1.
  const std::string name = files[static_cast<std::size_t>(ioContext.R().Int(0, static_cast<int>(files.size()) - 1))];
  ioContext.Note(name);
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  std::unique_ptr<QorTavMeshFromZKOOperator> op(
      QorTavCreateMeshFromZKOOperator(CorpusPath(name).c_str(), editor));
  // The outcome is filled in by hand and marked as a new mesh, since this action replaces the
  // current mesh and doesn't edit it.
  Outcome outcome;
  outcome._NewMesh = true;
  outcome._Diag = op->Run();
  QorNepMesh* mesh = outcome._Diag == D::Success ? op->GetResultMesh() : nullptr;
  if (outcome._Diag == D::Success && !mesh) ioContext.Breach("a mesh read but not handed out");
  // The editor must point at the very mesh that was handed out. This is why its release waits
  // until after the check.
  if (outcome._Diag == D::Success && editor->GetMesh() != mesh) ioContext.Breach("the mesh-editing object does not edit the mesh read");
  // The operator goes first, then the editor it was built with, and the context gets the new mesh
  // last.
  op.reset();
  editor->Release();
  // When the read fails mesh is null, and the context keeps the mesh it had.
  if (mesh) ioContext.ReplaceMesh(mesh);
  return outcome;
}


// The explicit mesh of the surface around one face and its one-ring; the
// input mesh only read.
Outcome LocalMesh(Context& ioContext) {
  // The creator is given a face and a level but no mesh or editor. About one run in ten uses a
  // removed face, or none at all.
  Rng& r = ioContext.R();
  QorNepFace* face = nullptr;
  if (r.Chance(0.9)) {
    std::vector<QorNepFace*> faces = ioContext.Faces();
    if (faces.empty()) return Skip();
    face = r.Pick(faces);
  } else {
    // This may be null when there is no removed face to give; the note then says so, and the
    // creator is still run.
    face = ioContext.StaleFace();
  }
  // Level 0 is drawn here too. The rare 13 is above the limit of 12 tested below, so a success
  // with it is a breach.
  const int level = r.Chance(0.95) ? r.Int(0, 2) : 13;
  ioContext.Note(std::string(face ? "a face" : "no face") + " at level " + std::to_string(level));
  QorTavLocalMeshCreator creator(face, level);
  const D diag = creator.Run();
  if (diag != D::Success) return ReadOnly(diag);
  // Success is allowed only for a quad at a level of at most 12. The null test has to stay first,
  // as the next one reads the face.
  if (!face || face->GetNbEdges() != 4 || level > 12)
    ioContext.Breach("a local mesh made around a face that is not a live quad or beyond the last level");
  QorNepMesh* local = creator.GetMesh();
  if (!local) {
    ioContext.Breach("a local mesh reported made but not handed out");
    return ReadOnly(diag);
  }
  const D check = local->Verification();
  if (check != D::Success) ioContext.Breach(std::string("a local mesh fails Verification: ") + ToString(check));
  QorListPtrQorNepVertex* vertices = local->GetVertices();
  // Kernel lists count from 1, and an empty slot is skipped before its coordinates are read.
  for (int k = 1; k <= vertices->Size(); ++k) {
    const QorNepVertex* v = (*vertices)[k];
    if (!v) continue;
    const double* p = v->GetCoordinates();
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
      ioContext.Breach("a local mesh with a position that is not finite");
  }
  // The vertices belong to the local mesh, so it is released only after the loop has read them.
  local->Release();
  return ReadOnly(diag);
}

}  // namespace

// The same function signature is used for the read-only actions and for the one that replaces the
// mesh; the returned Outcome is what tells them apart.
void AddGridActions(std::vector<Action>& ioActions) {
  ioActions.push_back({"refined zone", RefinedZone, 2});
  ioActions.push_back({"extract grid", ExtractGrid, 1});
  ioActions.push_back({"multi extract grid", MultiExtractGrid, 1});
  ioActions.push_back({"subdivision matrix", SubdivisionMatrix, 2});
  ioActions.push_back({"twist analysis", TwistAnalysis, 1});
  ioActions.push_back({"mesh from zko", MeshFromZko, 1});
  ioActions.push_back({"local mesh", LocalMesh, 1});
}

}  // namespace soak
