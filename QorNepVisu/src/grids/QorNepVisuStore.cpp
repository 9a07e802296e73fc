// The store's default bodies: a host's store overrides what it needs.
#include "QorNepVisuStore.h"

#include "QorWekOutput.h"

namespace {

const char kNotImplemented[] = "PAS d'implementation.\n";

// Gives the int methods below one shared answer: the message on the output stream, then a nonzero
// result.
int NotImplemented() {
  QorWekOutput::GetOut() << kNotImplemented;
  return 1;
}

}  // namespace

QorNepVisuStore::~QorNepVisuStore() = default;

int QorNepVisuStore::SetSTLFileName(char*) { return NotImplemented(); }

// Writes the message itself because its answer must be 0, where NotImplemented() would return 1.
unsigned char QorNepVisuStore::DoYouNeed(int) {
  QorWekOutput::GetOut() << kNotImplemented;
  return 0;
}

int QorNepVisuStore::StoreEdge(int, unsigned char, int, int, int, int*, short) { return NotImplemented(); }

int QorNepVisuStore::StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                               int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips,
                               int* iStripLengths, int* iFans, int iNbFans, int* iFanLengths, int iNbEdges,
                               unsigned char) {
  // Drops the trailing unsigned char and passes the rest on unchanged, so a store that overrides
  // only the 15-argument form also receives faces sent through this one.
  return StoreFace(iFaceNumber, iFlag, iPoints, iNbPoints, iNormals, iNbNormals, iTriangles, iNbTriangles, iStrips,
                   iNbStrips, iStripLengths, iFans, iNbFans, iFanLengths, iNbEdges);
}

int QorNepVisuStore::StoreFace(int, unsigned char, float*, int, float*, int, int*, int, int*, int, int*, int*, int,
                               int*, int) {
  // Ends the forwarding from the longer form; calling that one from here would recurse without
  // end.
  return NotImplemented();
}

int QorNepVisuStore::CloseSTLFile() { return NotImplemented(); }

// Writes through none of its pointers, so after a result of 1 the caller's arrays hold what they
// held before.
int QorNepVisuStore::ComputeParamStatisticOfFace(int, int*, int, int*, int, int*, int*, int, int*) {
  return NotImplemented();
}
