// Local cutting: an explicit grid of quads sampled over one face.
#include "QorNepLocalCutting.h"

#include "QorNepDiag.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

namespace {

constexpr int kMaxCuts = 1 << 16;
constexpr long long kMaxPoints = 1LL << 24;

int Code(QorNepDiag iDiag) { return static_cast<int>(iDiag); }

QorNepDiag CheckCuts(int iNb, const double* iCuts) {
  if (iNb < 0 || iNb > kMaxCuts) return QorNepDiag::InvalidCount;
  if (iNb > 0 && !iCuts) return QorNepDiag::NullArgument;
  double previous = 0.0;
  for (int i = 0; i < iNb; ++i) {
    // Written so that a NaN fails too.
    if (!(iCuts[i] > previous && iCuts[i] < 1.0)) return QorNepDiag::InvalidValue;
    previous = iCuts[i];
  }
  return QorNepDiag::Success;
}

// The cell of a level grid of n steps that holds parameter t, and the
// position inside it. The last cell is closed, so t = 1 gives (n - 1, 1).
void Locate(double iT, int iSteps, int& oCell, double& oFraction) {
  const double x = iT * iSteps;
  int cell = static_cast<int>(std::floor(x));
  if (cell > iSteps - 1) cell = iSteps - 1;
  if (cell < 0) cell = 0;
  oCell = cell;
  oFraction = x - cell;
}

void FreeTable(double** ioTable, int iCount) {
  if (!ioTable) return;
  for (int k = 0; k < iCount; ++k) delete[] ioTable[k];
  delete[] ioTable;
}

// Fills the empty mesh with the grid of quads on the table's points; false
// when the mesh refuses a creation (its GetDiag tells why).
bool BuildPiece(QorNepMesh* iMesh, double* const* iTable, int iNbU, int iNbV) {
  std::vector<QorNepVertex*> vertices;
  std::vector<QorNepEdge*> alongU, alongV;  // (i, j) -> (i+1, j) and (i, j) -> (i, j+1)
  const int count = iNbU * iNbV;
  vertices.resize(static_cast<std::size_t>(count), nullptr);
  alongU.resize(static_cast<std::size_t>(iNbU - 1) * iNbV, nullptr);
  alongV.resize(static_cast<std::size_t>(iNbU) * (iNbV - 1), nullptr);
  auto vertexAt = [&](int iI, int iJ) { return vertices[static_cast<std::size_t>(iJ) * iNbU + iI]; };
  auto edgeU = [&](int iI, int iJ) -> QorNepEdge*& { return alongU[static_cast<std::size_t>(iJ) * (iNbU - 1) + iI]; };
  auto edgeV = [&](int iI, int iJ) -> QorNepEdge*& { return alongV[static_cast<std::size_t>(iJ) * iNbU + iI]; };

  for (int k = 0; k < count; ++k) {
    vertices[static_cast<std::size_t>(k)] = iMesh->CreateVertex(iTable[k]);
    if (!vertices[static_cast<std::size_t>(k)]) return false;
  }
  for (int j = 0; j < iNbV; ++j) {
    for (int i = 0; i + 1 < iNbU; ++i)
      if (!(edgeU(i, j) = iMesh->CreateEdge(vertexAt(i, j), vertexAt(i + 1, j)))) return false;
    if (j + 1 < iNbV)
      for (int i = 0; i < iNbU; ++i)
        if (!(edgeV(i, j) = iMesh->CreateEdge(vertexAt(i, j), vertexAt(i, j + 1)))) return false;
  }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j + 1 < iNbV; ++j)
    for (int i = 0; i + 1 < iNbU; ++i) {
      loop.RemoveAll();
      // Starts with the edge leaving (i, j) along u: corner 1 is (i, j).
      loop.Append(edgeU(i, j));
      loop.Append(edgeV(i + 1, j));
      loop.Append(edgeU(i, j + 1));
      loop.Append(edgeV(i, j));
      if (!iMesh->CreateFace(loop)) return false;
    }

  return true;
}

}  // namespace

int NewLocalCuttingFace_Vux(int iLevel, QorNepFace* iFace, int iNbCutsU, const double* iCutsU, int iNbCutsV,
                            const double* iCutsV, int& oNbU, int& oNbV, double**& oGrid, QorNepMesh*& oMesh,
                            int& ioValue) {
  (void)ioValue;  // the caller's own value, kept as it is
  oNbU = oNbV = 0;
  oGrid = nullptr;
  oMesh = nullptr;
  if (!iFace) return Code(QorNepDiag::NullInputFace);
  if (!iFace->GetMesh()) return Code(QorNepDiag::NoMesh);
  if (iLevel < 0) return Code(QorNepDiag::InvalidLevel);
  if (iLevel > QorNepMaxSubdivisionLevel) return Code(QorNepDiag::InvalidValue);
  QorNepDiag diag = CheckCuts(iNbCutsU, iCutsU);
  if (diag == QorNepDiag::Success) diag = CheckCuts(iNbCutsV, iCutsV);
  if (diag != QorNepDiag::Success) return Code(diag);
  if (!iFace->IsQuad()) return Code(QorNepDiag::FaceNotQuad);

  const int nbU = iNbCutsU + 2, nbV = iNbCutsV + 2;
  if (static_cast<long long>(nbU) * nbV > kMaxPoints) return Code(QorNepDiag::InvalidCount);
  const int count = nbU * nbV;
  std::vector<double> paramU, paramV, positions;
  try {
    paramU.reserve(static_cast<std::size_t>(nbU));
    paramV.reserve(static_cast<std::size_t>(nbV));
    positions.resize(3 * static_cast<std::size_t>(count));
  } catch (...) {
    return Code(QorNepDiag::NullObject);
  }
  paramU.push_back(0.0);
  for (int i = 0; i < iNbCutsU; ++i) paramU.push_back(iCutsU[i]);
  paramU.push_back(1.0);
  paramV.push_back(0.0);
  for (int j = 0; j < iNbCutsV; ++j) paramV.push_back(iCutsV[j]);
  paramV.push_back(1.0);

  // Sampling. On a side of the face one of the two fractions is exactly 0
  // (or the cell is the last and the fraction exactly 1), so the points of
  // the other grid line get a weight of exactly 0 and the side's point is
  // interpolated from that side's points alone.
  const int steps = 1 << iLevel;
  for (int j = 0; j < nbV; ++j) {
    int cellV = 0;
    double g = 0.0;
    Locate(paramV[static_cast<std::size_t>(j)], steps, cellV, g);
    for (int i = 0; i < nbU; ++i) {
      int cellU = 0;
      double f = 0.0;
      Locate(paramU[static_cast<std::size_t>(i)], steps, cellU, f);
      const double weights[4] = {(1.0 - f) * (1.0 - g), f * (1.0 - g), f * g, (1.0 - f) * g};
      const int corners[4][2] = {{cellU, cellV}, {cellU + 1, cellV}, {cellU + 1, cellV + 1}, {cellU, cellV + 1}};
      double* out = &positions[3 * (static_cast<std::size_t>(j) * nbU + i)];
      out[0] = out[1] = out[2] = 0.0;
      for (int k = 0; k < 4; ++k) {
        if (weights[k] == 0.0) continue;
        const double* p = iFace->GetPoint(corners[k][0], corners[k][1], iLevel, 0);
        if (!p) return Code(QorNepDiag::EvaluationNotAvailable);
        for (int c = 0; c < 3; ++c) out[c] += weights[k] * p[c];
      }
    }
  }

  double** table = new (std::nothrow) double*[static_cast<std::size_t>(count)];
  if (!table) return Code(QorNepDiag::NullObject);
  for (int k = 0; k < count; ++k) table[k] = nullptr;
  for (int k = 0; k < count; ++k) {
    table[k] = new (std::nothrow) double[3];
    if (!table[k]) {
      FreeTable(table, count);
      return Code(QorNepDiag::NullObject);
    }
    for (int c = 0; c < 3; ++c) table[k][c] = positions[3 * static_cast<std::size_t>(k) + c];
  }

  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) {
    FreeTable(table, count);
    return Code(QorNepDiag::NullObject);
  }
  auto fail = [&](QorNepDiag iDiag) {
    mesh->Release();
    FreeTable(table, count);
    return Code(iDiag != QorNepDiag::Success ? iDiag : QorNepDiag::NullObject);
  };
  try {
    if (!BuildPiece(mesh, table, nbU, nbV)) return fail(mesh->GetDiag());
  } catch (...) {
    return fail(QorNepDiag::NullObject);
  }
  oNbU = nbU;
  oNbV = nbV;
  oGrid = table;
  oMesh = mesh;
  return 0;
}
