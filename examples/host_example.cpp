// The example host program: the road of one request. It builds the
// library's smooth box, creases its top rim through the mesh-editing
// object, extrudes one face and then a group of faces with the face extrusion,
// checks the mesh, refines it, and tessellates it for display with the
// multi-resolution visualisation creator into its own store. It writes the
// control mesh, the refined mesh and the tessellated surface (triangles with
// normals, checked once written) as OBJ files that any viewer opens.
//
//   qortav_example <output directory>
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuCreator.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavPrimitiveCreationOperator.h"

#include "ObjMeshStore.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The library's smooth box (the cube cage [-1, 1]^3 of 8 vertices) in a new
// mesh handed to the mesh-editing object; the caller owns
// the returned reference. Null when the primitive could not be built.
QorNepMesh* BuildBox(QorTavMeshTopoModifOperator* iEditor) {
  std::unique_ptr<QorTavPrimitiveCreationOperator> box(QorTavCreatePrimitiveCreationOperator(iEditor));
  if (!box) return nullptr;
  box->SetPrimitiveType(0);
  box->SetNbSegments(4);
  const QorNepDiag diag = box->Run();
  std::printf("smooth box: %s\n", ToString(diag));
  return diag == QorNepDiag::Success ? box->GetResultMesh() : nullptr;
}

// The face whose centre lies furthest along iDirection.
QorNepFace* FaceTowards(const QorNepMesh* iMesh, const double* iDirection) {
  QorNepFace* best = nullptr;
  double bestReach = 0.0;
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  for (int i = 1; i <= faces->Size(); ++i) {
    QorNepFace* face = (*faces)[i];
    double reach = 0.0;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      const double* p = face->GetVertex(k)->GetCoordinates();
      reach += p[0] * iDirection[0] + p[1] * iDirection[1] + p[2] * iDirection[2];
    }
    reach /= face->GetNbEdges();
    if (!best || reach > bestReach) {
      best = face;
      bestReach = reach;
    }
  }
  return best;
}

const char* ResultName(QorNepXtrudeFacesResultType iResult) {
  switch (iResult) {
    case QorNepXtrudeFacesResultType::Filled: return "filled";
    case QorNepXtrudeFacesResultType::Joined: return "joined";
    case QorNepXtrudeFacesResultType::Merged: return "merged";
    case QorNepXtrudeFacesResultType::ExtrudedByGroup: return "extruded by group";
    case QorNepXtrudeFacesResultType::ExtrudedEachFace: return "extruded face by face";
    case QorNepXtrudeFacesResultType::Mixed: return "mixed";
    default: return "nothing";
  }
}

// One request: the face extrusion on the host's mesh and mesh-editing
// object, the faces handed over, the options set, Run, the results read.
// iPure 0 lets the operator fill, join or merge small groups and choose the
// length itself; 1 extrudes by group with iLength.
QorNepDiag ExtrudeFaces(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor, const std::vector<QorNepFace*>& iFaces,
                        int iPure, double iLength) {
  std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : iFaces) faces.Append(face);
  op->AddFaces(&faces);
  op->SetPureExtrusion(iPure);
  op->SetLength(iLength);
  const QorNepDiag diag = op->Run();
  double length = 0.0;
  unsigned char closed = 0;
  op->GetLength(length);
  op->GetCloseXtrude(closed);
  std::printf("extruded %d face(s): %s, result %s, length used %g, closed %d\n", static_cast<int>(iFaces.size()),
              ToString(diag), ResultName(op->GetResultType()), length, closed);
  return diag;
}

bool WriteControlMesh(const QorNepMesh* iMesh, const std::string& iPath) {
  std::FILE* file = std::fopen(iPath.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "# control mesh\n");
  std::unordered_map<const QorNepVertex*, int> index;
  const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  for (int i = 1; i <= vertices->Size(); ++i) {
    const QorNepVertex* v = (*vertices)[i];
    if (!v) continue;
    const double* p = v->GetCoordinates();
    std::fprintf(file, "v %.17g %.17g %.17g\n", p[0], p[1], p[2]);
    const int next = static_cast<int>(index.size()) + 1;
    index[v] = next;
  }
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  for (int i = 1; i <= faces->Size(); ++i) {
    const QorNepFace* f = (*faces)[i];
    if (!f) continue;
    std::fprintf(file, "f");
    for (int k = 1; k <= f->GetNbEdges(); ++k) std::fprintf(file, " %d", index[f->GetVertex(k)]);
    std::fprintf(file, "\n");
  }
  return std::fclose(file) == 0;
}

// Writes the level-L grids of every quad face as one watertight mesh: each
// point is written once, whichever face reads it.
bool WriteRefinedMesh(const QorNepMesh* iMesh, int iLevel, const std::string& iPath) {
  std::FILE* file = std::fopen(iPath.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "# refined mesh at level %d\n", iLevel);
  std::unordered_map<const double*, int> index;
  auto indexOf = [&](const double* iPoint) {
    auto found = index.find(iPoint);
    if (found != index.end()) return found->second;
    std::fprintf(file, "v %.17g %.17g %.17g\n", iPoint[0], iPoint[1], iPoint[2]);
    const int next = static_cast<int>(index.size()) + 1;
    index[iPoint] = next;
    return next;
  };
  const int n = 1 << iLevel;
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  std::vector<int> grid(static_cast<std::size_t>((n + 1) * (n + 1)));
  std::string quads;
  for (int i = 1; i <= faces->Size(); ++i) {
    const QorNepFace* f = (*faces)[i];
    if (!f || !f->IsQuad()) continue;
    for (int v = 0; v <= n; ++v)
      for (int u = 0; u <= n; ++u) {
        // The kernel stores each shared point once, so its address names it.
        const double* point = f->GetPoint(u, v, iLevel, 0);
        if (!point) {
          std::fclose(file);
          return false;
        }
        grid[static_cast<std::size_t>(v * (n + 1) + u)] = indexOf(point);
      }
    for (int v = 0; v < n; ++v)
      for (int u = 0; u < n; ++u) {
        auto at = [&](int a, int b) { return grid[static_cast<std::size_t>(b * (n + 1) + a)]; };
        quads += "f " + std::to_string(at(u, v)) + " " + std::to_string(at(u + 1, v)) + " " +
                 std::to_string(at(u + 1, v + 1)) + " " + std::to_string(at(u, v + 1)) + "\n";
      }
  }
  std::fputs(quads.c_str(), file);
  return std::fclose(file) == 0;
}

// Displays the mesh as a host would: the multi-resolution creator chooses a
// level per face so that no edge strays from the surface by more than the
// sag, and pushes every face into the store, which writes them as one mesh
// of triangles. The file is then read back and checked: well formed,
// closed, in one piece and facing outwards, as the extruded box is.
bool WriteTessellation(QorNepMesh* iMesh, double iSag, const std::string& iPath) {
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(iMesh));
  if (!creator) return false;
  creator->SetTesselationSag();
  creator->SetTol(iSag);
  ObjMeshStore store;
  const int run = creator->Run(&store);
  std::printf("tessellated with a sag of %g: %s, %d faces and %d edges stored\n", iSag, run == 0 ? "done" : "failed",
              store.GetNbFaces(), store.GetNbEdges());
  if (run != 0 || store.GetNbRefusedFaces() != 0 || !store.WriteObj(iPath)) return false;
  std::printf("  %d vertices, %d triangles (%d turned to agree with the creator's normals)%s -> %s\n",
              store.GetNbWrittenVertices(), store.GetNbWrittenTriangles(), store.GetNbTurnedTriangles(),
              store.WasTurnedOutwards() ? ", all turned outwards" : "", iPath.c_str());
  const ObjCheck check = CheckObjFile(iPath);
  if (!check._WellFormed) {
    std::fprintf(stderr, "%s is not well formed: %s\n", iPath.c_str(), check._Problem.c_str());
    return false;
  }
  std::printf("  checked: %s, %d piece(s), Euler characteristic %d, enclosed volume %.4g, %d triangle(s) against "
              "their normals\n",
              check._Closed ? "closed" : "open", check._NbPieces, check._EulerCharacteristic, check._Volume,
              check._NbAgainstNormals);
  // The extruded box is a sphere: V - E + F = 2.
  return check._Closed && check._NbPieces == 1 && check._EulerCharacteristic == 2 && check._Volume > 0.0 &&
         check._NbAgainstNormals == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? argv[1] : ".";
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(nullptr);
  QorNepMesh* mesh = editor ? BuildBox(editor) : nullptr;
  if (!mesh) {
    std::fprintf(stderr, "could not build the box and its mesh-editing object\n");
    if (editor) editor->Release();
    return 1;
  }
  const double up[3] = {0, 0, 1}, front[3] = {0, -1, 0}, right[3] = {1, 0, 0};
  QorNepFace* top = FaceTowards(mesh, up);
  // The top rim becomes a crease: fully sharp edges keep it square.
  for (int k = 1; k <= top->GetNbEdges(); ++k) editor->SetSharpnessOnEdge(top->GetEdge(k), 999);
  // The top face goes out by the length the operator chooses (its shortest
  // side); then the front and right faces, which share an edge, go out
  // together by half a unit, their common edge along both normals.
  QorNepDiag diag = ExtrudeFaces(mesh, editor, {top}, 0, -1.0);
  if (diag == QorNepDiag::Success)
    diag = ExtrudeFaces(mesh, editor, {FaceTowards(mesh, front), FaceTowards(mesh, right)}, 1, 0.5);
  // Every run ends with the library's mesh check; the host may repeat it,
  // and ask the kernel too.
  if (diag == QorNepDiag::Success) diag = editor->CheckCurrentMesh(0);
  if (diag == QorNepDiag::Success) diag = mesh->Verification();
  if (diag != QorNepDiag::Success) {
    std::fprintf(stderr, "the control mesh could not be built, extruded or checked: %s\n", ToString(diag));
    editor->Release();
    mesh->Release();
    return 1;
  }
  const int level = 4;
  const std::string control = directory + "/control.obj";
  const std::string refined = directory + "/refined-level" + std::to_string(level) + ".obj";
  const std::string tessellated = directory + "/tessellated.obj";
  const bool written = WriteControlMesh(mesh, control) && WriteRefinedMesh(mesh, level, refined);
  std::printf("control mesh: %d faces, %d edges, %d vertices -> %s\n", mesh->GetNbFaces(), mesh->GetNbEdges(),
              mesh->GetNbVertices(), control.c_str());
  std::printf("refined to level %d: %d quads -> %s\n", level, mesh->GetNbFaces() << (2 * level), refined.c_str());
  if (!written) {
    std::fprintf(stderr, "could not write the OBJ files in %s\n", directory.c_str());
    editor->Release();
    mesh->Release();
    return 1;
  }
  // A sag of half a percent of the box's side of 2.
  const bool displayed = WriteTessellation(mesh, 0.01, tessellated);
  editor->Release();
  mesh->Release();
  if (!displayed) {
    std::fprintf(stderr, "could not tessellate the mesh into %s\n", tessellated.c_str());
    return 1;
  }
  return 0;
}
