// The region of one list and the new corners of its faces: which sides are
// inner, how the listed faces share out each corner, and where the new
// vertices go.
#include "editing/subdivfaces/QorTavSubdivFacesOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

bool IsFinitePoint(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

}  // namespace

QorNepDiag QorTavSubdivFacesOperatorRv5::GatherRegion(QorListPtrQorNepFace& iFaces, Region& oRegion) {
  oRegion._Faces = &iFaces;
  const int n = iFaces.Size();
  oRegion._FaceStart.assign(static_cast<std::size_t>(n) + 2, 0);
  std::size_t corners = 0;
  for (int i = 1; i <= n; ++i) {
    QorNepFace* face = iFaces[i];
    if (!face) return QorNepDiag::NullCellInList;
    if (face->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
    if (face->GetNbEdges() < 3) return QorNepDiag::TooFewEdges;
    if (oRegion._Index.Insert(face, reinterpret_cast<void*>(static_cast<std::intptr_t>(i))) < 0)
      return QorNepDiag::NullObject;
    oRegion._FaceStart[static_cast<std::size_t>(i)] = static_cast<int>(corners);
    corners += static_cast<std::size_t>(face->GetNbEdges());
  }
  oRegion._FaceStart[static_cast<std::size_t>(n) + 1] = static_cast<int>(corners);
  oRegion._Records.reserve(corners);
  oRegion._Neighbour.assign(corners, 0);
  oRegion._NeighbourSide.assign(corners, 0);
  for (int i = 1; i <= n; ++i) {
    const QorNepFace* face = iFaces[i];
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      const QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* corner = edge->GetStartVertex(face);
      if (!corner) return QorNepDiag::NullVertex;
      // A corner at NaN or infinity would put its new vertex there too.
      if (!IsFinitePoint(corner->GetCoordinates())) return QorNepDiag::DegenerateGeometry;
      oRegion._Records.push_back({corner, i, k});
      const QorNepFace* across = edge->GetOtherFace(face);
      const int index = oRegion.IndexOf(across);
      if (index == 0) continue;
      const std::size_t at = oRegion._Records.size() - 1;
      oRegion._Neighbour[at] = index;
      oRegion._NeighbourSide[at] = edge->GetIndexInFace(across);
    }
  }
  // By vertex, and within a vertex by face (the records come in face order
  // and the sort keeps it).
  std::vector<int> order(corners);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::less<const QorNepVertex*>()(oRegion._Records[static_cast<std::size_t>(a)]._Vertex,
                                            oRegion._Records[static_cast<std::size_t>(b)]._Vertex);
  });
  std::vector<CornerRecord> sorted;
  sorted.reserve(corners);
  oRegion._Sorted.assign(corners, 0);
  for (std::size_t r = 0; r < corners; ++r) {
    sorted.push_back(oRegion._Records[static_cast<std::size_t>(order[r])]);
    oRegion._Sorted[static_cast<std::size_t>(order[r])] = static_cast<int>(r);
  }
  oRegion._Records.swap(sorted);
  for (std::size_t first = 0; first < corners;) {
    std::size_t last = first + 1;
    while (last < corners && oRegion._Records[last]._Vertex == oRegion._Records[first]._Vertex) ++last;
    FindFans(oRegion, first, last);
    first = last;
  }
  return QorNepDiag::Success;
}

// From each listed face round the vertex, the next one is the face across
// its side leaving the vertex, when that side is inner. Open fans start at a
// face whose side arriving at the vertex is on the border; what is left
// after them are fans that close round the vertex.
void QorTavSubdivFacesOperatorRv5::FindFans(Region& ioRegion, std::size_t iFirst, std::size_t iLast) {
  const QorListPtrQorNepFace& faces = *ioRegion._Faces;
  const std::size_t count = iLast - iFirst;
  std::vector<int> next(count, -1);
  std::vector<bool> startsFan(count, true);
  for (std::size_t a = 0; a < count; ++a) {
    const CornerRecord& record = ioRegion._Records[iFirst + a];
    const int m = faces[record._Face]->GetNbEdges();
    startsFan[a] = ioRegion.Neighbour(record._Face, record._Corner == 1 ? m : record._Corner - 1) == 0;
    const int across = ioRegion.Neighbour(record._Face, record._Corner);
    if (across == 0) continue;
    // The records of one vertex are in face order.
    const auto begin = ioRegion._Records.begin() + static_cast<std::ptrdiff_t>(iFirst);
    const auto end = ioRegion._Records.begin() + static_cast<std::ptrdiff_t>(iLast);
    const auto found = std::lower_bound(begin, end, across,
                                        [](const CornerRecord& r, int iFace) { return r._Face < iFace; });
    if (found != end && found->_Face == across && static_cast<std::size_t>(found - begin) != a)
      next[a] = static_cast<int>(found - begin);
  }

  auto follow = [&](std::size_t iStart, bool iMayClose) {
    const int fan = static_cast<int>(ioRegion._FanClosed.size());
    int a = static_cast<int>(iStart);
    while (a >= 0 && ioRegion._Records[iFirst + static_cast<std::size_t>(a)]._Fan < 0) {
      ioRegion._Records[iFirst + static_cast<std::size_t>(a)]._Fan = fan;
      a = next[static_cast<std::size_t>(a)];
    }
    ioRegion._FanClosed.push_back(iMayClose && a == static_cast<int>(iStart));
  };
  for (std::size_t a = 0; a < count; ++a)
    if (startsFan[a] && ioRegion._Records[iFirst + a]._Fan < 0) follow(a, false);
  for (std::size_t a = 0; a < count; ++a)
    if (ioRegion._Records[iFirst + a]._Fan < 0) follow(a, true);
}

void QorTavSubdivFacesOperatorRv5::PlanCorners(Region& ioRegion, double iRatio, std::vector<NewPoint>& oPoints) {
  const QorListPtrQorNepFace& faces = *ioRegion._Faces;
  std::vector<std::size_t> fan, turning;
  for (int i = 1; i <= faces.Size(); ++i) {
    QorNepFace* face = faces[i];
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      CornerRecord& record = ioRegion.Corner(i, k);
      if (record._Point != kUnplanned) continue;
      // The fan's records, in turning order: follow the faces across the
      // leaving sides from the fan's first face.
      const std::size_t at = static_cast<std::size_t>(&record - ioRegion._Records.data());
      std::size_t first = at, last = at + 1;
      while (first > 0 && ioRegion._Records[first - 1]._Vertex == record._Vertex) --first;
      while (last < ioRegion._Records.size() && ioRegion._Records[last]._Vertex == record._Vertex) ++last;
      fan.clear();
      for (std::size_t r = first; r < last; ++r)
        if (ioRegion._Records[r]._Fan == record._Fan) fan.push_back(r);
      int point = kStays;
      if (!ioRegion._FanClosed[static_cast<std::size_t>(record._Fan)]) {
        point = static_cast<int>(oPoints.size());
        oPoints.push_back(NewPoint{record._Vertex, {0.0, 0.0, 0.0}, nullptr});
        NewPoint& made = oPoints.back();
        const double* v = record._Vertex->GetCoordinates();
        // The fan's faces in turning order: the one whose arriving side is
        // on the border first, then across the leaving sides.
        turning.clear();
        std::size_t current = fan.front();
        for (std::size_t r : fan) {
          const CornerRecord& c = ioRegion._Records[r];
          const int m = faces[c._Face]->GetNbEdges();
          if (ioRegion.Neighbour(c._Face, c._Corner == 1 ? m : c._Corner - 1) == 0) current = r;
        }
        while (turning.size() < fan.size()) {
          turning.push_back(current);
          const CornerRecord& c = ioRegion._Records[current];
          const int across = ioRegion.Neighbour(c._Face, c._Corner);
          if (across == 0) break;
          std::size_t nextRecord = current;
          for (std::size_t r : fan)
            if (ioRegion._Records[r]._Face == across) nextRecord = r;
          if (nextRecord == current) break;
          current = nextRecord;
        }
        if (turning.size() == 2) {
          // The edge point on the side that the fan's two faces share.
          const CornerRecord& c = ioRegion._Records[turning.front()];
          QorNepEdge* shared = faces[c._Face]->GetEdge(c._Corner);
          const double* w = shared->GetOtherVertex(record._Vertex)->GetCoordinates();
          for (int d = 0; d < 3; ++d) made._Xyz[d] = iRatio * v[d] + (1.0 - iRatio) * 0.5 * (v[d] + w[d]);
          made._Along = shared;
        } else {
          // The corner point in the fan's face (its middle face for a fan of
          // three or more).
          const CornerRecord& c = ioRegion._Records[turning[(turning.size() - 1) / 2]];
          const QorMathPoint centre = CenterFace(faces[c._Face]);
          for (int d = 0; d < 3; ++d) made._Xyz[d] = iRatio * v[d] + (1.0 - iRatio) * centre.GetCoord()[d];
        }
      }
      for (std::size_t r : fan) ioRegion._Records[r]._Point = point;
    }
  }
}

QorNepDiag QorTavSubdivFacesOperatorRv5::MakePoints(std::vector<NewPoint>& ioPoints) {
  for (NewPoint& point : ioPoints) {
    QorNepDiag diag = SetDiag(CreateVertex(point._Xyz[0], point._Xyz[1], point._Xyz[2], point._Vertex));
    if (diag != QorNepDiag::Success) return diag;
    if (!point._Vertex) return SetDiag(QorNepDiag::NullVertex);
    diag = SetDiag(CreateEdge(point._Old, point._Vertex, point._Spoke));
    if (diag != QorNepDiag::Success) return diag;
    if (!point._Spoke) return QorNepDiag::NullEdge;
    // An edge point's spoke runs along its edge and carries its crease; a
    // fully sharp edge's spoke keeps the kernel's default sharpness.
    if (point._Along) {
      const short sharpness = point._Along->GetSharpness();
      if (sharpness != 999) point._Spoke->SetSharpness(sharpness);
      point._Spoke->SetSmoothing(point._Along->GetSmoothing());
    }
  }
  return QorNepDiag::Success;
}

void QorTavSubdivFacesOperatorRv5::NewCorner(const Region& iRegion, const std::vector<NewPoint>& iPoints, int iFace,
                                             int iCorner, QorNepVertex*& oVertex, QorNepEdge*& oSpoke) {
  const CornerRecord& record = iRegion.Corner(iFace, iCorner);
  oVertex = nullptr;
  oSpoke = nullptr;
  if (record._Point == kStays) {
    oVertex = record._Vertex;
  } else if (record._Point >= 0) {
    oVertex = iPoints[static_cast<std::size_t>(record._Point)]._Vertex;
    oSpoke = iPoints[static_cast<std::size_t>(record._Point)]._Spoke;
  }
}
