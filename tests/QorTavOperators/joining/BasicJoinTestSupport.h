#ifndef BASICJOINTESTSUPPORT_H
#define BASICJOINTESTSUPPORT_H

// What the basic join suites share: the checks after a successful join and
// a snapshot that tells whether a refused join left a mesh unchanged.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavBasicJoinMeshesOperator.h"
#include "QorTestBoundaries.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace basicjointest {

using JoinPtr = std::unique_ptr<QorTavBasicJoinMeshesOperator>;

// The mesh passes the kernel's Verification with the expected Euler
// characteristic, the mesh-editing object's check, and every inner edge is
// run both ways.
inline void ExpectSound(QorNepMesh* iMesh, int iEuler) {
  EXPECT_EQ("", qortest::CheckMesh(iMesh, &iEuler));
  qortest::EditorPtr editor = qortest::MakeEditor(iMesh);
  EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
  EXPECT_TRUE(qortest::OrientationConsistent(iMesh));
}

// Counts and positions of a mesh, to compare before and after a refusal.
struct Snapshot {
  int _Vertices = 0, _Edges = 0, _Faces = 0;
  std::vector<double> _Coordinates;
  std::vector<int> _FaceSides;

  static Snapshot Of(const QorNepMesh* iMesh) {
    Snapshot s;
    s._Vertices = iMesh->GetNbVertices();
    s._Edges = iMesh->GetNbEdges();
    s._Faces = iMesh->GetNbFaces();
    for (const QorNepVertex* vertex : qortest::Vertices(iMesh))
      for (int c = 0; c < 3; ++c) s._Coordinates.push_back(vertex->GetCoordinates()[c]);
    for (const QorNepFace* face : qortest::Faces(iMesh)) s._FaceSides.push_back(face->GetNbEdges());
    return s;
  }
  bool operator==(const Snapshot& iOther) const {
    // NaN coordinates compare by their bits' meaning: both NaN counts as equal.
    if (_Vertices != iOther._Vertices || _Edges != iOther._Edges || _Faces != iOther._Faces ||
        _FaceSides != iOther._FaceSides || _Coordinates.size() != iOther._Coordinates.size())
      return false;
    for (std::size_t i = 0; i < _Coordinates.size(); ++i) {
      const double a = _Coordinates[i], b = iOther._Coordinates[i];
      if (!(a == b) && !(a != a && b != b)) return false;
    }
    return true;
  }
};

inline double Distance(const double* iP, const double* iQ) {
  return std::sqrt((iP[0] - iQ[0]) * (iP[0] - iQ[0]) + (iP[1] - iQ[1]) * (iP[1] - iQ[1]) +
                   (iP[2] - iQ[2]) * (iP[2] - iQ[2]));
}

struct Counts {
  int _V, _E, _F;
};
inline Counts CountsOf(const QorNepMesh* iMesh) {
  return {iMesh->GetNbVertices(), iMesh->GetNbEdges(), iMesh->GetNbFaces()};
}
// The counts of two meshes together.
inline Counts Sum(const QorNepMesh* iA, const QorNepMesh* iB) {
  return {iA->GetNbVertices() + iB->GetNbVertices(), iA->GetNbEdges() + iB->GetNbEdges(),
          iA->GetNbFaces() + iB->GetNbFaces()};
}

// Every edge of the list has two faces now.
inline bool AllInner(const QorListPtrQorNepEdge& iEdges) {
  for (int i = 1; i <= iEdges.Size(); ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (edge && edge->GetMesh() && !edge->GetSecondFace()) return false;
  }
  return true;
}

}  // namespace basicjointest

#endif
