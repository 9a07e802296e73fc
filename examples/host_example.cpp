// The example host program: builds a closed control mesh cell by cell
// through the library's mesh-editing object, runs an operator on it through
// the run protocol, refines it, and writes the control mesh and the refined
// mesh as OBJ files that any viewer opens.
//
//   qortav_example <output directory>
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavNothingToDoOperator.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A cube with one crease (its top rim fully sharp, the rest smooth), built
// through the mesh-editing object as an operator would.
QorNepDiag BuildControlMesh(QorTavMeshTopoModifOperator* iEditor) {
  const double corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<QorNepVertex*> vertices;
  for (const auto& corner : corners) {
    QorNepVertex* vertex = nullptr;
    const QorNepDiag diag = iEditor->CreateVertex(corner, vertex);
    if (diag != QorNepDiag::Success) return diag;
    vertices.push_back(vertex);
  }
  std::unordered_map<int, QorNepEdge*> edges;
  for (const auto& face : faces) {
    QorListPtrQorNepEdge loop;
    for (int k = 0; k < 4; ++k) {
      const int a = face[k], b = face[(k + 1) % 4];
      const int key = a < b ? a * 8 + b : b * 8 + a;
      QorNepEdge*& edge = edges[key];
      if (!edge) {
        const QorNepDiag diag =
            iEditor->CreateEdge(vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)], edge);
        if (diag != QorNepDiag::Success) return diag;
      }
      loop.Append(edge);
    }
    QorNepFace* created = nullptr;
    const QorNepDiag diag = iEditor->CreateFace(loop, created);
    if (diag != QorNepDiag::Success) return diag;
  }
  for (auto& entry : edges) {
    const int a = entry.first / 8, b = entry.first % 8;
    if (a >= 4 && b >= 4) iEditor->SetSharpnessOnEdge(entry.second, 999);
  }
  return QorNepDiag::Success;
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

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? argv[1] : ".";
  QorNepMesh* mesh = QorNepCreateMesh();
  QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
  if (!editor) {
    std::fprintf(stderr, "could not create the mesh and its mesh-editing object\n");
    if (mesh) mesh->Release();
    return 1;
  }
  QorNepDiag diag = BuildControlMesh(editor);
  if (diag == QorNepDiag::Success) {
    // An operator sharing the mesh and the mesh-editing object: its run ends
    // with the mesh check every operator run ends with.
    QorTavNothingToDoOperator* check = QorTavCreateNothingToDoOperator(mesh, editor);
    diag = check ? check->Run() : QorNepDiag::NullObject;
    delete check;
  }
  if (diag != QorNepDiag::Success) {
    std::fprintf(stderr, "the control mesh could not be built or checked: %s\n", ToString(diag));
    editor->Release();
    mesh->Release();
    return 1;
  }
  const int level = 4;
  const std::string control = directory + "/control.obj";
  const std::string refined = directory + "/refined-level" + std::to_string(level) + ".obj";
  const bool written = WriteControlMesh(mesh, control) && WriteRefinedMesh(mesh, level, refined);
  std::printf("control mesh: %d faces, %d edges, %d vertices -> %s\n", mesh->GetNbFaces(), mesh->GetNbEdges(),
              mesh->GetNbVertices(), control.c_str());
  std::printf("refined to level %d: %d quads -> %s\n", level, mesh->GetNbFaces() << (2 * level), refined.c_str());
  editor->Release();
  mesh->Release();
  if (!written) {
    std::fprintf(stderr, "could not write the OBJ files in %s\n", directory.c_str());
    return 1;
  }
  return 0;
}
