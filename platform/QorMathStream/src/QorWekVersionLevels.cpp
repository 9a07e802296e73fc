#include "QorWekVersionLevelOverride.h"
#include "QorWekVersionLevels.h"

namespace {

// The one place the levels are defined. They are distinct and spaced, so a
// test can put an operator's level between any two of them.
constexpr short kDefaultLevels[7] = {
    200,  // OZU_REVOLVE_ORIENT
    210,  // QorTavGlobalCutOperatorRv5_FollowCells
    220,  // OZU_IR078509
    230,  // OZU_Improve_Symmetry
    240,  // OZU_RI011293_CutByPlane
    250,  // OZU_Improve_CutByPlane
    260,  // SubdivExtrudeJournal_BoundaryEdges
};

// Constant-initialised, so the levels are right before any code of any
// library runs. Not const: the test hook changes them behind the references.
short sLevels[7] = {kDefaultLevels[0], kDefaultLevels[1], kDefaultLevels[2], kDefaultLevels[3],
                    kDefaultLevels[4], kDefaultLevels[5], kDefaultLevels[6]};

int IndexOf(const short& iConstant) {
  for (int i = 0; i < 7; ++i)
    if (&iConstant == &sLevels[i]) return i;
  return -1;
}

}  // namespace

const short& QorWekVersionLevel_OZU_REVOLVE_ORIENT = sLevels[0];
const short& QorWekVersionLevel_QorTavGlobalCutOperatorRv5_FollowCells = sLevels[1];
const short& QorWekVersionLevel_OZU_IR078509 = sLevels[2];
const short& QorWekVersionLevel_OZU_Improve_Symmetry = sLevels[3];
const short& QorWekVersionLevel_OZU_RI011293_CutByPlane = sLevels[4];
const short& QorWekVersionLevel_OZU_Improve_CutByPlane = sLevels[5];
const short& QorWekVersionLevel_SubdivExtrudeJournal_BoundaryEdges = sLevels[6];

QorWekVersionLevelOverride::QorWekVersionLevelOverride(const short& iConstant, short iValue)
    : _Level(nullptr), _Previous(0) {
  int index = IndexOf(iConstant);
  if (index < 0) return;
  _Level = &sLevels[index];
  _Previous = *_Level;
  *_Level = iValue;
}

QorWekVersionLevelOverride::~QorWekVersionLevelOverride() {
  if (_Level) *_Level = _Previous;
}

int QorWekVersionLevelOverride::IsValid() const { return _Level != nullptr; }

short QorWekVersionLevelOverride::GetDefaultValue(const short& iConstant) {
  int index = IndexOf(iConstant);
  return index < 0 ? 0 : kDefaultLevels[index];
}
