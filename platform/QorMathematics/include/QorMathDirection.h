#ifndef QORMATHDIRECTION_H
#define QORMATHDIRECTION_H

#include <type_traits>

#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// A direction of space: three contiguous doubles like QorMathVector, and NOT
// normalised on construction, so callers can test its Norm. Default
// (0, 0, 0). Converts freely to and from QorMathVector.
class QORMATHEMATICS_API QorMathDirection {
public:
  constexpr QorMathDirection() : _Coord{0.0, 0.0, 0.0} {}
  constexpr QorMathDirection(double iX, double iY, double iZ) : _Coord{iX, iY, iZ} {}
  QorMathDirection(const QorMathVector& iVector) : _Coord{iVector.X(), iVector.Y(), iVector.Z()} {}

  operator QorMathVector() const { return QorMathVector(_Coord[0], _Coord[1], _Coord[2]); }
  QorMathVector GetVector() const { return *this; }

  double X() const { return _Coord[0]; }
  double Y() const { return _Coord[1]; }
  double Z() const { return _Coord[2]; }
  const double* GetCoord() const { return _Coord; }
  void GetCoord(double& oX, double& oY, double& oZ) const {
    oX = _Coord[0];
    oY = _Coord[1];
    oZ = _Coord[2];
  }
  void SetCoord(double iX, double iY, double iZ) {
    _Coord[0] = iX;
    _Coord[1] = iY;
    _Coord[2] = iZ;
  }

  // Arithmetic goes through QorMathVector and gives vectors.
  QorMathDirection operator-() const { return QorMathDirection(-_Coord[0], -_Coord[1], -_Coord[2]); }
  QorMathVector operator+(const QorMathVector& iVector) const { return GetVector() + iVector; }
  QorMathVector operator-(const QorMathVector& iVector) const { return GetVector() - iVector; }
  QorMathVector operator*(double iFactor) const { return GetVector() * iFactor; }
  double Dot(const QorMathVector& iVector) const { return GetVector().Dot(iVector); }
  QorMathVector Cross(const QorMathVector& iVector) const { return GetVector().Cross(iVector); }

  // Euclidean length of the three stored values.
  double Norm() const;
  // As QorMathVector::Normalize.
  double Normalize();

private:
  double _Coord[3];
};

inline QorMathVector operator*(double iFactor, const QorMathDirection& iDirection) { return iDirection * iFactor; }

static_assert(std::is_standard_layout<QorMathDirection>::value, "QorMathDirection must be three plain doubles");
static_assert(std::is_trivially_copyable<QorMathDirection>::value, "QorMathDirection must be three plain doubles");
static_assert(sizeof(QorMathDirection) == 3 * sizeof(double), "QorMathDirection must be three plain doubles");

// The unit directions of the axes: (1, 0, 0), (0, 1, 0), (0, 0, 1).
extern QORMATHEMATICS_API const QorMathDirection QorMathI;
extern QORMATHEMATICS_API const QorMathDirection QorMathJ;
extern QORMATHEMATICS_API const QorMathDirection QorMathK;

#endif
