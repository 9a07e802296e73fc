/*
 * Holds the settings of one join: two edge lists, the chain end vertices, an optional second mesh
 * and the junction options. Each constructor starts from the default one, so the flags have known
 * values before the lists are copied; the overloads that take a second mesh switch join mode on,
 * and the loop overloads mark the boundaries as closed. The setters record values and touch no
 * mesh. Lifetime goes by reference count, so holders pair AddRef with Release instead of deleting
 * the object.
 */
#include "QorTavJoinMeshesParameter.h"

#include <cstdlib>

namespace {

// The junction sharpness of SetSharpnessOnJunctions.
const unsigned short kJunctionSharpness = 100;

}  // namespace

// The count starts at 1, so the creator already holds a reference, and a single Release without
// any AddRef destroys the object.
QorTavJoinMeshesParameter::QorTavJoinMeshesParameter()
    : _RefCount(1),
      _SecondMesh(nullptr),
      _MergeTolerance(0.5),
      _ChainVertices{nullptr, nullptr, nullptr, nullptr},
      _IsJoinMode(0),
      _IsClosedBorderLoop(0),
      _JustMergeWhenSymmetric(0),
      _InsertVerticesMode(0),
      _WeightOnJunctions(0),
      _EnableVerticesResampling(0),
      _Weight(0),
      _WeightIsPositive(1),
      _AutoWeight(1),
      _Complete(true) {}

QorTavJoinMeshesParameter::QorTavJoinMeshesParameter(const QorListPtrQorNepEdge& iLoop1,
                                                     const QorListPtrQorNepEdge& iLoop2)
    : QorTavJoinMeshesParameter() {
  _IsClosedBorderLoop = 1;
  CopyLists(iLoop1, iLoop2);
}

QorTavJoinMeshesParameter::QorTavJoinMeshesParameter(const QorListPtrQorNepEdge& iLoop1, QorNepMesh* iMesh2,
                                                     const QorListPtrQorNepEdge& iLoop2)
    : QorTavJoinMeshesParameter() {
  _IsJoinMode = 1;
  _IsClosedBorderLoop = 1;
  _SecondMesh = iMesh2;
  CopyLists(iLoop1, iLoop2);
}

QorTavJoinMeshesParameter::QorTavJoinMeshesParameter(QorNepVertex* iStart1, const QorListPtrQorNepEdge& iChain1,
                                                     QorNepVertex* iEnd1, QorNepVertex* iStart2,
                                                     const QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2)
    : QorTavJoinMeshesParameter() {
  // Stored as start 1, end 1, start 2, end 2, whereas the operator's _ChainExtremities puts each
  // end of chain 1 next to its partner, so an index does not carry over from one array to the
  // other.
  _ChainVertices[0] = iStart1;
  _ChainVertices[1] = iEnd1;
  _ChainVertices[2] = iStart2;
  _ChainVertices[3] = iEnd2;
  CopyLists(iChain1, iChain2);
}

QorTavJoinMeshesParameter::QorTavJoinMeshesParameter(QorNepVertex* iStart1, const QorListPtrQorNepEdge& iChain1,
                                                     QorNepVertex* iEnd1, QorNepMesh* iMesh2, QorNepVertex* iStart2,
                                                     const QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2)
    : QorTavJoinMeshesParameter(iStart1, iChain1, iEnd1, iStart2, iChain2, iEnd2) {
  _IsJoinMode = 1;
  _SecondMesh = iMesh2;
}

QorTavJoinMeshesParameter::QorTavJoinMeshesParameter(const QorTavJoinMeshesParameter& iOther)
    : QorTavJoinMeshesParameter() {
  *this = iOther;
}

// _RefCount is not copied, since it counts the holders of this object and not those of the source.
// _Complete is taken over before CopyLists runs: CopyLists may set it to false, and a later
// assignment would hide that failure.
QorTavJoinMeshesParameter& QorTavJoinMeshesParameter::operator=(const QorTavJoinMeshesParameter& iOther) {
  if (this == &iOther) return *this;
  _SecondMesh = iOther._SecondMesh;
  _MergeTolerance = iOther._MergeTolerance;
  for (int k = 0; k < 4; ++k) _ChainVertices[k] = iOther._ChainVertices[k];
  _IsJoinMode = iOther._IsJoinMode;
  _IsClosedBorderLoop = iOther._IsClosedBorderLoop;
  _JustMergeWhenSymmetric = iOther._JustMergeWhenSymmetric;
  _InsertVerticesMode = iOther._InsertVerticesMode;
  _WeightOnJunctions = iOther._WeightOnJunctions;
  _EnableVerticesResampling = iOther._EnableVerticesResampling;
  _Weight = iOther._Weight;
  _WeightIsPositive = iOther._WeightIsPositive;
  _AutoWeight = iOther._AutoWeight;
  _Complete = iOther._Complete;
  CopyLists(iOther._Boundary1, iOther._Boundary2);
  return *this;
}

QorTavJoinMeshesParameter::~QorTavJoinMeshesParameter() {
  _Boundary1.RemoveAll(1);
  _Boundary2.RemoveAll(1);
}

// A constructor cannot report a failure: lists that cannot be copied leave
// the parameter without boundaries and marked, so that the run refuses it.
void QorTavJoinMeshesParameter::CopyLists(const QorListPtrQorNepEdge& iBoundary1,
                                          const QorListPtrQorNepEdge& iBoundary2) {
  // The lists stand or fall together: when copying the second one throws, the first is emptied
  // too.
  try {
    _Boundary1 = iBoundary1;
    _Boundary2 = iBoundary2;
  } catch (...) {
    _Boundary1.RemoveAll(1);
    _Boundary2.RemoveAll(1);
    _Complete = false;
  }
}

void QorTavJoinMeshesParameter::AddRef() { ++_RefCount; }

void QorTavJoinMeshesParameter::Release() {
  // The count falls from 1 to 0 exactly once.
  if (_RefCount == 0) return;
  // Nothing may touch a member after this line, as the object may be gone.
  if (--_RefCount == 0) delete this;
}

void QorTavJoinMeshesParameter::SetInsertVerticesMode() { _InsertVerticesMode = 1; }

void QorTavJoinMeshesParameter::SetJustMergeWhenSymmetric(double iTolerance) {
  _MergeTolerance = iTolerance;
  _JustMergeWhenSymmetric = 1;
}

// Shares _Weight and its flags with SetWeightOnBoundaries, so whichever is called last decides.
void QorTavJoinMeshesParameter::SetSharpnessOnJunctions() {
  _WeightOnJunctions = 1;
  _WeightIsPositive = 1;
  _Weight = kJunctionSharpness;
}

// Sign and size are kept apart: -30 gives _Weight 30 with _WeightIsPositive 0, and 0 switches the
// junction weight off again.
void QorTavJoinMeshesParameter::SetWeightOnBoundaries(int iWeight) {
  const long magnitude = std::labs(static_cast<long>(iWeight));
  _Weight = static_cast<unsigned short>(magnitude & 0xFFFF);
  _WeightIsPositive = iWeight >= 0 ? 1 : 0;
  _WeightOnJunctions = magnitude != 0 ? 1 : 0;
}

void QorTavJoinMeshesParameter::SetAutoWeight(unsigned char iAutoWeight) { _AutoWeight = iAutoWeight != 0 ? 1 : 0; }

void QorTavJoinMeshesParameter::SetEnableVerticesResampling() { _EnableVerticesResampling = 1; }
