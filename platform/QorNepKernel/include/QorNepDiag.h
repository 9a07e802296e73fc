#ifndef QORNEPDIAG_H
#define QORNEPDIAG_H

#include "QorNepKernelExport.h"

#include <cstdint>

// The kernel's diagnostic code. 0 is success, anything else a failure that
// callers pass up unchanged. Values are fixed: hosts and stored traces rely
// on the numbers.
enum class QorNepDiag : std::int32_t {
  Success = 0,
  NullArgument = 1,
  NullInputMesh = 2,
  NullInputFace = 3,
  NullInputEdge = 4,
  NullInputVertex = 5,
  NullInputCell = 6,
  NullInputList = 8,
  IndexOutOfRange = 11,
  InvalidValue = 12,
  UnsuitableVertex = 13,
  InvalidLevel = 14,
  NullCellInList = 15,
  InvalidListSize = 16,
  CellOfOtherMesh = 17,
  IncompatibleTopology = 18,
  IncompatibleParameters = 22,
  NullEdgeInMesh = 24,
  NullVertexInMesh = 25,
  BevelVertexOnBorder = 26,
  NotConnected = 28,
  DegenerateGeometry = 29,
  FaceNotQuad = 30,
  UnsupportedFaceType = 31,
  UnexpectedConfiguration = 33,
  SameCellTwice = 34,
  CellsToMerge = 35,
  EdgeNotFree = 36,
  NoFaceCreated = 37,
  UnhandledConfiguration = 38,
  TooFewEdges = 40,
  InternalValenceTwo = 41,
  ValenceTooHigh = 42,
  DetailsNotConvertible = 43,
  Failed = 49,
  NullObject = 50,
  NoMesh = 51,
  NullFace = 52,
  NullEdge = 53,
  NullVertex = 54,
  SubsetStartMissing = 55,
  NullList = 61,
  InvalidCount = 62,
  InvalidSubdivisionData = 63,
  LevelNotSet = 64,
  CellNotFound = 65,
  FloodFillStopped = 68,
  FloodFillCompleted = 69,
  NullTopoModifOperator = 71,
  OperatorMissing = 72,
  AlreadyRun = 75,
  ResultNotComputed = 76,
  NoInputSet = 77,
  EvaluationNotAvailable = 79,
  CurvatureFailed = 80,
  NotImplemented = 88
};

// The name of a diagnostic, for traces. Never null: an unknown value gives
// "QorNepDiag::Unknown".
QORNEPKERNEL_API const char* ToString(QorNepDiag iDiag);

#endif
