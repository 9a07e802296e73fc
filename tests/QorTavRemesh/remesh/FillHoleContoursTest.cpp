// The fill-hole operator on every split of small contours into two to six
// sides, on flat and curved rings, given by vertex lists and by edge lists,
// walked both ways round.
#include "FillHoleCheck.h"
#include "QorTestTraces.h"
#include "RetopoPrograms.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

using namespace qortest;
using namespace fillhole;

namespace {

struct Geometry {
  const char* _Name;
  PointMap _Map;
  bool _Flat;
};

// A ring of radii 1 and 2 around the hole, flat or bent onto a sphere or a
// cylinder of radius 3.
const Geometry& GeometryFor(std::size_t iIndex) {
  static const Geometry kGeometries[] = {
      {"flat", nullptr, true}, {"sphere", OntoSphere(3.0), false}, {"cylinder", OntoCylinder(3.0), false}};
  return kGeometries[iIndex % 3];
}

std::string Describe(const std::vector<int>& iCounts, const char* iGeometry, bool iReversed, bool iEdges) {
  std::ostringstream out;
  out << iGeometry << (iReversed ? " reversed" : "") << (iEdges ? " edge lists" : " vertex lists") << ", counts";
  for (int k : iCounts) out << " " << k;
  return out.str();
}

}  // namespace

// Every split of a contour of 3 to 12 edges into 2 to 6 sides. A fill must
// close the hole with quads (one triangle for an odd total) into a disc
// (Euler characteristic 1) that passes the mesh check, keep the contour,
// and leave the new vertices where the discrete Laplace equation puts them
// (the relaxation's limit; 100 passes reach it closely on holes this
// small). A contour no pattern fits is refused with 49 and the mesh as it
// was (an odd one keeps its triangle). Refusals are compared with an
// exhaustive search over every pattern's program: the rounding of the
// integer solver does not branch and may miss a feasible split, which is
// then listed.
TEST(FillHoleContours, EverySplitOfSmallContours) {
  int nbFilled = 0, nbRefused = 0;
  std::vector<std::string> missed;
  std::size_t variant = 0;
  for (int total = 3; total <= 12; ++total) {
    for (int n = 2; n <= 6; ++n) {
      for (const std::vector<int>& counts : Compositions(total, n)) {
        for (int reversed = 0; reversed < 2; ++reversed) {
          ++variant;
          const Geometry& geometry = GeometryFor(variant);
          const bool edgeForm = (variant / 3) % 2 == 1;
          const std::string what = Describe(counts, geometry._Name, reversed != 0, edgeForm);
          SCOPED_TRACE(what);
          MeshPtr mesh = MakeRing(total, 1.0, 2.0, geometry._Map);
          const std::vector<QorNepVertex*> loop = BorderLoopThrough(mesh.get(), Vertices(mesh.get())[0]);
          ASSERT_EQ(static_cast<std::size_t>(total), loop.size());
          const Contour contour = SplitLoop(loop, counts, 0, reversed != 0);
          const Snapshot before(mesh.get());
          const ContourRecord record(mesh.get(), contour);
          std::vector<QorListPtrQorNepVertex> vertexLists = VertexLists(contour);
          std::vector<QorListPtrQorNepEdge> edgeLists = EdgeLists(mesh.get(), contour);
          // Two sides share both ends, so their ways cannot be told from the
          // edges: they are given (a side of one edge by the edge's own way).
          std::vector<int> forward(static_cast<std::size_t>(n), 1);
          for (int i = 0; i < n; ++i)
            if (edgeLists[static_cast<std::size_t>(i)].Size() == 1 &&
                edgeLists[static_cast<std::size_t>(i)][1]->GetStartVertex() != contour._Sides[static_cast<std::size_t>(i)][0])
              forward[static_cast<std::size_t>(i)] = -1;
          int* orientations = n == 2 ? forward.data() : nullptr;
          FillPtr fill(edgeForm ? QorTavCreateFillHoleTopologyOperator(mesh.get(), edgeLists.data(), n, orientations,
                                                                       nullptr)
                                : QorTavCreateFillHoleTopologyOperator(mesh.get(), vertexLists.data(), n, nullptr));
          ASSERT_TRUE(fill);
          fill->SetAddTriangleIfOddContour();
          TraceCapture traces;
          const QorNepDiag diag = fill->Run();
          if (diag == QorNepDiag::Success) {
            ++nbFilled;
            const FillExpectations expect{1, geometry._Flat, true, 1e-6};
            EXPECT_EQ("", CheckFill(mesh.get(), before, record, *fill, expect));
            continue;
          }
          ASSERT_EQ(QorNepDiag::Failed, diag) << traces.Modeler();
          ++nbRefused;
          EXPECT_NE(std::string::npos, traces.Modeler().find("No pattern strategy found for contour with "))
              << traces.Modeler();
          if (total % 2 == 0) {
            EXPECT_EQ("", before.Compare(mesh.get()));
            if (retopo::AnyPatternFits(counts)) missed.push_back(what);
          } else {
            // The triangle stays: one face and one edge more, Euler
            // characteristic unchanged.
            const int euler = 0;
            EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
            EXPECT_EQ(static_cast<int>(before._Faces.size()) + 1, mesh->GetNbFaces());
            ASSERT_EQ(1, fill->GetCreatedFaces().Size());
            EXPECT_EQ(3, fill->GetCreatedFaces()[1]->GetNbEdges());
          }
        }
      }
    }
  }
  std::cout << "filled " << nbFilled << ", refused " << nbRefused << "; feasible splits the rounding misses: "
            << missed.size() << "\n";
  for (const std::string& what : missed) std::cout << "  " << what << "\n";
  EXPECT_GT(nbFilled, nbRefused);
}
