#ifndef BENCHCOUNTINGSTORE_H
#define BENCHCOUNTINGSTORE_H

// A display store that only counts what a creator pushes into it.

#include "QorNepVisuStore.h"

#include <benchmark/benchmark.h>

namespace QorBench {

// Counts triangles as a renderer would draw them: a strip of k indices
// gives k - 2, and so does a fan of k indices, whose last index repeats its
// first rim point to close it.
class CountingStore : public QorNepVisuStore {
public:
  using QorNepVisuStore::StoreFace;

  int StoreFace(int, unsigned char, float* iPoints, int, float*, int, int*, int iNbTriangles, int*, int iNbStrips,
                int* iStripLengths, int*, int iNbFans, int* iFanLengths, int, unsigned char) override {
    long long count = iNbTriangles;
    for (int s = 0; s < iNbStrips; ++s) count += iStripLengths[s] - 2;
    for (int f = 0; f < iNbFans; ++f) count += iFanLengths[f] - 2;
    triangles += count;
    benchmark::DoNotOptimize(iPoints);
    ++faces;
    return 0;
  }

  int StoreEdge(int, unsigned char, int iNbIndices, int, int, int*, short) override {
    indices += iNbIndices;
    return 0;
  }

  long long triangles = 0, faces = 0, indices = 0;
};

}  // namespace QorBench

#endif
