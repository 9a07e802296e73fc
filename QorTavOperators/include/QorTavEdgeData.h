#ifndef QORTAVEDGEDATA_H
#define QORTAVEDGEDATA_H

#include <cstddef>
#include <vector>

#include "QorMathPoint.h"
#include "QorNepDiag.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepFace;

// Two rows of level-L points along one edge, both of 2^L + 1 points and both
// in the edge's own orientation (from its start vertex to its end vertex):
// the points on the edge, its end vertices included, and the row one grid
// step inside a face next to the edge. Owns nothing.
//
// The two row queries size the caller's vector here, in the caller's code,
// and hand its storage to the library, so that no standard type crosses the
// library's interface.
class QORTAVOPERATORS_API QorTavEdgeData {
public:
  // The highest level the rows are read at (the kernel's highest level).
  static constexpr unsigned int sMaxLevel = static_cast<unsigned int>(QorNepMaxSubdivisionLevel);

  explicit QorTavEdgeData(QorNepEdge& iEdge);
  ~QorTavEdgeData();

  // The points of the edge at level iLevel into oPoints (resized to
  // 2^L + 1). An edge computed below the level is subdivided first.
  // 0 on success; 14 for a level above sMaxLevel (oPoints then untouched);
  // 50 when the vector cannot grow or the kernel gives no table for the
  // level; 72 when no subdivision operator can be made; a failed
  // subdivision's diagnostic (traced on nepout). A missing end vertex or
  // position leaves that element as it was.
  QorNepDiag GetAllPoints(unsigned int iLevel, std::vector<QorMathPoint>& oPoints) {
    if (iLevel > sMaxLevel) return QorNepDiag::InvalidLevel;
    if (!Resize(oPoints, (1u << iLevel) + 1)) return QorNepDiag::NullObject;
    return FillAllPoints(iLevel, oPoints.data());
  }

  // The row of iFace's grid one step inside the edge, at level iLevel, into
  // oPoints (resized to 2^L + 1), element 0 next to the edge's start vertex.
  // A face computed below the level is subdivided first. 0 on success; 52
  // for a null face; 14 for a level above sMaxLevel, or level 0 on a
  // triangle; 50 when the vector cannot grow or the kernel gives no table
  // or point for the level; 72 when no subdivision operator can be made; a
  // failed subdivision's diagnostic (traced on nepout); 31 for a face
  // neither four-sided nor a triangle; 65 when the edge is not a side of the
  // face. Elements not yet written on a failure keep their values.
  QorNepDiag GetAllNeighbourPoints(QorNepFace* iFace, unsigned int iLevel, std::vector<QorMathPoint>& oPoints) {
    if (!iFace) return QorNepDiag::NullFace;
    if (iLevel > sMaxLevel) return QorNepDiag::InvalidLevel;
    if (!Resize(oPoints, (1u << iLevel) + 1)) return QorNepDiag::NullObject;
    return FillAllNeighbourPoints(iFace, iLevel, oPoints.data());
  }

private:
  static bool Resize(std::vector<QorMathPoint>& ioPoints, unsigned int iCount) {
    try {
      ioPoints.resize(static_cast<std::size_t>(iCount));
    } catch (...) {
      return false;
    }
    return true;
  }
  // The two rows into a table of 2^L + 1 points, iLevel at most sMaxLevel.
  QorNepDiag FillAllPoints(unsigned int iLevel, QorMathPoint* oPoints);
  QorNepDiag FillAllNeighbourPoints(QorNepFace* iFace, unsigned int iLevel, QorMathPoint* oPoints);

  QorNepEdge* _Edge;
};

#endif
