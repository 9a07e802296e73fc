// The region of one list and the new corners of its faces: which edges are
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

namespace {

bool IsFinitePoint(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

// The position of face iIndex among the faces of a corner, which are listed
// in increasing order; -1 when absent.
int EntryOf(const std::vector<int>& iFaces, int iIndex) {
  const auto found = std::lower_bound(iFaces.begin(), iFaces.end(), iIndex);
  return found != iFaces.end() && *found == iIndex ? static_cast<int>(found - iFaces.begin()) : -1;
}

}  // namespace

QorNepDiag QorTavSubdivFacesOperatorRv5::GatherRegion(QorListPtrQorNepFace& iFaces, Region& oRegion) {
  oRegion._Faces = &iFaces;
  const int n = iFaces.Size();
  oRegion._Index.reserve(static_cast<std::size_t>(n));
  std::unordered_map<const QorNepEdge*, int> uses;
  uses.reserve(4 * static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    QorNepFace* face = iFaces[i];
    if (!face) return QorNepDiag::NullCellInList;
    if (face->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
    oRegion._Index.emplace(face, i);
    const int m = face->GetNbEdges();
    if (m < 3) return QorNepDiag::TooFewEdges;
    for (int k = 1; k <= m; ++k) {
      const QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* corner = edge->GetStartVertex(face);
      if (!corner) return QorNepDiag::NullVertex;
      // A corner at NaN or infinity would put its new vertex there too.
      if (!IsFinitePoint(corner->GetCoordinates())) return QorNepDiag::DegenerateGeometry;
      ++uses[edge];
      Region::Corners& corners = oRegion._Corners[corner];
      corners._Faces.push_back(i);
      corners._Corner.push_back(k);
      corners._Point.push_back(kUnplanned);
    }
  }
  // An edge that two listed faces share is inner; every other side of a
  // listed face is on the region's border.
  for (const auto& use : uses)
    if (use.second == 2) oRegion._Inner.insert(use.first);
  return QorNepDiag::Success;
}

// The fans of the vertex: from each listed face, the next one round the
// vertex is the face across its side leaving the vertex, when that side is
// inner. Open fans start at a face whose side arriving at the vertex is on
// the border; what is left after them are fans that close round the vertex.
void QorTavSubdivFacesOperatorRv5::FindFans(Region& ioRegion, Region::Corners& ioCorners) {
  const QorListPtrQorNepFace& faces = *ioRegion._Faces;
  const int count = static_cast<int>(ioCorners._Faces.size());
  std::vector<int> next(static_cast<std::size_t>(count), -1);
  std::vector<bool> startsFan(static_cast<std::size_t>(count), true);
  for (int a = 0; a < count; ++a) {
    const QorNepFace* face = faces[ioCorners._Faces[static_cast<std::size_t>(a)]];
    const int corner = ioCorners._Corner[static_cast<std::size_t>(a)];
    const int m = face->GetNbEdges();
    const QorNepEdge* leaving = face->GetEdge(corner);
    const QorNepEdge* arriving = face->GetEdge(corner == 1 ? m : corner - 1);
    startsFan[static_cast<std::size_t>(a)] = ioRegion._Inner.count(arriving) == 0;
    if (!ioRegion._Inner.count(leaving)) continue;
    const auto across = ioRegion._Index.find(leaving->GetOtherFace(face));
    if (across == ioRegion._Index.end()) continue;
    const int b = EntryOf(ioCorners._Faces, across->second);
    if (b >= 0 && b != a) next[static_cast<std::size_t>(a)] = b;
  }

  ioCorners._Fan.assign(static_cast<std::size_t>(count), -1);
  auto follow = [&](int iStart, bool iMustClose) {
    std::vector<int> fan;
    int a = iStart;
    while (a >= 0 && ioCorners._Fan[static_cast<std::size_t>(a)] < 0) {
      ioCorners._Fan[static_cast<std::size_t>(a)] = static_cast<int>(ioCorners._Fans.size());
      fan.push_back(a);
      a = next[static_cast<std::size_t>(a)];
    }
    ioCorners._Fans.push_back(fan);
    ioCorners._Closed.push_back(iMustClose && a == iStart);
  };
  for (int a = 0; a < count; ++a)
    if (startsFan[static_cast<std::size_t>(a)] && ioCorners._Fan[static_cast<std::size_t>(a)] < 0) follow(a, false);
  for (int a = 0; a < count; ++a)
    if (ioCorners._Fan[static_cast<std::size_t>(a)] < 0) follow(a, true);
  ioCorners._FansDone = true;
}

QorNepDiag QorTavSubdivFacesOperatorRv5::PlanCorners(Region& ioRegion, double iRatio,
                                                     std::vector<NewPoint>& oPoints) {
  const QorListPtrQorNepFace& faces = *ioRegion._Faces;
  for (int i = 1; i <= faces.Size(); ++i) {
    QorNepFace* face = faces[i];
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepVertex* vertex = face->GetVertex(k);
      Region::Corners& corners = ioRegion._Corners[vertex];
      const int entry = EntryOf(corners._Faces, i);
      if (entry < 0) return QorNepDiag::Failed;
      if (corners._Point[static_cast<std::size_t>(entry)] != kUnplanned) continue;
      if (!corners._FansDone) FindFans(ioRegion, corners);
      const int fanIndex = corners._Fan[static_cast<std::size_t>(entry)];
      const std::vector<int>& fan = corners._Fans[static_cast<std::size_t>(fanIndex)];
      int point = kStays;
      if (!corners._Closed[static_cast<std::size_t>(fanIndex)]) {
        NewPoint made{vertex, {0.0, 0.0, 0.0}, nullptr};
        const double* v = vertex->GetCoordinates();
        if (fan.size() == 2) {
          // The edge point on the side that the fan's two faces share.
          const int first = fan.front();
          const QorNepFace* firstFace = faces[corners._Faces[static_cast<std::size_t>(first)]];
          QorNepEdge* shared = firstFace->GetEdge(corners._Corner[static_cast<std::size_t>(first)]);
          const double* w = shared->GetOtherVertex(vertex)->GetCoordinates();
          for (int c = 0; c < 3; ++c) made._Xyz[c] = iRatio * v[c] + (1.0 - iRatio) * 0.5 * (v[c] + w[c]);
          made._Along = shared;
        } else {
          // The corner point in the fan's face (its middle face for a fan of
          // three or more).
          const int middle = fan[(fan.size() - 1) / 2];
          const QorMathPoint centre = CenterFace(faces[corners._Faces[static_cast<std::size_t>(middle)]]);
          for (int c = 0; c < 3; ++c) made._Xyz[c] = iRatio * v[c] + (1.0 - iRatio) * centre.GetCoord()[c];
        }
        point = static_cast<int>(oPoints.size());
        oPoints.push_back(made);
      }
      for (int a : fan) corners._Point[static_cast<std::size_t>(a)] = point;
    }
  }
  return QorNepDiag::Success;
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

void QorTavSubdivFacesOperatorRv5::NewCorner(const Region& iRegion, const std::vector<NewPoint>& iPoints,
                                             QorNepVertex* iVertex, int iIndex, QorNepVertex*& oVertex,
                                             QorNepEdge*& oSpoke) {
  oVertex = nullptr;
  oSpoke = nullptr;
  const auto found = iRegion._Corners.find(iVertex);
  if (found == iRegion._Corners.end()) return;
  const int entry = EntryOf(found->second._Faces, iIndex);
  if (entry < 0) return;
  const int point = found->second._Point[static_cast<std::size_t>(entry)];
  if (point == kStays) {
    oVertex = iVertex;
  } else if (point >= 0) {
    oVertex = iPoints[static_cast<std::size_t>(point)]._Vertex;
    oSpoke = iPoints[static_cast<std::size_t>(point)]._Spoke;
  }
}
