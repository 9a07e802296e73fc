#ifndef QORTAVSKETCHRETOPOPATTERNS_H
#define QORTAVSKETCHRETOPOPATTERNS_H

#include "remesh/QorTavSketchRetopoPatternBase.h"

// The sixteen patterns, each in its own source file with its program and
// its core: 20 for two sides; 30, 31 for three; 40 to 44 for four; 50 to 53
// for five; 60 to 63 for six.
#define QORTAV_DECLARE_RETOPO_PATTERN(NUMBER)                                                                   \
  class QorTavSketchRetopoPattern##NUMBER : public QorTavSketchRetopoPatternBase {                              \
  public:                                                                                                      \
    QorTavSketchRetopoPattern##NUMBER();                                                                       \
    ~QorTavSketchRetopoPattern##NUMBER() override;                                                             \
    int CheckFeasibility(const int* iSideCounts, bool& oFeasible) override;                                    \
    int GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices, QorListPtrQorNepFace& ioCreatedFaces)   \
        override;                                                                                              \
  };

QORTAV_DECLARE_RETOPO_PATTERN(20)
QORTAV_DECLARE_RETOPO_PATTERN(30)
QORTAV_DECLARE_RETOPO_PATTERN(31)
QORTAV_DECLARE_RETOPO_PATTERN(40)
QORTAV_DECLARE_RETOPO_PATTERN(41)
QORTAV_DECLARE_RETOPO_PATTERN(42)
QORTAV_DECLARE_RETOPO_PATTERN(43)
QORTAV_DECLARE_RETOPO_PATTERN(44)
QORTAV_DECLARE_RETOPO_PATTERN(50)
QORTAV_DECLARE_RETOPO_PATTERN(51)
QORTAV_DECLARE_RETOPO_PATTERN(52)
QORTAV_DECLARE_RETOPO_PATTERN(53)
QORTAV_DECLARE_RETOPO_PATTERN(60)
QORTAV_DECLARE_RETOPO_PATTERN(61)
QORTAV_DECLARE_RETOPO_PATTERN(62)
QORTAV_DECLARE_RETOPO_PATTERN(63)

#undef QORTAV_DECLARE_RETOPO_PATTERN

// What each pattern's source file defines the same way: N, the number of
// unknowns, and the program (kProgram, in the file) its CheckFeasibility
// solves.
#define QORTAV_DEFINE_RETOPO_PATTERN_PROGRAM(NUMBER)                                                         \
  QorTavSketchRetopoPattern##NUMBER::QorTavSketchRetopoPattern##NUMBER() {                                  \
    _NbSides = kProgram._NbSides;                                                                          \
    _NbUnknowns = kProgram._NbUnknowns;                                                                    \
  }                                                                                                        \
  QorTavSketchRetopoPattern##NUMBER::~QorTavSketchRetopoPattern##NUMBER() = default;                        \
  int QorTavSketchRetopoPattern##NUMBER::CheckFeasibility(const int* iSideCounts, bool& oFeasible) {        \
    return CheckFeasibilityOf(kProgram, iSideCounts, oFeasible);                                           \
  }

// The patterns tried for a contour of iNbSides sides, in the order they are
// tried; oNumbers receives their numbers (at most 5). Returns the count (0
// for a number of sides no pattern fills).
int QorTavRetopoCandidates(int iNbSides, int* oNumbers);
// A new pattern of that number, or null (unknown number or no memory).
QorTavSketchRetopoPatternBase* QorTavCreateRetopoPattern(int iNumber);

#endif
