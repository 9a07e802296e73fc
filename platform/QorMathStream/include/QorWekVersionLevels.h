#ifndef QORWEKVERSIONLEVELS_H
#define QORWEKVERSIONLEVELS_H

#include "QorMathStreamExport.h"

// Version levels of behaviour changes. An operator whose level is at or above
// a constant takes the newer behaviour, below it the older one. Every constant
// is positive and below 32767, the default level, so the default level takes
// every newer behaviour.
//
// Read them at each use, through the reference: never copy one into a static
// of your own, because tests change the values behind the references
// (QorWekVersionLevelOverride).
extern QORMATHSTREAM_API const short& QorWekVersionLevel_OZU_REVOLVE_ORIENT;
extern QORMATHSTREAM_API const short& QorWekVersionLevel_QorTavGlobalCutOperatorRv5_FollowCells;
extern QORMATHSTREAM_API const short& QorWekVersionLevel_OZU_IR078509;
extern QORMATHSTREAM_API const short& QorWekVersionLevel_OZU_Improve_Symmetry;
extern QORMATHSTREAM_API const short& QorWekVersionLevel_OZU_RI011293_CutByPlane;
extern QORMATHSTREAM_API const short& QorWekVersionLevel_OZU_Improve_CutByPlane;
extern QORMATHSTREAM_API const short& QorWekVersionLevel_SubdivExtrudeJournal_BoundaryEdges;

#endif
