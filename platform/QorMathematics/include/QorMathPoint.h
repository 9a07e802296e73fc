#ifndef QORMATHPOINT_H
#define QORMATHPOINT_H

#include <type_traits>

#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// A point of space: exactly three contiguous doubles (x, y, z), no virtual
// function, so an array of n points is an array of 3n doubles. Default: the
// origin.
class QORMATHEMATICS_API QorMathPoint {
public:
  constexpr QorMathPoint() : _Coord{0.0, 0.0, 0.0} {}
  constexpr QorMathPoint(double iX, double iY, double iZ) : _Coord{iX, iY, iZ} {}
  explicit QorMathPoint(const double iXYZ[3]) : _Coord{iXYZ[0], iXYZ[1], iXYZ[2]} {}

  double X() const { return _Coord[0]; }
  double Y() const { return _Coord[1]; }
  double Z() const { return _Coord[2]; }
  // The three coordinates, contiguous.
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
  void SetX(double iX) { _Coord[0] = iX; }
  void SetY(double iY) { _Coord[1] = iY; }
  void SetZ(double iZ) { _Coord[2] = iZ; }

  // From iOther to this point.
  QorMathVector operator-(const QorMathPoint& iOther) const {
    return QorMathVector(_Coord[0] - iOther._Coord[0], _Coord[1] - iOther._Coord[1], _Coord[2] - iOther._Coord[2]);
  }
  QorMathPoint operator+(const QorMathVector& iVector) const {
    return QorMathPoint(_Coord[0] + iVector.X(), _Coord[1] + iVector.Y(), _Coord[2] + iVector.Z());
  }
  QorMathPoint operator-(const QorMathVector& iVector) const {
    return QorMathPoint(_Coord[0] - iVector.X(), _Coord[1] - iVector.Y(), _Coord[2] - iVector.Z());
  }
  QorMathPoint& operator+=(const QorMathVector& iVector) { return *this = *this + iVector; }
  QorMathPoint& operator-=(const QorMathVector& iVector) { return *this = *this - iVector; }

  // Euclidean distance, and its square.
  double DistanceTo(const QorMathPoint& iOther) const;
  double SquareDistanceTo(const QorMathPoint& iOther) const { return (*this - iOther).SquareNorm(); }

private:
  double _Coord[3];
};

static_assert(std::is_standard_layout<QorMathPoint>::value, "QorMathPoint must be three plain doubles");
static_assert(std::is_trivially_copyable<QorMathPoint>::value, "QorMathPoint must be three plain doubles");
static_assert(sizeof(QorMathPoint) == 3 * sizeof(double), "QorMathPoint must be three plain doubles");

#endif
