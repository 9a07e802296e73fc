#ifndef QORTAVEVALLOCATION_H
#define QORTAVEVALLOCATION_H

#include "QorTavOperatorsExport.h"
#include "QorTavValueList.h"

class QorNepFace;
class QorNepVertex;

// Where to evaluate: grid point (u, v) of a face at level L. A four-sided
// face is one grid of (2^L + 1)^2 points (daughter 0); a triangle three son
// quads of (2^(L-1) + 1)^2 points (daughter 1..3), in the kernel's layout:
// vertex 1, 2, 3 at (0,0), (N,0), (N,N) of the face or at corner d of son
// quad d; the triangle's centre at (H,H), (0,H), (0,0) of sons 1, 2, 3.
class QORTAVOPERATORS_API QorTavEvalLocation {
public:
  QorTavEvalLocation() = default;
  // The five values, unchecked.
  QorTavEvalLocation(QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter)
      : _Face(iFace), _Level(iLevel), _U(iU), _V(iV), _Daughter(iDaughter) {}
  // The corner of the face at the vertex (its own son quad for a triangle);
  // the all-zero location when the vertex is not a corner of a face of three
  // or four sides, when either is null, or for a triangle at level 0.
  QorTavEvalLocation(QorNepFace* iFace, QorNepVertex* iVertex, int iLevel);
  QorTavEvalLocation(const QorTavEvalLocation& iOther) = default;
  QorTavEvalLocation& operator=(const QorTavEvalLocation& iOther) = default;
  ~QorTavEvalLocation() { _Face = nullptr; }

  QorNepFace* GetFace() const { return _Face; }
  int GetLevel() const { return _Level; }
  int GetU() const { return _U; }
  int GetV() const { return _V; }
  int GetDaughter() const { return _Daughter; }
  void SetFace(QorNepFace* iFace) { _Face = iFace; }
  void SetLevel(int iLevel) { _Level = iLevel; }
  void SetU(int iU) { _U = iU; }
  void SetV(int iV) { _V = iV; }
  void SetDaughter(int iDaughter) { _Daughter = iDaughter; }

  bool operator==(const QorTavEvalLocation& iOther) const {
    return _Face == iOther._Face && _Level == iOther._Level && _U == iOther._U && _V == iOther._V &&
           _Daughter == iOther._Daughter;
  }
  bool operator!=(const QorTavEvalLocation& iOther) const { return !(*this == iOther); }

private:
  QorNepFace* _Face = nullptr;
  int _Level = 0;
  int _U = 0;
  int _V = 0;
  int _Daughter = 0;
};

// A 1-based list of locations held by value (QorTavValueList gives the
// rules). Two lists are equal when they hold equal locations in the same
// order.
class QORTAVOPERATORS_API QorListValQorTavEvalLocation : public QorTavValueList<QorTavEvalLocation> {
public:
  using QorTavValueList<QorTavEvalLocation>::QorTavValueList;

  bool operator!=(const QorListValQorTavEvalLocation& iOther) const;
  bool operator==(const QorListValQorTavEvalLocation& iOther) const { return !(*this != iOther); }
};

#endif
