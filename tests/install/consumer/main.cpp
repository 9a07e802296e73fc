// A host program built against the installed package: it creates a mesh
// through the kernel, refines it and checks the result.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cstdio>

int main() {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return 1;
  const double corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  QorNepVertex* v[3];
  for (int i = 0; i < 3; ++i) v[i] = mesh->CreateVertex(corners[i]);
  QorListPtrQorNepEdge loop;
  for (int i = 0; i < 3; ++i) loop.Append(mesh->CreateEdge(v[i], v[(i + 1) % 3]));
  QorNepFace* face = mesh->CreateFace(loop);
  const bool ok = face && mesh->Verification() == QorNepDiag::Success && face->GetPoint(0, 0, 2, 3) != nullptr;
  std::printf("consumer: %s\n", ok ? "ok" : "failed");
  mesh->Release();
  return ok ? 0 : 1;
}
