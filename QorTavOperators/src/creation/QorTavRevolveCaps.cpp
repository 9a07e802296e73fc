#include "QorTavRevolveCreationOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>

namespace {

// The weight a cap centre is made with; the weight pass replaces it when
// three or more semi-sharp spokes meet there.
const double kCapCentreWeight = 100.0;

}  // namespace

bool QorTavRevolveCreationOperatorImpl::CapWanted(int iCap) const {
  if (iCap == 1) return _Caps == 1 || _Caps == 3;
  return _Caps == 2 || _Caps == 3;
}

// The ends are read as section 0 will hold them, turned by the start angle
// with the same arithmetic as the vertices, so that the decision taken here,
// before anything is built, is the one the built section would give.
QorNepDiag QorTavRevolveCreationOperatorImpl::FindCapEnds(CapEnd& oLower, CapEnd& oUpper) const {
  const int n = _Profile.Size();
  // An empty profile has no ends to tell apart, like a one-point profile.
  if (n < 1) return QorNepDiag::InvalidSubdivisionData;
  QorMathPoint first = _Profile[1];
  QorMathPoint last = _Profile[n];
  if (_StartAngle != 0.0) {
    const double cosine = std::cos(_StartAngle);
    const double sine = std::sin(_StartAngle);
    first = Turn(first, cosine, sine);
    last = Turn(last, cosine, sine);
  }
  const QorMathPoint origin = _Axis.GetOrigin();
  const QorMathVector axis = _Axis.GetSecondDirection();
  const QorMathVector d = first - last;
  const double along = d.Dot(axis);
  const double across = d.Dot(QorMathVector(_Axis.GetFirstDirection()));
  bool firstIsUpper;
  if (along > 0.0 || (along == 0.0 && across > 0.0))
    firstIsUpper = true;
  else if (along < 0.0 || (along == 0.0 && across < 0.0))
    firstIsUpper = false;
  else
    return QorNepDiag::InvalidSubdivisionData;
  const CapEnd firstEnd = {1, origin + axis * (first - origin).Dot(axis)};
  const CapEnd lastEnd = {n, origin + axis * (last - origin).Dot(axis)};
  oUpper = firstIsUpper ? firstEnd : lastEnd;
  oLower = firstIsUpper ? lastEnd : firstEnd;
  return QorNepDiag::Success;
}

QorNepDiag QorTavRevolveCreationOperatorImpl::BuildCapSpokes(Layout& ioLayout, const CapEnd& iLower,
                                                             const CapEnd& iUpper) {
  ioLayout._FirstSpoke[0] = ioLayout._FirstSpoke[1] = 0;
  // A whole turn of 4 sections closes each end with one quad of its rim.
  if (ioLayout._WholeTurn && _NbSections == 4) return QorNepDiag::Success;
  QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  const int n = ioLayout._NbPoints;
  const int nbCopies = ioLayout._NbCopies;
  const int nbSpokes = nbCopies / 2 + 1;
  int nextSpoke = ioLayout._FirstCircumferential + ioLayout._NbCircumferential + 1;
  const CapEnd* ends[2] = {&iLower, &iUpper};
  for (int cap = 0; cap < 2; ++cap) {
    if (!CapWanted(cap + 1)) continue;
    QorNepVertex* centre = nullptr;
    QorNepDiag diag = CreateVertex(ends[cap]->_Foot.GetCoord(), centre);
    if (diag != QorNepDiag::Success) return diag;
    if (!centre) return QorNepDiag::NullVertex;
    centre->SetWeight(kCapCentreWeight);
    ioLayout._FirstSpoke[cap] = nextSpoke;
    // Spokes to every second section, from section 0 on.
    for (int ring = 0; ring <= nbCopies; ring += 2) {
      QorNepVertex* rim = (*vertices)[ring * n + ends[cap]->_Index];
      if (!rim) return QorNepDiag::NullVertex;
      diag = CreateSharpEdge(centre, rim, _CapEdgesSharpness[cap]);
      if (diag != QorNepDiag::Success) return diag;
    }
    nextSpoke += nbSpokes;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavRevolveCreationOperatorImpl::BuildCapFaces(const Layout& iLayout, const CapEnd& iLower,
                                                            const CapEnd& iUpper) {
  QorListPtrQorNepEdge loop;
  loop.Reserve(4);
  const CapEnd* ends[2] = {&iLower, &iUpper};
  for (int cap = 0; cap < 2; ++cap) {
    if (!CapWanted(cap + 1)) continue;
    const QorNepDiag diag = BuildCapFaces(iLayout, *ends[cap], iLayout._FirstSpoke[cap], loop);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavRevolveCreationOperatorImpl::BuildCapFaces(const Layout& iLayout, const CapEnd& iEnd,
                                                            int iFirstSpoke, QorListPtrQorNepEdge& ioLoop) {
  QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const int n = iLayout._NbPoints;
  const int nbCopies = iLayout._NbCopies;
  const int end = iEnd._Index;
  auto rim = [&](int iStrip) { return (*edges)[iLayout._FirstCircumferential + (iStrip - 1) * n + end]; };
  auto spoke = [&](int iRing) { return (*edges)[iFirstSpoke + iRing / 2]; };

  // The kernel keeps a face's loop as given. The side faces run the rim
  // edges C(s, 1) from section s back to s - 1 and C(s, n) from s - 1 to s
  // with their default loop, the other way round when reversed. The quads
  // below, as written, run the rim forwards (from section b - 1 to b + 1),
  // so they agree with the side faces only where those run it backwards;
  // elsewhere each quad is given in the opposite order.
  const bool sidesRunBackwards = end == 1 ? !_ReverseFaces : _ReverseFaces != 0;
  auto quad = [&](QorNepEdge* iA, QorNepEdge* iB, QorNepEdge* iC, QorNepEdge* iD) {
    ioLoop.RemoveAll();
    QorNepEdge* const inOrder[4] = {iA, iB, iC, iD};
    for (int k = 0; k < 4; ++k) ioLoop.Append(inOrder[sidesRunBackwards ? k : 3 - k]);
    QorNepFace* face = nullptr;
    const QorNepDiag diag = CreateFace(ioLoop, face);
    if (diag != QorNepDiag::Success) return diag;
    return face ? QorNepDiag::Success : QorNepDiag::NullFace;
  };

  if (iLayout._WholeTurn && _NbSections == 4) return quad(rim(1), rim(2), rim(3), rim(4));
  for (int b = 1; b <= nbCopies - 1; b += 2) {
    const QorNepDiag diag = quad(spoke(b - 1), rim(b), rim(b + 1), spoke(b + 1));
    if (diag != QorNepDiag::Success) return diag;
  }
  if (iLayout._WholeTurn) return quad(spoke(nbCopies - 1), rim(nbCopies), rim(nbCopies + 1), spoke(0));
  return QorNepDiag::Success;
}
