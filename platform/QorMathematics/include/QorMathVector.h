#ifndef QORMATHVECTOR_H
#define QORMATHVECTOR_H

#include <type_traits>

#include "QorMathematicsExport.h"

// A free vector of space: exactly three contiguous doubles (x, y, z), no
// virtual function, so an array of n vectors is an array of 3n doubles.
// Default (0, 0, 0).
class QORMATHEMATICS_API QorMathVector {
public:
  constexpr QorMathVector() : _Coord{0.0, 0.0, 0.0} {}
  constexpr QorMathVector(double iX, double iY, double iZ) : _Coord{iX, iY, iZ} {}
  explicit QorMathVector(const double iXYZ[3]) : _Coord{iXYZ[0], iXYZ[1], iXYZ[2]} {}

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

  QorMathVector operator+(const QorMathVector& iOther) const {
    return QorMathVector(_Coord[0] + iOther._Coord[0], _Coord[1] + iOther._Coord[1], _Coord[2] + iOther._Coord[2]);
  }
  QorMathVector operator-(const QorMathVector& iOther) const {
    return QorMathVector(_Coord[0] - iOther._Coord[0], _Coord[1] - iOther._Coord[1], _Coord[2] - iOther._Coord[2]);
  }
  QorMathVector operator-() const { return QorMathVector(-_Coord[0], -_Coord[1], -_Coord[2]); }
  QorMathVector operator*(double iFactor) const {
    return QorMathVector(_Coord[0] * iFactor, _Coord[1] * iFactor, _Coord[2] * iFactor);
  }
  QorMathVector& operator+=(const QorMathVector& iOther) { return *this = *this + iOther; }
  QorMathVector& operator-=(const QorMathVector& iOther) { return *this = *this - iOther; }
  QorMathVector& operator*=(double iFactor) { return *this = *this * iFactor; }

  double Dot(const QorMathVector& iOther) const {
    return _Coord[0] * iOther._Coord[0] + _Coord[1] * iOther._Coord[1] + _Coord[2] * iOther._Coord[2];
  }
  QorMathVector Cross(const QorMathVector& iOther) const {
    return QorMathVector(_Coord[1] * iOther._Coord[2] - _Coord[2] * iOther._Coord[1],
                         _Coord[2] * iOther._Coord[0] - _Coord[0] * iOther._Coord[2],
                         _Coord[0] * iOther._Coord[1] - _Coord[1] * iOther._Coord[0]);
  }
  double SquareNorm() const { return Dot(*this); }
  double Norm() const;

  // Divides the vector by its length and returns the former length. A vector
  // not longer than the null length of the default tolerance is left as it is,
  // so a zero vector stays zero (and no NaN appears).
  double Normalize();

  // Unsigned angle in radians, in [0, pi], computed from atan2(|a x b|, a . b)
  // so that parallel and opposite vectors give exactly-defined 0 and pi rather
  // than NaN. When either vector is zero the angle is 0.
  double GetAngleTo(const QorMathVector& iOther) const;

private:
  double _Coord[3];
};

inline QorMathVector operator*(double iFactor, const QorMathVector& iVector) { return iVector * iFactor; }

static_assert(std::is_standard_layout<QorMathVector>::value, "QorMathVector must be three plain doubles");
static_assert(std::is_trivially_copyable<QorMathVector>::value, "QorMathVector must be three plain doubles");
static_assert(sizeof(QorMathVector) == 3 * sizeof(double), "QorMathVector must be three plain doubles");

#endif
