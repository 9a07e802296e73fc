// The mesh-editing object's detail operations: the mapping of single-detail
// results, removing every detail, and converting every detail between the
// cells' local frames and global coordinates.
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepMultiResTypes.h"
#include "QorNepVertex.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using qortest::BuildMesh;
using qortest::Edges;
using qortest::Faces;
using qortest::MakeCube;
using qortest::MakeMixedPrism;
using qortest::MeshPtr;
using qortest::Vertices;

namespace {

using qortest::EditorPtr;
using qortest::MakeEditor;

using Vector = std::vector<double>;

// A null pointer gives an empty vector instead of being read. ExpectSamePoints requires three
// components from each point, so a point that could not be evaluated fails there rather than
// passing unnoticed.
Vector Copy(const double* iVector) { return iVector ? Vector{iVector[0], iVector[1], iVector[2]} : Vector{}; }

// The local components of a global vector: its dot products with the axes
// (a local (a, b, c) stands for a A0 + b A1 + c A2 in an orthonormal frame).
Vector ToLocal(const QorNepLocalFrame& iFrame, const Vector& iGlobal) {
  Vector local(3, 0.0);
  // Row k of the axes gives component k. With axes (0, 1, 0), (-1, 0, 0), (0, 0, 1), the global
  // vector (1, 2, 3) becomes (2, -1, 3).
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) local[k] += iGlobal[c] * iFrame._Axes[k][c];
  return local;
}

// The null check is an ASSERT, so it leaves this helper before the pointer is read, but the
// calling test goes on. A tolerance of 0.0 asks for exactly equal components; the callers use it
// where no arithmetic, or only exact arithmetic, may have touched the detail.
void ExpectNear(const Vector& iExpected, const double* iActual, double iTolerance) {
  ASSERT_NE(nullptr, iActual);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(iExpected[static_cast<std::size_t>(c)], iActual[c], iTolerance) << c;
}

// Every detail the conversion may visit, by address, so that a test can
// compare all of them before and after.
struct DetailRecord {
  // The cell is borrowed from the mesh, so a record can be read only while the mesh lives and
  // still holds that cell. SeedDetails fills the fields by position in a braced list, so their
  // order matters.
  QorNepCell* _Cell;
  // Vertices use only the level and edges only _I and the level; SeedDetails leaves the other
  // indices at 0 for them.
  int _I, _J, _Level, _Daughter;
  Vector _Vector;
};

// Reads the detail back from the address SeedDetails wrote it to. The cell type decides which
// downcast is valid, and whatever is neither a vertex nor an edge is taken as a face. The result
// can be null once the detail has been removed.
const double* ReadDetail(const DetailRecord& iRecord) {
  switch (iRecord._Cell->GetCellType()) {
    case QorNepCell::VertexType:
      return static_cast<QorNepVertex*>(iRecord._Cell)->GetDetail(iRecord._Level);
    case QorNepCell::EdgeType:
      return static_cast<QorNepEdge*>(iRecord._Cell)->GetDetail(iRecord._I, iRecord._Level);
    default:
      return static_cast<QorNepFace*>(iRecord._Cell)
          ->GetDetail(iRecord._I, iRecord._J, iRecord._Level, iRecord._Daughter);
  }
}

// A detail vector that differs from point to point.
Vector Pattern(int iSeed) {
  // Seed 1 gives about (0.00998, 0.0153, 0.0148). No component exceeds 0.02 in size, so the
  // offsets stay small, while the different frequencies keep neighbouring seeds apart and let a
  // detail stored at the wrong point show up.
  const double s = static_cast<double>(iSeed);
  return {0.01 * std::sin(1.3 * s + 0.2), 0.02 * std::cos(0.7 * s), 0.015 * std::sin(0.4 * s + 1.0)};
}

// Details on every vertex and edge at levels 1 and 2, and on inner points of
// every face at both levels: the quadrangles' grid, each triangle's centre,
// lines and daughter interiors, and the pentagon's daughters.
std::vector<DetailRecord> SeedDetails(QorNepMesh* iMesh) {
  // Each point must be seeded through one address only. A second SetDetail on the same point would
  // replace the first vector, and the earlier record would then no longer match the mesh.
  std::vector<DetailRecord> records;
  int seed = 0;
  // The lambda returns nothing, which lets it use ASSERT_EQ; SeedDetails itself returns a vector
  // and could not. A refused detail leaves the lambda before push_back, so the records list only
  // details that the cells accepted.
  auto add = [&](QorNepCell* iCell, int iI, int iJ, int iLevel, int iDaughter) {
    // The seed is raised before use, so the first record gets seed 1 and each later one the next
    // number. The same mesh therefore receives the same details each time, provided its cells are
    // listed in the same order.
    DetailRecord record{iCell, iI, iJ, iLevel, iDaughter, Pattern(++seed)};
    int status = 0;
    switch (iCell->GetCellType()) {
      case QorNepCell::VertexType:
        status = static_cast<QorNepVertex*>(iCell)->SetDetail(iLevel, record._Vector.data());
        break;
      case QorNepCell::EdgeType:
        status = static_cast<QorNepEdge*>(iCell)->SetDetail(iI, iLevel, record._Vector.data());
        break;
      default:
        status = static_cast<QorNepFace*>(iCell)->SetDetail(iI, iJ, iLevel, record._Vector.data(), iDaughter);
        break;
    }
    ASSERT_EQ(0, status);
    records.push_back(record);
  };
  // An edge has 2^level segments and its own points are the inner ones: index 1 at level 1,
  // indices 1 to 3 at level 2. The end points are covered by the vertices.
  for (int level = 1; level <= 2; ++level) {
    for (QorNepVertex* vertex : Vertices(iMesh)) add(vertex, 0, 0, level, 0);
    for (QorNepEdge* edge : Edges(iMesh))
      for (int i = 1; i < (1 << level); ++i) add(edge, i, 0, level, 0);
    // Half the number of segments along an edge, which is also the side of a daughter's grid: 1 at
    // level 1 and 2 at level 2.
    const int h = 1 << (level - 1);
    for (QorNepFace* face : Faces(iMesh)) {
      const int n = face->GetNbEdges();
      if (n == 4) {
        // A quadrangle is addressed as one grid with daughter 0. Its inner points number (2h - 1)
        // squared: 1 at level 1 and 9 at level 2.
        for (int j = 1; j < 2 * h; ++j)
          for (int i = 1; i < 2 * h; ++i) add(face, i, j, level, 0);
      } else if (n == 3) {
        // On daughter 2 the points (0, j) run along an inner line and end at the centre for j = h.
        // At level 1 this loop adds the centre alone.
        for (int j = 1; j <= h; ++j) add(face, 0, j, level, 2);
        // The other two inner lines are reached through daughter 3, whose (0, 0) is the centre
        // again. Starting at 1 keeps the centre from being seeded twice.
        for (int i = 1; i < h; ++i) {
          add(face, i, 0, level, 3);
          add(face, 0, i, level, 3);
        }
        // The strict interiors of the three daughters, empty at level 1. At level 2 each has the
        // single point (1, 1), which brings a triangle to seven records: two from daughter 2's
        // line, two from daughter 3 and these three.
        for (int d = 1; d <= 3; ++d)
          for (int j = 1; j < h; ++j)
            for (int i = 1; i < h; ++i) add(face, i, j, level, d);
      } else {
        // The centre, then an inner point of each daughter from level 2.
        add(face, h, h, level, 1);
        // At level 1, (1, 1) is the centre just seeded, so without this test daughter 1 would
        // overwrite it. At level 2 the centre is (2, 2) and (1, 1) lies inside each daughter,
        // giving a pentagon six records.
        if (h > 1)
          for (int d = 1; d <= n; ++d) add(face, 1, 1, level, d);
      }
    }
  }
  return records;
}

// The level points of the whole mesh at a level, in a fixed order.
std::vector<Vector> LevelPoints(const QorNepMesh* iMesh, int iLevel) {
  // Two calls can be compared only if the mesh keeps its cells and their order in between, since
  // the points carry no address of their own.
  std::vector<Vector> points;
  for (const QorNepVertex* vertex : Vertices(iMesh)) points.push_back(Copy(vertex->GetPoint(iLevel, 1)));
  for (const QorNepEdge* edge : Edges(iMesh))
    for (int i = 1; i < (1 << iLevel); ++i) points.push_back(Copy(edge->GetPoint(i, iLevel)));
  // The level must be at least 1, because level 0 would shift by a negative count.
  const int h = 1 << (iLevel - 1);
  for (const QorNepFace* face : Faces(iMesh)) {
    // Only quadrangles and triangles add face points. For a face with another number of edges, the
    // tests compare the details themselves through the records.
    if (face->GetNbEdges() == 4) {
      for (int v = 1; v < 2 * h; ++v)
        for (int u = 1; u < 2 * h; ++u) points.push_back(Copy(face->GetPoint(u, v, iLevel, 0)));
    } else if (face->GetNbEdges() == 3) {
      // Here u and v include both borders of each daughter, so points shared by two daughters
      // appear more than once. That does no harm when reading: at level 2 a triangle gives 3 x 9 =
      // 27 points, in the same order each time.
      for (int d = 1; d <= 3; ++d)
        for (int v = 0; v <= h; ++v)
          for (int u = 0; u <= h; ++u) points.push_back(Copy(face->GetPoint(u, v, iLevel, d)));
    }
  }
  return points;
}

// Points are paired by position, so both lists must come from LevelPoints on the same mesh and
// level. The tolerance of 1e-9 leaves room for the rounding of a frame conversion and is far below
// the size of the seeded details.
void ExpectSamePoints(const std::vector<Vector>& iBefore, const std::vector<Vector>& iAfter) {
  ASSERT_EQ(iBefore.size(), iAfter.size());
  for (std::size_t k = 0; k < iBefore.size(); ++k) {
    ASSERT_EQ(3u, iBefore[k].size()) << k;
    ASSERT_EQ(3u, iAfter[k].size()) << k;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(iBefore[k][static_cast<std::size_t>(c)], iAfter[k][static_cast<std::size_t>(c)], 1e-9) << k;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Single details

TEST(MeshTopoModifDetails, SingleDetailResultsAndWhatTheyStore) {
  // One cube serves the whole table, so the order of the rows matters: the successful removals
  // rely on the details set by the rows before them. The rows that expect nothing to remove use
  // level 2, where no row sets a detail.
  MeshPtr cube = MakeCube();
  QorNepVertex* vertex = Vertices(cube.get())[0];
  QorNepEdge* edge = Edges(cube.get())[0];
  QorNepFace* face = Faces(cube.get())[0];
  const double d[3] = {0.1, -0.2, 0.3};
  using Call = std::function<QorNepDiag(QorTavMeshTopoModifOperator&)>;
  // Each row gives the result the call must return and whether that result must also replace the
  // diagnostic kept by the editor.
  struct Case {
    const char* name;
    Call call;
    QorNepDiag returned;
    bool stored;
  };
  // The lambdas hold the cells and the vector by reference, so the table is valid only inside this
  // test. The casts on nullptr choose the vertex, edge or face overload.
  const Case cases[] = {
      {"SetDetail(null vertex)",
       [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(static_cast<QorNepVertex*>(nullptr), 1, d); },
       QorNepDiag::NullInputVertex, true},
      {"SetDetail(null edge)",
       [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(static_cast<QorNepEdge*>(nullptr), 1, 1, d); },
       QorNepDiag::NullInputEdge, true},
      {"SetDetail(null face)",
       [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(static_cast<QorNepFace*>(nullptr), 1, 1, 1, d, 0); },
       QorNepDiag::NullInputFace, true},
      {"AddDetail(null vertex)",
       [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(static_cast<QorNepVertex*>(nullptr), 1, d); },
       QorNepDiag::NullInputVertex, true},
      {"AddDetail(null edge)",
       [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(static_cast<QorNepEdge*>(nullptr), 1, 1, d); },
       QorNepDiag::NullInputEdge, true},
      {"AddDetail(null face)",
       [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(static_cast<QorNepFace*>(nullptr), 1, 1, 1, d, 0); },
       QorNepDiag::NullInputFace, true},
      {"RemoveDetail(null vertex)",
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(static_cast<QorNepVertex*>(nullptr), 1); },
       QorNepDiag::NullInputVertex, true},
      {"RemoveDetail(null edge)",
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(static_cast<QorNepEdge*>(nullptr), 1, 1); },
       QorNepDiag::NullInputEdge, true},
      {"RemoveDetail(null face)",
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(static_cast<QorNepFace*>(nullptr), 1, 1, 1, 0); },
       QorNepDiag::NullInputFace, true},
      {"RemoveLOD(null edge)",
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveLOD(static_cast<QorNepEdge*>(nullptr), 1); },
       QorNepDiag::NullInputEdge, true},
      {"RemoveLOD(null face)",
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveLOD(static_cast<QorNepFace*>(nullptr), 1); },
       QorNepDiag::NullInputFace, true},
      // Refusals of the kernel: level 0, an index off the edge, a point off
      // the grid, a null vector, nothing to remove.
      {"SetDetail(vertex, level 0)", [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(vertex, 0, d); },
       QorNepDiag::Failed, true},
      {"SetDetail(edge, index 2 at level 1)",
       [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(edge, 2, 1, d); }, QorNepDiag::Failed, true},
      {"SetDetail(face, (3, 0) at level 1)",
       [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(face, 3, 0, 1, d, 0); }, QorNepDiag::Failed, true},
      {"AddDetail(vertex, null vector)",
       [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(vertex, 1, nullptr); }, QorNepDiag::Failed, true},
      {"AddDetail(edge, index 0)", [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(edge, 0, 1, d); },
       QorNepDiag::Failed, true},
      {"AddDetail(face, level 0)", [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(face, 1, 1, 0, d, 0); },
       QorNepDiag::Failed, true},
      {"RemoveDetail(vertex) of none", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(vertex, 2); },
       QorNepDiag::Failed, true},
      {"RemoveDetail(edge) of none", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(edge, 1, 2); },
       QorNepDiag::Failed, true},
      {"RemoveDetail(face) of none", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(face, 1, 1, 2, 0); },
       QorNepDiag::Failed, true},
      {"RemoveLOD(edge, level 0)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveLOD(edge, 0); },
       QorNepDiag::Failed, true},
      {"RemoveLOD(face, level 0)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveLOD(face, 0); },
       QorNepDiag::Failed, true},
      // Successes store nothing.
      {"SetDetail(vertex)", [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(vertex, 1, d); },
       QorNepDiag::Success, false},
      {"SetDetail(edge)", [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(edge, 1, 1, d); },
       QorNepDiag::Success, false},
      {"SetDetail(face)", [&](QorTavMeshTopoModifOperator& e) { return e.SetDetail(face, 1, 1, 1, d, 0); },
       QorNepDiag::Success, false},
      {"AddDetail(vertex)", [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(vertex, 1, d); },
       QorNepDiag::Success, false},
      {"AddDetail(edge)", [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(edge, 1, 1, d); },
       QorNepDiag::Success, false},
      {"AddDetail(face)", [&](QorTavMeshTopoModifOperator& e) { return e.AddDetail(face, 1, 1, 1, d, 0); },
       QorNepDiag::Success, false},
      {"RemoveDetail(vertex)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(vertex, 1); },
       QorNepDiag::Success, false},
      {"RemoveDetail(edge)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(edge, 1, 1); },
       QorNepDiag::Success, false},
      {"RemoveDetail(face)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveDetail(face, 1, 1, 1, 0); },
       QorNepDiag::Success, false},
      {"RemoveLOD(edge)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveLOD(edge, 1); }, QorNepDiag::Success,
       false},
      {"RemoveLOD(face)", [&](QorTavMeshTopoModifOperator& e) { return e.RemoveLOD(face, 1); }, QorNepDiag::Success,
       false},
  };
  for (const Case& c : cases) {
    // The rows share the same checks, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    // The single-detail operations need no mesh; an earlier failure shows
    // which results are stored.
    EditorPtr editor = MakeEditor(nullptr);
    QorNepVertex* out = nullptr;
    // Creating a vertex without a mesh leaves NoMesh in the editor. No row returns that value, so
    // finding it again later shows that the call stored nothing.
    ASSERT_EQ(QorNepDiag::NoMesh, editor->CreateVertex(0.0, 0.0, 0.0, out));
    EXPECT_EQ(c.returned, c.call(*editor));
    // After a success the earlier NoMesh must still be there: a success does not reset the stored
    // diagnostic. After a failure the new result must have replaced it.
    EXPECT_EQ(c.stored ? c.returned : QorNepDiag::NoMesh, editor->GetDiag());
  }
}

// Follows set, add, replace and remove down to a vertex, an edge and a face, reading each result
// from the cell itself rather than from the editor.
TEST(MeshTopoModifDetails, SingleDetailsReachTheCells) {
  MeshPtr cube = MakeCube();
  EditorPtr editor = MakeEditor(cube.get());
  QorNepVertex* vertex = Vertices(cube.get())[2];
  QorNepEdge* edge = Edges(cube.get())[3];
  QorNepFace* face = Faces(cube.get())[1];
  // These components are sums of powers of two, so adding them is exact in binary and the checks
  // below can use a tolerance of 0.0. For example, a + b is (0.625, 0.75, 1.0).
  const double a[3] = {0.5, 0.25, -1.0};
  const double b[3] = {0.125, 0.5, 2.0};

  ASSERT_EQ(QorNepDiag::Success, editor->SetDetail(vertex, 2, a));
  ASSERT_EQ(QorNepDiag::Success, editor->AddDetail(vertex, 2, b));
  ExpectNear({0.625, 0.75, 1.0}, vertex->GetDetail(2), 0.0);
  // Setting a detail over an existing one replaces it: the result is b, not the former sum plus b.
  ASSERT_EQ(QorNepDiag::Success, editor->SetDetail(vertex, 2, b));
  ExpectNear({0.125, 0.5, 2.0}, vertex->GetDetail(2), 0.0);
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveDetail(vertex, 2));
  // A removed detail reads back as a null pointer, not as a zero vector.
  EXPECT_EQ(nullptr, vertex->GetDetail(2));

  ASSERT_EQ(QorNepDiag::Success, editor->SetDetail(edge, 3, 2, a));
  ASSERT_EQ(QorNepDiag::Success, editor->AddDetail(edge, 3, 2, a));
  ExpectNear({1.0, 0.5, -2.0}, edge->GetDetail(3, 2), 0.0);
  // A second detail at the same level, so that RemoveLOD still has something to clear after index
  // 3 has been removed by itself.
  ASSERT_EQ(QorNepDiag::Success, editor->SetDetail(edge, 1, 2, b));
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveDetail(edge, 3, 2));
  EXPECT_EQ(nullptr, edge->GetDetail(3, 2));
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveLOD(edge, 2));
  EXPECT_EQ(nullptr, edge->GetDetail(1, 2));

  ASSERT_EQ(QorNepDiag::Success, editor->SetDetail(face, 2, 3, 2, a, 0));
  ASSERT_EQ(QorNepDiag::Success, editor->AddDetail(face, 2, 3, 2, b, 0));
  ExpectNear({0.625, 0.75, 1.0}, face->GetDetail(2, 3, 2, 0), 0.0);
  // Point (1, 1) is removed alone while (2, 3) stays, which leaves RemoveLOD a detail to clear.
  // Level 2 was the only level used, so the face must then have no details at all.
  ASSERT_EQ(QorNepDiag::Success, editor->SetDetail(face, 1, 1, 2, b, 0));
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveDetail(face, 1, 1, 2, 0));
  EXPECT_EQ(nullptr, face->GetDetail(1, 1, 2, 0));
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveLOD(face, 2));
  EXPECT_EQ(nullptr, face->GetDetail(2, 3, 2, 0));
  EXPECT_EQ(0, face->HasDetails());
  // The calls all succeeded and a success stores nothing, so this is still the editor's initial
  // diagnostic.
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
}

TEST(MeshTopoModifDetails, RemoveAllDetails) {
  EditorPtr empty = MakeEditor(nullptr);
  // Without a mesh the result is returned but not stored, unlike the frame conversions, which also
  // keep NoMesh in the editor.
  EXPECT_EQ(QorNepDiag::NoMesh, empty->RemoveAllDetails());
  EXPECT_EQ(QorNepDiag::Success, empty->GetDiag());

  MeshPtr prism = MakeMixedPrism();
  // The records are not needed here; only the presence of details on vertices, edges and faces
  // counts.
  SeedDetails(prism.get());
  EditorPtr editor = MakeEditor(prism.get());
  EXPECT_EQ(QorNepDiag::Success, editor->RemoveAllDetails());
  for (const QorNepVertex* vertex : Vertices(prism.get())) EXPECT_EQ(0, vertex->HasDetails());
  for (const QorNepEdge* edge : Edges(prism.get())) EXPECT_EQ(0, edge->HasDetails());
  for (const QorNepFace* face : Faces(prism.get())) EXPECT_EQ(0, face->HasDetails());
}

// ---------------------------------------------------------------------------
// Conversion between frames

TEST(MeshTopoModifDetails, ConversionRefusals) {
  using Convert = QorNepDiag (QorTavMeshTopoModifOperator::*)();
  // Pointers to the two member functions let both directions go through the same refusal checks.
  const Convert conversions[] = {&QorTavMeshTopoModifOperator::ConvertDetailsToLocalFrame,
                                 &QorTavMeshTopoModifOperator::ConvertDetailsToGlobalFrame};
  for (Convert convert : conversions) {
    EditorPtr empty = MakeEditor(nullptr);
    EXPECT_EQ(QorNepDiag::NoMesh, ((*empty).*convert)());
    EXPECT_EQ(QorNepDiag::NoMesh, empty->GetDiag());

    // The lock wins even when the details are already in the wanted frame.
    for (unsigned char local : {0, 1}) {
      // A new cube for each combination, so that the flag, the lock and the details of one pass
      // cannot affect the next.
      MeshPtr cube = MakeCube();
      const std::vector<DetailRecord> records = SeedDetails(cube.get());
      // The flag is set directly, without turning any vector. Over the two values of local, each
      // conversion meets the lock once with work to do and once with none.
      cube->SetDetailsInLocalFrame(local);
      cube->SetDetailConversionLocked(1);
      EditorPtr editor = MakeEditor(cube.get());
      EXPECT_EQ(QorNepDiag::DetailsNotConvertible, ((*editor).*convert)());
      EXPECT_EQ(QorNepDiag::DetailsNotConvertible, editor->GetDiag());
      // A refusal must leave the mesh as it was: same flag, and the same vectors to the last bit.
      EXPECT_EQ(local, cube->IsDetailsInLocalFrame());
      for (const DetailRecord& record : records) ExpectNear(record._Vector, ReadDetail(record), 0.0);
    }
  }
}

// A gap in the cell lists stops either conversion with a result that is only returned. The flag
// must then keep its old value, since it states which frame the details are in.
TEST(MeshTopoModifDetails, NullCellsInTheMeshListsAreReturnedNotStored) {
  struct Case {
    const char* name;
    // Applied after the details are seeded and before the editor is made. From then on the removed
    // cells must not be reached through the records.
    std::function<void(QorNepMesh*)> damage;
    QorNepDiag expected;
  };
  // Removing an edge also removes its faces, and a vertex its edges: the
  // vertices are looked at first, then the edges, then the faces.
  const Case cases[] = {
      {"a face removed", [](QorNepMesh* m) { m->RemoveFace(2); }, QorNepDiag::NullFace},
      {"an edge removed", [](QorNepMesh* m) { m->RemoveEdge(3); }, QorNepDiag::NullEdge},
      {"a vertex removed", [](QorNepMesh* m) { m->RemoveVertex(5); }, QorNepDiag::NullVertex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr cube = MakeCube();
    const std::vector<DetailRecord> records = SeedDetails(cube.get());
    c.damage(cube.get());
    EditorPtr editor = MakeEditor(cube.get());
    EXPECT_EQ(c.expected, editor->ConvertDetailsToLocalFrame());
    EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
    EXPECT_EQ(0, cube->IsDetailsInLocalFrame());
    // Set by hand because the first conversion failed and left the flag at 0. With the flag still
    // global, the way back would find nothing to do and return success without looking at the
    // cells.
    cube->SetDetailsInLocalFrame(1);
    EXPECT_EQ(c.expected, editor->ConvertDetailsToGlobalFrame());
    EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
    EXPECT_EQ(1, cube->IsDetailsInLocalFrame());
  }
}

// With no vector to turn, both conversions still have to switch the flag, but no cell may be
// marked as modified and no point may move.
TEST(MeshTopoModifDetails, MeshWithoutDetailsOnlyChangesTheFlag) {
  MeshPtr prism = MakeMixedPrism();
  EditorPtr editor = MakeEditor(prism.get());
  const std::vector<Vector> before = LevelPoints(prism.get(), 2);
  EXPECT_EQ(QorNepDiag::Success, editor->ConvertDetailsToLocalFrame());
  EXPECT_EQ(1, prism->IsDetailsInLocalFrame());
  EXPECT_EQ(QorNepDiag::Success, editor->ConvertDetailsToGlobalFrame());
  EXPECT_EQ(0, prism->IsDetailsInLocalFrame());
  for (const QorNepVertex* vertex : Vertices(prism.get())) EXPECT_EQ(0, vertex->IsModified());
  for (const QorNepEdge* edge : Edges(prism.get())) EXPECT_EQ(0, edge->IsModified());
  for (const QorNepFace* face : Faces(prism.get())) EXPECT_EQ(0, face->IsModified());
  ExpectSamePoints(before, LevelPoints(prism.get(), 2));
}

TEST(MeshTopoModifDetails, RoundTripKeepsTheSurfaceAndTheDetails) {
  // Quadrangles, triangles and a pentagon, details on every kind of point.
  MeshPtr prism = MakeMixedPrism();
  const std::vector<DetailRecord> records = SeedDetails(prism.get());
  // Both levels are taken before the conversion, while the details are still global. They are the
  // reference for the surface.
  const std::vector<Vector> level1 = LevelPoints(prism.get(), 1);
  const std::vector<Vector> level2 = LevelPoints(prism.get(), 2);
  EditorPtr editor = MakeEditor(prism.get());

  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToLocalFrame());
  EXPECT_EQ(1, prism->IsDetailsInLocalFrame());
  // The surface is the same: each detail now says the same offset in its
  // cell's frame.
  ExpectSamePoints(level1, LevelPoints(prism.get(), 1));
  ExpectSamePoints(level2, LevelPoints(prism.get(), 2));
  // Makes sure the conversion had real work to do. If each frame matched the global axes, the
  // vectors would not change and the surface checks would prove little. Components reach at most
  // 0.02, so a change above 1e-3 is well clear of rounding.
  double largestChange = 0.0;
  for (const DetailRecord& record : records) {
    const double* now = ReadDetail(record);
    ASSERT_NE(nullptr, now);
    for (int c = 0; c < 3; ++c)
      largestChange = std::fmax(largestChange, std::fabs(now[c] - record._Vector[static_cast<std::size_t>(c)]));
  }
  EXPECT_GT(largestChange, 1e-3);

  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToGlobalFrame());
  EXPECT_EQ(0, prism->IsDetailsInLocalFrame());
  // Each vector has now been turned into its frame and back, so it returns to its seeded value up
  // to rounding, hence 1e-12 rather than 0.0.
  for (const DetailRecord& record : records) ExpectNear(record._Vector, ReadDetail(record), 1e-12);
  ExpectSamePoints(level2, LevelPoints(prism.get(), 2));
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
}

// The flag decides whether there is work to do. Without that check a second call would turn
// vectors that are already local, and the surface would move.
TEST(MeshTopoModifDetails, ConvertingTwiceChangesNothingTheSecondTime) {
  MeshPtr prism = MakeMixedPrism();
  const std::vector<DetailRecord> records = SeedDetails(prism.get());
  EditorPtr editor = MakeEditor(prism.get());
  // Already global: nothing to do.
  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToGlobalFrame());
  for (const DetailRecord& record : records) ExpectNear(record._Vector, ReadDetail(record), 0.0);

  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToLocalFrame());
  // The values are copied rather than the pointers kept, so the comparison does not depend on
  // where the cells hold their details after the second call.
  std::vector<Vector> once;
  for (const DetailRecord& record : records) once.push_back(Copy(ReadDetail(record)));
  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToLocalFrame());
  EXPECT_EQ(1, prism->IsDetailsInLocalFrame());
  for (std::size_t k = 0; k < records.size(); ++k) ExpectNear(once[k], ReadDetail(records[k]), 0.0);
}

TEST(MeshTopoModifDetails, TriangleAtLevelOneConvertsOnlyItsCentre) {
  // A triangle in a tilted plane, so that no frame is the global one.
  MeshPtr mesh = BuildMesh({{0.0, 0.0, 0.0}, {1.0, 0.0, 1.0}, {0.0, 2.0, 0.5}}, {{0, 1, 2}});
  QorNepFace* triangle = Faces(mesh.get())[0];
  // At level 1 (H = 1) the triangle's own points reduce to its centre,
  // (0, 1) of daughter 2; its sides and corners carry their own details.
  const Vector centre = {0.3, -0.4, 0.5};
  ASSERT_EQ(0, triangle->SetDetail(0, 1, 1, centre.data(), 2));
  // Filled in the order in which Edges and Vertices list the cells. The checks below pair entry k
  // with cell k, so both calls must give the same order.
  std::vector<Vector> sideDetails, cornerDetails;
  int seed = 0;
  for (QorNepEdge* edge : Edges(mesh.get())) {
    sideDetails.push_back(Pattern(++seed));
    ASSERT_EQ(0, edge->SetDetail(1, 1, sideDetails.back().data()));
  }
  for (QorNepVertex* vertex : Vertices(mesh.get())) {
    cornerDetails.push_back(Pattern(++seed));
    ASSERT_EQ(0, vertex->SetDetail(1, cornerDetails.back().data()));
  }
  const std::vector<Vector> before = LevelPoints(mesh.get(), 1);

  EditorPtr editor = MakeEditor(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToLocalFrame());

  // Each detail turned once, into its own cell's frame: a side point
  // converted a second time through the triangle would differ.
  QorNepLocalFrame frame;
  // The frame is asked for at the same address as the detail: point (0, 1), level 1, daughter 2.
  ASSERT_EQ(0, triangle->GetLocalFrame(0, 1, 1, 2, frame));
  // Its normal axis is the plane's normal (1, 0, 1) x (0, 2, 0.5) = (-2, -0.5, 2).
  const double* normal = frame._Axes[2];
  // The plane's normal has length sqrt(4 + 0.25 + 4) = sqrt(8.25), so the quotient is the cosine
  // between it and the axis. The absolute value accepts either direction of the normal.
  EXPECT_NEAR(1.0, std::fabs(-2.0 * normal[0] - 0.5 * normal[1] + 2.0 * normal[2]) / std::sqrt(8.25), 1e-12);
  ExpectNear(ToLocal(frame, centre), triangle->GetDetail(0, 1, 1, 2), 1e-14);
  // The same point reached as the centre of daughter 3.
  ExpectNear(ToLocal(frame, centre), triangle->GetDetail(0, 0, 1, 3), 1e-14);
  const std::vector<QorNepEdge*> edges = Edges(mesh.get());
  // The same frame variable is filled again for each cell, so its status is checked before use;
  // otherwise a failed call could leave the previous cell's axes in place.
  for (std::size_t k = 0; k < edges.size(); ++k) {
    ASSERT_EQ(0, edges[k]->GetLocalFrame(1, 1, frame));
    ExpectNear(ToLocal(frame, sideDetails[k]), edges[k]->GetDetail(1, 1), 1e-14);
  }
  const std::vector<QorNepVertex*> vertices = Vertices(mesh.get());
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    ASSERT_EQ(0, vertices[k]->GetLocalFrame(1, frame));
    ExpectNear(ToLocal(frame, cornerDetails[k]), vertices[k]->GetDetail(1), 1e-14);
  }
  ExpectSamePoints(before, LevelPoints(mesh.get(), 1));
}

// Checks which cells carry the modified mark after each direction, with details on one face, one
// edge and one vertex only.
TEST(MeshTopoModifDetails, OnlyTheWayBackMarksTheFaces) {
  MeshPtr cube = MakeCube();
  QorNepFace* face = Faces(cube.get())[0];
  QorNepEdge* edge = Edges(cube.get())[0];
  QorNepVertex* vertex = Vertices(cube.get())[0];
  const double d[3] = {0.1, 0.2, 0.3};
  ASSERT_EQ(0, face->SetDetail(1, 1, 1, d, 0));
  ASSERT_EQ(0, edge->SetDetail(1, 1, d));
  ASSERT_EQ(0, vertex->SetDetail(1, d));
  EditorPtr editor = MakeEditor(cube.get());

  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToLocalFrame());
  // The face has been given a detail and had it converted, yet stays unmarked, while the edge and
  // the vertex are marked.
  EXPECT_EQ(0, face->IsModified());
  EXPECT_EQ(1, edge->IsModified());
  EXPECT_EQ(1, vertex->IsModified());
  // Cells without details stay unmarked.
  EXPECT_EQ(0, Faces(cube.get())[1]->IsModified());
  EXPECT_EQ(0, Edges(cube.get())[1]->IsModified());
  EXPECT_EQ(0, Vertices(cube.get())[1]->IsModified());

  ASSERT_EQ(QorNepDiag::Success, editor->ConvertDetailsToGlobalFrame());
  // Nothing clears the marks between the two calls, so the edge and the vertex could show nothing
  // new here. The face was still at 0, so its mark must come from the way back, and the face
  // without details must remain at 0.
  EXPECT_EQ(1, face->IsModified());
  EXPECT_EQ(0, Faces(cube.get())[1]->IsModified());
}
