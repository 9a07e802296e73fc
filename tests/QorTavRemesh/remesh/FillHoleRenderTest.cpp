// One filled hole of each number of sides, written as OBJ files to the
// build tree for a look.
#include "FillHoleCheck.h"
#include "QorTestTraces.h"

#include "QorNepMesh.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

using namespace qortest;
using namespace fillhole;

#ifndef QORTAV_REMESH_OUTPUT_DIR
#define QORTAV_REMESH_OUTPUT_DIR "remesh-output"
#endif

// Each hole is the border of a ring bent onto a sphere of radius 4, its
// sides long enough for strips and refined cores. The files are
// fill-<N>-sides.obj under the build tree's remesh-output folder; each is
// checked like every fill, then written.
TEST(FillHoleRender, OneHoleOfEachSideCount) {
  struct Case {
    int _NbSides;
    std::vector<int> _Counts;
  };
  const Case cases[] = {{2, {9, 3}},
                        {3, {7, 5, 4}},
                        {4, {7, 4, 5, 4}},
                        {5, {5, 4, 4, 3, 4}},
                        {6, {5, 4, 3, 4, 4, 2}}};
  ASSERT_TRUE(mkdir(QORTAV_REMESH_OUTPUT_DIR, 0755) == 0 || errno == EEXIST);
  for (const Case& c : cases) {
    SCOPED_TRACE(c._NbSides);
    int total = 0;
    for (int k : c._Counts) total += k;
    MeshPtr mesh = MakeRing(total, 1.5, 2.2, OntoSphere(4.0));
    const Contour contour = SplitLoop(BorderLoopThrough(mesh.get(), Vertices(mesh.get())[0]), c._Counts);
    const Snapshot before(mesh.get());
    const ContourRecord record(mesh.get(), contour);
    std::vector<QorListPtrQorNepVertex> lists = VertexLists(contour);
    FillPtr fill(QorTavCreateFillHoleTopologyOperator(mesh.get(), lists.data(), static_cast<unsigned int>(c._NbSides), nullptr));
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, fill->Run()) << traces.Modeler();
    EXPECT_EQ("", CheckFill(mesh.get(), before, record, *fill, {1, false, true, 1e-6}));
    const std::string path =
        std::string(QORTAV_REMESH_OUTPUT_DIR) + "/fill-" + std::to_string(c._NbSides) + "-sides.obj";
    std::ofstream file(path);
    file << "# pattern " << PatternUsed(traces.Modeler()) << ", counts";
    for (int k : c._Counts) file << " " << k;
    file << "\n" << ToObj(mesh.get());
    file.close();
    EXPECT_TRUE(file.good()) << path;
  }
}
