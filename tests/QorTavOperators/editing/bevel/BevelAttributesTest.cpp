// The working records that the bevel hangs on edges and vertices: side
// edges with their subsets, new vertices, corner edges, transversal paths
// keyed by vertex type, normals, side chains and owned patterns.
#include "QorFatalError.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// The records are hidden inside the library; this suite compiles their
// sources itself.
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEOEdgeAttribute.cpp"
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEOVertexAttribute.cpp"

using namespace qortest;

namespace {

// Holds one reference on a record for the length of a test.
template <class Attribute>
struct Held {
  template <class... Args>
  explicit Held(Args... iArgs) : _Attribute(new Attribute(iArgs...)) {
    _Attribute->AddRef();
  }
  ~Held() { _Attribute->Release(); }
  Attribute* operator->() const { return _Attribute; }
  Attribute* _Attribute;
};

// Distinct addresses standing for cells: the records never look into them.
template <class Cell>
Cell* Fake(int iIndex) {
  static char storage[64];
  return reinterpret_cast<Cell*>(storage + iIndex);
}

// A pattern that counts its deletions.
class CountingPattern : public QorTavBEONewVerticesPattern {
public:
  explicit CountingPattern(std::vector<int>& ioDeleted, int iId)
      : QorTavBEONewVerticesPattern(QorListPtrQorNepVertex(), 0), _Deleted(ioDeleted), _Id(iId) {}
  ~CountingPattern() override { _Deleted.push_back(_Id); }
  QorNepDiag UpdatePositions(int, QorTavDebugFactory*) override { return QorNepDiag::Success; }
  const char* GetName() const override { return "CountingPattern"; }

private:
  std::vector<int>& _Deleted;
  int _Id;
};

}  // namespace

// Three side edges on one record leave the first and the third; the subset
// numbers come out only where asked; a replacement needs a stored edge and
// keeps the subsets.
TEST(BevelEdgeAttribute, KeepsTwoSideEdgesWithTheirSubsets) {
  Held<QorTavBEOEdgeAttribute> record;
  QorNepEdge* first = nullptr;
  QorNepEdge* second = nullptr;
  int firstSubset = -1, secondSubset = -1;
  record->GetNewSideEdges(first, second, &firstSubset, &secondSubset);
  EXPECT_EQ(nullptr, first);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(0, firstSubset);
  EXPECT_EQ(0, secondSubset);

  record->AddNewSideEdge(Fake<QorNepEdge>(1), 4);
  record->AddNewSideEdge(Fake<QorNepEdge>(2), 5);
  record->AddNewSideEdge(Fake<QorNepEdge>(3), 6);
  record->GetNewSideEdges(first, second, &firstSubset, nullptr);
  EXPECT_EQ(Fake<QorNepEdge>(1), first);
  EXPECT_EQ(Fake<QorNepEdge>(3), second);
  EXPECT_EQ(4, firstSubset);

  EXPECT_FALSE(record->ReplaceNewSideEdge(Fake<QorNepEdge>(2), Fake<QorNepEdge>(9)));
  EXPECT_TRUE(record->ReplaceNewSideEdge(Fake<QorNepEdge>(3), Fake<QorNepEdge>(7)));
  record->GetNewSideEdges(first, second, &firstSubset, &secondSubset);
  EXPECT_EQ(Fake<QorNepEdge>(1), first);
  EXPECT_EQ(Fake<QorNepEdge>(7), second);
  EXPECT_EQ(4, firstSubset);
  EXPECT_EQ(6, secondSubset);
}

// At an Extremity or Standard vertex the bevelled edges share one path,
// found whatever edge is asked; at an Advanced or Multiple vertex a path is
// found only under its own edge. The record owns the arrays it stores (the
// sanitizer build sees them freed); a second path under the same key is not
// taken.
TEST(BevelVertexAttribute, TransversalPathsAreKeyedByType) {
  struct Case {
    QorTavBEOVertexType _Type;
    bool _Shared;
  };
  const Case cases[] = {{QorTavBEOVertexType::Extremity, true},
                        {QorTavBEOVertexType::Standard, true},
                        {QorTavBEOVertexType::Advanced, false},
                        {QorTavBEOVertexType::Multiple, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QorTavBEOVertexAttribute::GetTypeName(static_cast<int>(c._Type)));
    Held<QorTavBEOVertexAttribute> record(7);
    record->_Type = c._Type;
    QorNepVertex** inner = new QorNepVertex*[2]{Fake<QorNepVertex>(3), Fake<QorNepVertex>(4)};
    QorNepEdge** edges = new QorNepEdge*[3]{Fake<QorNepEdge>(5), Fake<QorNepEdge>(6), Fake<QorNepEdge>(7)};
    ASSERT_TRUE(record->SetTransversalPath(Fake<QorNepEdge>(1), Fake<QorNepVertex>(1), Fake<QorNepVertex>(2), inner,
                                           edges));
    QorNepVertex *first = nullptr, *second = nullptr;
    QorNepVertex** gotInner = nullptr;
    QorNepEdge** gotEdges = nullptr;
    ASSERT_TRUE(record->GetTransversalPath(Fake<QorNepEdge>(1), first, second, gotInner, gotEdges));
    EXPECT_EQ(Fake<QorNepVertex>(1), first);
    EXPECT_EQ(Fake<QorNepVertex>(2), second);
    EXPECT_EQ(inner, gotInner);
    EXPECT_EQ(edges, gotEdges);
    EXPECT_EQ(c._Shared, record->GetTransversalPath(Fake<QorNepEdge>(2), first, second, gotInner, gotEdges));
    EXPECT_EQ(c._Shared, record->GetTransversalPath(nullptr, first, second, gotInner, gotEdges));
    // A path already under that key is kept; the caller keeps its arrays.
    QorNepVertex** other = new QorNepVertex*[1]{nullptr};
    EXPECT_FALSE(record->SetTransversalPath(Fake<QorNepEdge>(1), nullptr, nullptr, other, nullptr));
    delete[] other;
    record->RemoveAllTransversalPaths();
    EXPECT_FALSE(record->GetTransversalPath(Fake<QorNepEdge>(1), first, second, gotInner, gotEdges));
    // One left on the record goes with it.
    record->SetTransversalPath(Fake<QorNepEdge>(1), nullptr, nullptr, new QorNepVertex*[1], new QorNepEdge*[1]);
  }
}

// Normals are appended with their vertices: a list from its last element
// to its first, every entry with a copy of the normal; the first entry of a
// vertex answers. More than 255 entries are kept (the counters do not wrap).
TEST(BevelVertexAttribute, NormalsOfNewVertices) {
  Held<QorTavBEOVertexAttribute> record(3);
  EXPECT_EQ(nullptr, record->GetNormal(Fake<QorNepVertex>(1)));
  QorListPtrQorNepVertex three;
  for (int i = 1; i <= 3; ++i) three.Append(Fake<QorNepVertex>(i));
  const double up[3] = {0, 0, 1};
  ASSERT_TRUE(record->AddVerticesWithNormal(three, up));
  EXPECT_EQ(3, record->GetNbNormals());
  for (int i = 1; i <= 3; ++i) {
    const double* normal = record->GetNormal(Fake<QorNepVertex>(i));
    ASSERT_NE(nullptr, normal);
    EXPECT_EQ(0.0, normal[0]);
    EXPECT_EQ(1.0, normal[2]);
  }
  const double side[3] = {1, 0, 0};
  ASSERT_TRUE(record->AddVertexWithNormal(Fake<QorNepVertex>(2), side));
  EXPECT_EQ(1.0, record->GetNormal(Fake<QorNepVertex>(2))[2]);
  ASSERT_TRUE(record->AddVertexWithNormal(Fake<QorNepVertex>(9), nullptr));
  EXPECT_EQ(0.0, record->GetNormal(Fake<QorNepVertex>(9))[2]);

  Held<QorTavBEOVertexAttribute> many(4);
  for (int i = 0; i < 300; ++i) {
    const double normal[3] = {static_cast<double>(i), 0, 0};
    ASSERT_TRUE(many->AddVertexWithNormal(Fake<QorNepVertex>(i % 60), normal));
  }
  EXPECT_EQ(300, many->GetNbNormals());
  EXPECT_EQ(7.0, many->GetNormal(Fake<QorNepVertex>(7))[0]);
}

// New vertices and corner edges: each old edge keeps the first new vertex
// recorded for it; emptying the edge table keeps the new vertices and their
// subsets, which SetSubsetID changes only for a new vertex.
TEST(BevelVertexAttribute, NewVerticesAndCornerEdges) {
  Held<QorTavBEOVertexAttribute> record(11);
  EXPECT_EQ(11, record->GetVertexTag());
  EXPECT_EQ(QorTavBEOVertexType::Undef, record->_Type);
  EXPECT_EQ(0, record->IsOnBorder());
  record->SetOnBorder();
  EXPECT_EQ(1, record->IsOnBorder());

  record->AddNewVertex(Fake<QorNepEdge>(1), Fake<QorNepVertex>(1), 2);
  record->AddNewVertex(Fake<QorNepEdge>(2), Fake<QorNepVertex>(1), 2);
  record->AddNewVertex(Fake<QorNepEdge>(3), Fake<QorNepVertex>(3), 5);
  record->AddNewVertex(Fake<QorNepEdge>(3), Fake<QorNepVertex>(4), 6);
  EXPECT_EQ(Fake<QorNepVertex>(1), record->GetNewVertex(Fake<QorNepEdge>(2)));
  EXPECT_EQ(Fake<QorNepVertex>(3), record->GetNewVertex(Fake<QorNepEdge>(3)));
  EXPECT_EQ(nullptr, record->GetNewVertex(Fake<QorNepEdge>(9)));
  EXPECT_EQ(3, record->GetNbNewVertices());
  record->RemoveAllEdgeNewVertices();
  EXPECT_EQ(nullptr, record->GetNewVertex(Fake<QorNepEdge>(1)));
  EXPECT_TRUE(record->IsNewVertex(Fake<QorNepVertex>(4)));
  EXPECT_EQ(3, record->GetNewVerticesTable().GetNbElements());
  EXPECT_FALSE(record->SetSubsetID(nullptr, 1));
  EXPECT_FALSE(record->SetSubsetID(Fake<QorNepVertex>(8), 1));
  EXPECT_TRUE(record->SetSubsetID(Fake<QorNepVertex>(3), 8));
  EXPECT_EQ(8, record->GetSubsetID(Fake<QorNepVertex>(3)));
  EXPECT_EQ(0, record->GetSubsetID(Fake<QorNepVertex>(8)));

  record->SetCornerEdge(Fake<QorNepFace>(1), Fake<QorNepEdge>(5));
  EXPECT_EQ(Fake<QorNepEdge>(5), record->GetCornerEdge(Fake<QorNepFace>(1)));
  EXPECT_EQ(nullptr, record->GetCornerEdge(Fake<QorNepFace>(2)));
  record->RemoveAllCornerEdges();
  EXPECT_EQ(nullptr, record->GetCornerEdge(Fake<QorNepFace>(1)));
}

// Two side chains; a third is refused with the fatal assertion, which
// returns.
TEST(BevelVertexAttribute, TwoSideChainsAtMost) {
  Held<QorTavBEOVertexAttribute> record(5);
  QorListPtrQorNepVertex a, b, c, first, second;
  a.Append(Fake<QorNepVertex>(1));
  b.Append(Fake<QorNepVertex>(2));
  b.Append(Fake<QorNepVertex>(3));
  c.Append(Fake<QorNepVertex>(4));
  record->SetSideVertices(a);
  record->SetSideVertices(b);
  QorFatalErrorLog::Reset();
  record->SetSideVertices(c);
  EXPECT_EQ(1, QorFatalErrorLog::GetCount());
  EXPECT_STREQ("AssertionFailed:0", QorFatalErrorLog::GetLastText());
  EXPECT_STREQ("QorTavOperators.m\\src\\QorTavBEOVertexAttribute", QorFatalErrorLog::GetLastFile());
  EXPECT_EQ(257, QorFatalErrorLog::GetLastLine());
  QorFatalErrorLog::Reset();
  record->GetSideVertices(first, second);
  ASSERT_EQ(1, first.Size());
  EXPECT_EQ(Fake<QorNepVertex>(1), first[1]);
  ASSERT_EQ(2, second.Size());
  EXPECT_EQ(Fake<QorNepVertex>(3), second[2]);
}

// The record owns its patterns: null is ignored, and they are deleted from
// the last to the first, on request or with the record.
TEST(BevelVertexAttribute, OwnsItsPatterns) {
  std::vector<int> deleted;
  {
    Held<QorTavBEOVertexAttribute> record(1);
    EXPECT_TRUE(record->AddPattern(nullptr));
    EXPECT_EQ(0, record->GetPatterns().Size());
    record->AddPattern(new CountingPattern(deleted, 1));
    record->AddPattern(new CountingPattern(deleted, 2));
    record->DeletePatterns();
    EXPECT_EQ((std::vector<int>{2, 1}), deleted);
    EXPECT_EQ(0, record->GetPatterns().Size());
    record->AddPattern(new CountingPattern(deleted, 3));
  }
  EXPECT_EQ((std::vector<int>{2, 1, 3}), deleted);
}

// Names of the types, anything else "- NA -"; the records are found on a
// cell under an identifier of the same name made elsewhere.
TEST(BevelVertexAttribute, TypeNamesAndIdentifiers) {
  const char* names[] = {"Undef", "Extremity", "Standard", "Advanced", "Multiple"};
  for (int type = 0; type <= 4; ++type) EXPECT_STREQ(names[type], QorTavBEOVertexAttribute::GetTypeName(type));
  EXPECT_STREQ("- NA -", QorTavBEOVertexAttribute::GetTypeName(7));
  EXPECT_STREQ("- NA -", QorTavBEOVertexAttribute::GetTypeName(-1));

  MeshPtr grid = MakeGrid(1, 1);
  QorNepVertex* vertex = (*grid->GetVertices())[1];
  QorNepEdge* edge = (*grid->GetEdges())[1];
  ASSERT_EQ(QorNepDiag::Success, vertex->AddAttribute(new QorTavBEOVertexAttribute(static_cast<int>(vertex->GetTag()))));
  ASSERT_EQ(QorNepDiag::Success, edge->AddAttribute(new QorTavBEOEdgeAttribute()));
  QorNepAttributesIdStatic vertexId(new QorNepAttributesId("QorTavBEOVertexAttribute"));
  QorNepAttributesIdStatic edgeId(new QorNepAttributesId("QorTavBEOEdgeAttribute"));
  QorNepAttributesIdStatic faceId(new QorNepAttributesId("QorTavBEOFaceAttribute"));
  EXPECT_NE(nullptr, dynamic_cast<QorTavBEOVertexAttribute*>(vertex->GetAttribute(vertexId.Get())));
  EXPECT_NE(nullptr, dynamic_cast<QorTavBEOEdgeAttribute*>(edge->GetAttribute(edgeId.Get())));
  EXPECT_EQ(nullptr, edge->GetAttribute(vertexId.Get()));
  EXPECT_EQ(nullptr, vertex->GetAttribute(faceId.Get()));
}
