// A display host built against the installed package: it links only the
// display library, builds a closed quad mesh through the kernel and has the
// multi-resolution creator tessellate it into a store of its own. It runs
// with no library path in its environment, so it starts only if every
// installed library finds the ones it depends on by itself.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"

#include <cmath>
#include <cstdio>

namespace {

class CountingStore : public QorNepVisuStore {
public:
  using QorNepVisuStore::StoreFace;
  int StoreFace(int, unsigned char, float* iPoints, int iNbPoints, float* iNormals, int iNbNormals, int*,
                int iNbTriangles, int*, int iNbStrips, int*, int*, int iNbFans, int*, int) override {
    ++_Faces;
    _Primitives += iNbTriangles + iNbStrips + iNbFans;
    if (iNbPoints != iNbNormals || iNbPoints <= 0) _Broken = true;
    for (int i = 0; i + 2 < iNbNormals; i += 3) {
      const double length = std::sqrt(double(iNormals[i]) * iNormals[i] + double(iNormals[i + 1]) * iNormals[i + 1] +
                                      double(iNormals[i + 2]) * iNormals[i + 2]);
      if (!(std::fabs(length - 1.0) < 1e-3) || !std::isfinite(iPoints[i])) _Broken = true;
    }
    return 0;
  }
  int StoreEdge(int, unsigned char, int, int, int, int*, short) override { return 0; }
  int _Faces = 0;
  int _Primitives = 0;
  bool _Broken = false;
};

}  // namespace

int main() {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return 1;
  // The unit cube, every face turning outwards.
  QorNepVertex* v[8];
  for (int i = 0; i < 8; ++i) {
    const double xyz[3] = {double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
    v[i] = mesh->CreateVertex(xyz);
  }
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& quad : quads) {
    QorListPtrQorNepEdge loop;
    for (int k = 0; k < 4; ++k) {
      QorNepVertex* a = v[quad[k]];
      QorNepVertex* b = v[quad[(k + 1) % 4]];
      QorNepEdge* edge = mesh->GetEdge(a, b);
      loop.Append(edge ? edge : mesh->CreateEdge(a, b));
    }
    mesh->CreateFace(loop);
  }
  bool ok = mesh->GetNbFaces() == 6 && mesh->Verification() == QorNepDiag::Success;

  CountingStore store;
  QorNepVisuCreator* creator = QorCreateVisuMultiResRep(mesh);
  ok = ok && creator && creator->SetTesselationSag() == 0 && creator->SetTol(0.01) == 0;
  ok = ok && creator->Run(&store) == 0 && store._Faces == 6 && store._Primitives > 0 && !store._Broken;
  delete creator;
  std::printf("consumer: %s (%d faces, %d triangles, strips and fans)\n", ok ? "ok" : "failed", store._Faces,
              store._Primitives);
  mesh->Release();
  return ok ? 0 : 1;
}
