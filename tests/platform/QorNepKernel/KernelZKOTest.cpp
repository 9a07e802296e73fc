// ZKO files: what a round trip keeps, the text the writer gives, and what the
// reader refuses.
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepZKOIO.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

using namespace qortest;

namespace {

// A triangle with one detail of each kind and one cut, written by hand from
// the format's description. Lines are numbered in the comments of the
// refusal table below.
const char kTriangleText[] =
    "ZKO 1\n"                            // 1
    "maxtag 4\n"                         // 2
    "frame global\n"                     // 3
    "vertices 3\n"                       // 4
    "v 1 0 0 0 0\n"                      // 5
    "v 2 1 0 0 0.5\n"                    // 6
    "v 3 0 1 0.10000000000000001 0\n"    // 7
    "edges 3\n"                          // 8
    "e 1 2 0 1 1\n"                      // 9
    "e 2 3 0 1 1\n"                      // 10
    "e 3 1 0 1 1\n"                      // 11
    "faces 1\n"                          // 12
    "f 4 3 1 2 3\n"                      // 13
    "details 3\n"                        // 14
    "dv 2 1 0 0 0.5\n"                   // 15
    "de 1 1 1 0 0.25 0\n"                // 16
    "df 1 2 0 2 2 0 0 1\n"               // 17
    "cuts 1\n"                           // 18
    "c 1 1 0.5 0\n"                      // 19
    "end\n";                             // 20

// Two triangles of the unit square sharing the diagonal (edge 3), and a fifth
// vertex no face uses.
const char kSquareText[] =
    "ZKO 1\n"             // 1
    "maxtag 9\n"          // 2
    "frame global\n"      // 3
    "vertices 5\n"        // 4
    "v 1 0 0 0 0\n"       // 5
    "v 2 1 0 0 0\n"       // 6
    "v 3 1 1 0 0\n"       // 7
    "v 4 0 1 0 0\n"       // 8
    "v 5 0.5 0.5 1 0\n"   // 9
    "edges 5\n"           // 10
    "e 1 2 0 1 1\n"       // 11
    "e 2 3 0 1 1\n"       // 12
    "e 3 1 0 1 1\n"       // 13
    "e 3 4 0 1 2\n"       // 14
    "e 4 1 0 1 2\n"       // 15
    "faces 2\n"           // 16
    "f 6 3 1 2 3\n"       // 17
    "f 7 3 3 4 5\n"       // 18
    "details 0\n"         // 19
    "cuts 0\n"            // 20
    "end\n";              // 21

// What one call to the reader gave back. The mesh is owned here, so a test that fails halfway
// through still releases it.
struct ReadResult {
  QorNepDiag _Diag = QorNepDiag::Success;
  // Starts at -1, which is neither the 0 expected after a success nor a line number, so a reader
  // that leaves the line unset shows up in the checks.
  int _Line = -1;
  MeshPtr _Mesh;
  bool _OutputNulled = false;
};

// Reads a text and gathers the code, the line and the mesh. The length is passed separately, so a
// zero byte inside the text reaches the reader instead of ending the input early.
ReadResult ReadText(const std::string& iText) {
  ReadResult result;
  // Any value left in the output on failure would be a leak or a dangling
  // pointer for the caller: start from a non-null one.
  QorNepMesh* mesh = reinterpret_cast<QorNepMesh*>(&result);
  result._Diag = QorNepZKOIO::UnStreamText(iText.data(), iText.size(), mesh, &result._Line);
  // The fake starting pointer is compared with null and not followed, so it need not point at a
  // real mesh.
  result._OutputNulled = mesh == nullptr;
  // Ownership is taken on success alone. After a failure that left the output untouched, the
  // pointer would still be the address of the local result, and deleting that would corrupt the
  // stack.
  if (result._Diag == QorNepDiag::Success) result._Mesh.reset(mesh);
  return result;
}

// Gives the text of a mesh. A failed write is recorded without stopping the test, because the
// fatal ASSERT macros need a function that returns void, and this one returns the text.
std::string WriteText(const QorNepMesh* iMesh) {
  std::string text;
  const QorNepDiag diag = QorNepZKOIO::StreamText(iMesh, text);
  EXPECT_EQ(QorNepDiag::Success, diag);
  return text;
}

std::string Replace(std::string iText, const std::string& iFrom, const std::string& iTo) {
  const std::size_t at = iText.find(iFrom);
  EXPECT_NE(std::string::npos, at) << iFrom;
  if (at != std::string::npos) iText.replace(at, iFrom.size(), iTo);
  return iText;
}

// The bit pattern of a double, copied with memcpy because reading a double through an integer
// pointer is undefined behaviour.
std::uint64_t Bits(double iValue) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &iValue, sizeof bits);
  return bits;
}

// Compares by bits and not with ==, so 0.0 and -0.0 differ, and a NaN equals a NaN with the same
// bits.
bool SameDoubles(const double* iA, const double* iB, int iCount) {
  // Null stands for "no vector here": two nulls are equal, a null and a vector are not. This lets
  // the callers pass on what a getter returns without testing it first.
  if (!iA || !iB) return iA == iB;
  for (int k = 0; k < iCount; ++k)
    if (Bits(iA[k]) != Bits(iB[k])) return false;
  return true;
}

// Maps each cell to its position in the list, counted from 1. The cells of two meshes have
// different addresses, so links between cells can be compared only through such positions.
template <class T>
std::unordered_map<const T*, int> Positions(const std::vector<T*>& iCells) {
  std::unordered_map<const T*, int> out;
  for (std::size_t i = 0; i < iCells.size(); ++i) out[iCells[i]] = static_cast<int>(i + 1);
  // Null gets position 0, so a link to nothing, such as the second face of a border edge, can be
  // looked up like any other and matches only another null.
  out[nullptr] = 0;
  return out;
}

// The first difference between a mesh and its copy read back, or "".
// Cells are compared position by position among live cells.
std::string Differences(const QorNepMesh* iA, const QorNepMesh* iB) {
  std::ostringstream out;
  // The sizes come first because the loops below run over the lists of the first mesh and use the
  // same index in those of the second.
  if (iA->GetNbVertices() != iB->GetNbVertices() || iA->GetNbEdges() != iB->GetNbEdges() ||
      iA->GetNbFaces() != iB->GetNbFaces())
    return "counts";
  if (iA->IsDetailsInLocalFrame() != iB->IsDetailsInLocalFrame()) return "detail frame";
  // Only a lower highest tag counts as a difference here. A higher one would still keep new tags
  // clear of the old ones, and ExpectRoundTrip asks for equality itself.
  if (iB->GetMaxTag() < iA->GetMaxTag()) return "highest tag";
  const std::vector<QorNepVertex*> va = Vertices(iA), vb = Vertices(iB);
  const std::vector<QorNepEdge*> ea = Edges(iA), eb = Edges(iB);
  const std::vector<QorNepFace*> fa = Faces(iA), fb = Faces(iB);
  // The lists are gathered separately from the counts compared above, so their sizes are checked
  // as well before anything is indexed.
  if (va.size() != vb.size() || ea.size() != eb.size() || fa.size() != fb.size()) return "list sizes";
  const auto pva = Positions(va), pvb = Positions(vb);
  const auto pfa = Positions(fa), pfb = Positions(fb);
  const auto pea = Positions(ea), peb = Positions(eb);

  for (std::size_t i = 0; i < va.size(); ++i) {
    const QorNepVertex* a = va[i];
    const QorNepVertex* b = vb[i];
    // The comma operator writes the message into the stream and then yields its string, which
    // keeps each check to a single return. The positions in the messages count from 1, as the
    // indices in the text do.
    if (a->GetTag() != b->GetTag()) return (out << "tag of vertex " << i + 1, out.str());
    if (!SameDoubles(a->GetCoordinates(), b->GetCoordinates(), 3)) return (out << "vertex " << i + 1, out.str());
    // The weight is returned by value, so it needs a variable whose address SameDoubles can take.
    // The bit comparison is what tells a weight of -0.0 from 0.0.
    const double wa = a->GetWeight(), wb = b->GetWeight();
    if (!SameDoubles(&wa, &wb, 1)) return (out << "weight of vertex " << i + 1, out.str());
    // The finest levels must agree before the levels are walked. Otherwise a detail of the second
    // mesh above the first one's finest level would go unnoticed.
    if (a->GetFinestLOD() != b->GetFinestLOD()) return (out << "finest level of vertex " << i + 1, out.str());
    for (int level = 1; level <= a->GetFinestLOD(); ++level)
      if (!SameDoubles(a->GetDetail(level), b->GetDetail(level), 3))
        return (out << "detail of vertex " << i + 1 << " level " << level, out.str());
  }

  // Walks the two node lists in step, so the order of the nodes counts as well as their content:
  // the same details linked in another order are a difference.
  auto sameNodes = [](const QorNepLevelDetails* iA, const QorNepLevelDetails* iB) {
    if (!iA || !iB) return iA == iB;
    const QorNepDetailNode* a = iA->GetFirstNode();
    const QorNepDetailNode* b = iB->GetFirstNode();
    for (; a && b; a = a->GetNext(), b = b->GetNext())
      if (a->GetI() != b->GetI() || a->GetJ() != b->GetJ() || a->GetDaughter() != b->GetDaughter() ||
          !SameDoubles(a->GetVector(), b->GetVector(), 3))
        return false;
    // The loop stops at the end of the shorter list. With two nodes against three, the first two
    // may match, but b is still set here and the answer is false.
    return !a && !b;
  };

  for (std::size_t i = 0; i < ea.size(); ++i) {
    const QorNepEdge* a = ea[i];
    const QorNepEdge* b = eb[i];
    // Start and end are compared separately, so an edge that joins the same two vertices but runs
    // the other way is reported.
    if (pva.at(a->GetStartVertex()) != pvb.at(b->GetStartVertex()) ||
        pva.at(a->GetEndVertex()) != pvb.at(b->GetEndVertex()))
      return (out << "own orientation of edge " << i + 1, out.str());
    // Which face is first and which is second matters too, since the edge's own direction follows
    // its first face. On a border edge, both second faces are null and give position 0.
    if (pfa.at(a->GetFirstFace()) != pfb.at(b->GetFirstFace()) ||
        pfa.at(a->GetSecondFace()) != pfb.at(b->GetSecondFace()))
      return (out << "faces of edge " << i + 1, out.str());
    // The stored sharpness is compared because GetSharpness answers 999 for a border edge whatever
    // is stored, which would hide a lost value.
    if (a->GetStoredSharpness() != b->GetStoredSharpness() || a->GetSmoothing() != b->GetSmoothing())
      return (out << "sharpness or smoothing of edge " << i + 1, out.str());
    if (a->GetFinestLOD() != b->GetFinestLOD()) return (out << "finest level of edge " << i + 1, out.str());
    for (int level = 1; level <= a->GetFinestLOD(); ++level)
      if (!sameNodes(a->GetDetailsOfLevel(level), b->GetDetailsOfLevel(level)))
        return (out << "details of edge " << i + 1 << " level " << level, out.str());
  }

  for (std::size_t i = 0; i < fa.size(); ++i) {
    const QorNepFace* a = fa[i];
    const QorNepFace* b = fb[i];
    if (a->GetTag() != b->GetTag()) return (out << "tag of face " << i + 1, out.str());
    if (a->GetNbEdges() != b->GetNbEdges()) return (out << "size of face " << i + 1, out.str());
    // Edges and corners are numbered from 1 within a face. Comparing them number by number also
    // fixes where the loop starts: the loop 1 2 3 read back as 2 3 1 is a difference, although it
    // is the same cycle.
    for (int k = 1; k <= a->GetNbEdges(); ++k)
      if (pea.at(a->GetEdge(k)) != peb.at(b->GetEdge(k)) || pva.at(a->GetVertex(k)) != pvb.at(b->GetVertex(k)))
        return (out << "loop of face " << i + 1, out.str());
    if (a->GetFinestLOD() != b->GetFinestLOD()) return (out << "finest level of face " << i + 1, out.str());
    for (int level = 1; level <= a->GetFinestLOD(); ++level)
      if (!sameNodes(a->GetDetailsOfLevel(level), b->GetDetailsOfLevel(level)))
        return (out << "details of face " << i + 1 << " level " << level, out.str());
    // GetLocalCuts allocates the arrays and leaves them to the caller, so they start as null and
    // are released below.
    int nua = 0, nva = 0, nub = 0, nvb = 0;
    double *ua = nullptr, *vva = nullptr, *ub = nullptr, *vvb = nullptr;
    a->GetLocalCuts(nua, ua, nva, vva);
    b->GetLocalCuts(nub, ub, nvb, vvb);
    // The counts are compared before the values, so neither array is read past its end. With a
    // count of 0 the pointers are not looked at, and it does not matter whether an empty array is
    // null.
    const bool sameCuts = nua == nub && nva == nvb && (nua == 0 || SameDoubles(ua, ub, nua)) &&
                          (nva == 0 || SameDoubles(vva, vvb, nva));
    // The arrays are released before the result is acted on, so the early return that follows
    // leaks nothing.
    delete[] ua;
    delete[] vva;
    delete[] ub;
    delete[] vvb;
    if (!sameCuts) return (out << "cuts of face " << i + 1, out.str());
  }

  // The two codes are compared with each other and not with Success, so this function can also be
  // used on a mesh that the check rejects. ExpectRoundTrip tests the copy for Success.
  if (iA->Verification() != iB->Verification()) return "verification";

  // Level 2 points, read from each cell.
  const int level = 2, n = 1 << level, h = n / 2;
  // These points test the copy as a surface: with the same cells, links, weights and details, the
  // level 2 points should come out bit for bit the same.
  for (std::size_t i = 0; i < va.size(); ++i)
    if (!SameDoubles(va[i]->GetPoint(level), vb[i]->GetPoint(level), 3))
      return (out << "level point of vertex " << i + 1, out.str());
  // At level 2 an edge has n = 4 intervals and so 5 points, p = 0 to 4, both ends included.
  for (std::size_t i = 0; i < ea.size(); ++i)
    for (int p = 0; p <= n; ++p)
      if (!SameDoubles(ea[i]->GetPoint(p, level), eb[i]->GetPoint(p, level), 3))
        return (out << "level point " << p << " of edge " << i + 1, out.str());
  for (std::size_t i = 0; i < fa.size(); ++i) {
    const int sides = fa[i]->GetNbEdges();
    if (sides != 3 && sides != 4) continue;  // no addressable grid
    // A quad has one grid, addressed as daughter 0, with u and v from 0 to 4. A triangle has
    // three, daughters 1 to 3, each with u and v from 0 to h = 2. Points shared by two daughters
    // are compared once from each.
    const int first = sides == 4 ? 0 : 1, last = sides == 4 ? 0 : 3, size = sides == 4 ? n : h;
    for (int d = first; d <= last; ++d)
      for (int v = 0; v <= size; ++v)
        for (int u = 0; u <= size; ++u)
          if (!SameDoubles(fa[i]->GetPoint(u, v, level, d), fb[i]->GetPoint(u, v, level, d), 3))
            return (out << "level point (" << u << ", " << v << ", " << d << ") of face " << i + 1, out.str());
  }
  return "";
}

// Writes, reads back and compares; the copy written again gives the same
// text, and the copy passes the kernel's check.
void ExpectRoundTrip(const QorNepMesh* iMesh) {
  // The text is kept for two purposes: it is printed when the read fails, and it is compared with
  // what the copy writes.
  const std::string text = WriteText(iMesh);
  ReadResult read = ReadText(text);
  // A failed ASSERT leaves this helper but not the test that called it. Here it keeps the
  // comparison below from running on a null mesh.
  ASSERT_EQ(QorNepDiag::Success, read._Diag) << "line " << read._Line << "\n" << text;
  ASSERT_NE(nullptr, read._Mesh);
  EXPECT_EQ("", Differences(iMesh, read._Mesh.get()));
  EXPECT_EQ(QorNepDiag::Success, read._Mesh->Verification());
  // Stricter than Differences, which lets the highest tag of the copy be larger.
  EXPECT_EQ(iMesh->GetMaxTag(), read._Mesh->GetMaxTag());
  // The second text catches a value that is written and read back differently but is not among
  // those Differences looks at.
  EXPECT_EQ(text, WriteText(read._Mesh.get()));
}

// The small triangle of kTriangleText, built cell by cell.
MeshPtr MakeTriangle() {
  // The order of creation matters. Vertices and faces draw their tags from one sequence, so the
  // vertices get 1, 2 and 3 and the face gets 4, which are the tags and the "maxtag 4" of the
  // text.
  MeshPtr mesh(QorNepCreateMesh());
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0.1};
  QorNepVertex* a = mesh->CreateVertex(p0);
  QorNepVertex* b = mesh->CreateVertex(p1);
  QorNepVertex* c = mesh->CreateVertex(p2);
  b->SetWeight(0.5);
  QorListPtrQorNepEdge loop;
  // The edges are created in the order of the "e" records and each runs the way the face goes
  // round: 1 to 2, 2 to 3, 3 to 1.
  loop.Append(mesh->CreateEdge(a, b));
  loop.Append(mesh->CreateEdge(b, c));
  loop.Append(mesh->CreateEdge(c, a));
  QorNepFace* face = mesh->CreateFace(loop);
  const double dv[3] = {0, 0, 0.5}, de[3] = {0, 0.25, 0}, df[3] = {0, 0, 1};
  EXPECT_EQ(0, b->SetDetail(1, dv));
  // This list counts from 1, so loop[1] is the first edge appended and the detail belongs to "de
  // 1". The setter takes the index before the level, while the record gives the level first; the
  // two are both 1 here.
  EXPECT_EQ(0, loop[1]->SetDetail(1, 1, de));
  // The centre of the triangle at level 2 (H = 2), as the face reports it.
  EXPECT_EQ(0, face->SetDetail(0, 2, 2, df, 2));
  // One cut in u and none in v, which the text gives as "c 1 1 0.5 0": face 1, one value, 0.5,
  // then a count of 0.
  const double cut = 0.5;
  EXPECT_EQ(QorNepDiag::Success, face->SetLocalCuts(1, &cut, 0, nullptr));
  return mesh;
}

}  // namespace

// ---------------------------------------------------------------------------
// The writer's text

TEST(KernelZKO, WritesTheTextTheFormatDescribes) {
  MeshPtr triangle = MakeTriangle();
  // Whole texts are compared, so the number format is tested as well: 0.1 must be written as
  // 0.10000000000000001, the 17 digits that are always enough to give a double back exactly.
  EXPECT_EQ(std::string(kTriangleText), WriteText(triangle.get()));
  // The same bytes as a buffer of the caller's, zero-terminated.
  char* buffer = nullptr;
  std::size_t length = 0;
  ASSERT_EQ(QorNepDiag::Success, QorNepZKOIO::StreamText(triangle.get(), buffer, length));
  ASSERT_NE(nullptr, buffer);
  // The size of the array counts its closing zero byte, while the reported length does not.
  EXPECT_EQ(sizeof kTriangleText - 1, length);
  EXPECT_STREQ(kTriangleText, buffer);
  // The buffer now belongs to the caller and is an array, so it is released with delete[].
  delete[] buffer;
  // An empty mesh: every section with a count of 0.
  MeshPtr empty(QorNepCreateMesh());
  EXPECT_EQ(
      "ZKO 1\nmaxtag 0\nframe global\nvertices 0\nedges 0\nfaces 0\ndetails 0\ncuts 0\nend\n",
      WriteText(empty.get()));
}

TEST(KernelZKO, ReadsTheHandWrittenTriangle) {
  ReadResult read = ReadText(kTriangleText);
  ASSERT_EQ(QorNepDiag::Success, read._Diag) << read._Line;
  EXPECT_EQ(0, read._Line);
  MeshPtr built = MakeTriangle();
  EXPECT_EQ("", Differences(built.get(), read._Mesh.get()));
  // Live cells are listed from 0 here, so the record "f 4" is entry 0 and "v 3" is entry 2.
  QorNepFace* face = Faces(read._Mesh.get())[0];
  // The file stores the centre as (0, 2) of son 2, and reading it as (0, 0) of son 3 must give the
  // same vector. The getter accepts this second address, while the reader of files refuses it in a
  // "df" record.
  ASSERT_NE(nullptr, face->GetDetail(0, 0, 2, 3));  // the same centre from son 3
  EXPECT_EQ(1.0, face->GetDetail(0, 0, 2, 3)[2]);
  // Exact equality is intended: the 17 digits in the text and the literal 0.1 name the same
  // double.
  EXPECT_EQ(0.1, Vertices(read._Mesh.get())[2]->GetCoordinates()[2]);
  EXPECT_EQ(4u, read._Mesh->GetMaxTag());
}

TEST(KernelZKO, SpacingTabsAndCarriageReturnsAreAccepted) {
  std::string text;
  // Each space becomes space, tab, space, and each line gets trailing spaces and a carriage
  // return. Since the result is written again and compared with the plain text, the extra spacing
  // must leave no trace in the mesh.
  for (const char* c = kTriangleText; *c; ++c) {
    if (*c == ' ') text += " \t ";
    else if (*c == '\n') text += "  \r\n";
    else text += *c;
  }
  ReadResult read = ReadText(text);
  ASSERT_EQ(QorNepDiag::Success, read._Diag) << read._Line;
  EXPECT_EQ(std::string(kTriangleText), WriteText(read._Mesh.get()));
}

// ---------------------------------------------------------------------------
// Round trips

TEST(KernelZKO, CubeRoundTrip) {
  MeshPtr cube = MakeCube();
  ExpectRoundTrip(cube.get());
}

TEST(KernelZKO, TorusWithDetailsInLocalFramesSharpnessWeightsAndTags) {
  MeshPtr torus = MakeTorus(6, 4);
  QorNepMesh* mesh = torus.get();
  mesh->SetDetailsInLocalFrame(1);
  const std::vector<QorNepVertex*> vertices = Vertices(mesh);
  const std::vector<QorNepEdge*> edges = Edges(mesh);
  const std::vector<QorNepFace*> faces = Faces(mesh);
  // Doubles whose text must come back to the same bits.
  const double subnormal = std::numeric_limits<double>::denorm_min();
  vertices[0]->SetWeight(0.25);
  vertices[1]->SetWeight(1.0);
  vertices[2]->SetWeight(subnormal);
  // Negative zero equals 0.0 under ==, so only the bit comparison can show that its sign was lost
  // on the way through the text.
  vertices[3]->SetWeight(-0.0);
  // A third has no finite decimal form and 1e-300 needs an exponent, so both test the number
  // format at once.
  double moved[3] = {1.0 / 3.0, -0.0, 1e-300};
  vertices[4]->SetCoordinates(moved);
  edges[0]->SetSharpness(100);
  edges[1]->SetSharpness(50);
  edges[2]->SetSharpness(999);
  edges[3]->SetSharpness(-7);
  edges[4]->SetSmoothing(0);
  edges[5]->SetSmoothing(200);
  // Details at several levels, set out of index order so that node order
  // matters.
  const double d1[3] = {0.1, 0.2, 0.3}, d2[3] = {-0.05, 0.0, 0.125}, d3[3] = {1.0 / 7.0, 2e-17, -3.5};
  ASSERT_EQ(0, vertices[5]->SetDetail(1, d1));
  // Level 2 is left without a detail, so the levels of this vertex have a gap that must be kept.
  ASSERT_EQ(0, vertices[5]->SetDetail(3, d2));
  // The index comes first, then the level: index 3 of level 2 is set before index 1 of the same
  // level, and level 1 comes last. At level 2 the inner indices are 1 to 3, so 3 is the last one
  // allowed.
  ASSERT_EQ(0, edges[6]->SetDetail(3, 2, d1));
  ASSERT_EQ(0, edges[6]->SetDetail(1, 2, d2));
  ASSERT_EQ(0, edges[6]->SetDetail(1, 1, d3));
  ASSERT_EQ(0, faces[2]->SetDetail(1, 1, 1, d3, 0));
  ASSERT_EQ(0, faces[2]->SetDetail(3, 2, 2, d1, 0));
  ASSERT_EQ(0, faces[2]->SetDetail(1, 3, 2, d2, 0));
  ASSERT_EQ(0, faces[9]->SetDetail(5, 6, 3, d3, 0));
  // Tags: the highest possible, a large one, and two vertices exchanging
  // theirs (which needed a spare tag in this mesh as well).
  mesh->SetVertexTag(vertices[7], 4294967295u);
  // With the highest tag already at the top of 32 bits, a reader that rearranges tags cannot take
  // a spare one from above it.
  mesh->SetFaceTag(faces[0], 123456789u);
  // Both tags are saved before the first change, since each vertex is to receive the one the other
  // has now.
  const unsigned int t8 = vertices[8]->GetTag(), t9 = vertices[9]->GetTag();
  // The first vertex moves to an unused tag, which frees t8 for the second and then t9 for the
  // first. The check after the exchange confirms that no step was refused.
  mesh->SetVertexTag(vertices[8], 1000u);
  mesh->SetVertexTag(vertices[9], t8);
  mesh->SetVertexTag(vertices[8], t9);
  ASSERT_EQ(t9, vertices[8]->GetTag());
  ASSERT_EQ(QorNepDiag::Success, mesh->Verification());
  ExpectRoundTrip(mesh);
}

TEST(KernelZKO, MixedPrismWithTriangleAndPentagonDetailsAndSwappedFaces) {
  MeshPtr prism = MakeMixedPrism();
  QorNepMesh* mesh = prism.get();
  const std::vector<QorNepFace*> faces = Faces(mesh);
  QorNepFace* pentagon = faces[0];
  QorNepFace* triangle = faces[6];
  // The positions of the two faces depend on how MakeMixedPrism lists them, so their sizes are
  // checked before any address that is valid only for a pentagon or a triangle is used.
  ASSERT_EQ(5, pentagon->GetNbEdges());
  ASSERT_EQ(3, triangle->GetNbEdges());
  const double d[3] = {0.0, 0.0, 0.25}, e[3] = {0.5, -0.25, 0.0};
  // Triangle at level 2 (H = 2): the centre, one point on each inner line,
  // an inner point of each son quad; at level 3 an inner point.
  ASSERT_EQ(0, triangle->SetDetail(0, 2, 2, d, 2));
  ASSERT_EQ(0, triangle->SetDetail(0, 1, 2, e, 2));
  ASSERT_EQ(0, triangle->SetDetail(1, 0, 2, d, 3));
  ASSERT_EQ(0, triangle->SetDetail(0, 1, 2, e, 3));
  for (int son = 1; son <= 3; ++son) ASSERT_EQ(0, triangle->SetDetail(1, 1, 2, d, son));
  // At level 3 each son of a triangle has H = 4, so (2, 3) lies inside the grid of son 1.
  ASSERT_EQ(0, triangle->SetDetail(2, 3, 3, e, 1));
  // Pentagon at level 2, in its corner frames.
  ASSERT_EQ(0, pentagon->SetDetail(1, 1, 2, d, 3));
  ASSERT_EQ(0, pentagon->SetDetail(2, 2, 2, e, 1));
  // Two inner edges whose first face is the later one in the face list.
  int swapped = 0;
  for (QorNepEdge* edge : Edges(mesh)) {
    // A border edge has no second face to exchange, and two swapped edges are enough. The count is
    // checked after the loop, so a prism with too few inner edges cannot let the test pass without
    // covering the case.
    if (!edge->GetSecondFace() || swapped == 2) continue;
    // After the swap the text must name the later face as the edge's first. A reader that took the
    // first face from the order of the "f" records would turn the edge round, and Differences
    // would report it.
    ASSERT_EQ(QorNepDiag::Success, mesh->SwapEdgeFaces(edge));
    ++swapped;
  }
  ASSERT_EQ(2, swapped);
  ASSERT_EQ(QorNepDiag::Success, mesh->Verification());
  ExpectRoundTrip(mesh);
}

TEST(KernelZKO, GridWithBorderCutsAndRemovedCells) {
  MeshPtr grid = MakeGrid(4, 3);
  QorNepMesh* mesh = grid.get();
  std::vector<QorNepFace*> faces = Faces(mesh);
  // Cuts must lie strictly between 0 and 1, and w comes close to both limits, where rounding in
  // the text would push a value out of range.
  const double u[1] = {0.5}, v[3] = {0.25, 0.5, 0.875}, w[2] = {1e-9, 0.999999999};
  ASSERT_EQ(QorNepDiag::Success, faces[0]->SetLocalCuts(1, u, 3, v));
  // A count of 0 goes with a null array. The three faces together cover cuts in both directions,
  // in v only and in u only.
  ASSERT_EQ(QorNepDiag::Success, faces[5]->SetLocalCuts(0, nullptr, 2, w));
  ASSERT_EQ(QorNepDiag::Success, faces[10]->SetLocalCuts(2, w, 0, nullptr));
  // A border edge keeps its stored sharpness behind the 999 it answers.
  QorNepEdge* border = faces[0]->GetEdge(1);
  ASSERT_EQ(nullptr, border->GetSecondFace());
  // The 37 stays hidden while the edge lies on the border, so the writer has to take the stored
  // value and not the 999 that GetSharpness answers.
  border->SetSharpness(37);
  ASSERT_EQ(999, border->GetSharpness());
  // Removals leave null entries and gaps in the tags: the corner at (4, 3)
  // with its face, and an inner face, whose edges then turn to follow their
  // remaining face.
  QorNepVertex* corner = Vertices(mesh)[19];
  ASSERT_EQ(QorNepDiag::Success, mesh->RemoveVertex(corner));
  // This pointer was taken before the corner went. It is still valid because the removal took the
  // corner's own face, not this one.
  QorNepFace* inner = faces[6];
  ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(inner));
  // A vertex and an edge that no face uses, created after the removals.
  const double far[3] = {9.0, 9.0, 9.0};
  QorNepVertex* loose = mesh->CreateVertex(far);
  // The vertices are listed again here because the removal has shifted positions in the earlier
  // list.
  ASSERT_NE(nullptr, mesh->CreateEdge(loose, Vertices(mesh)[0]));
  // Fewer live faces than list entries proves that null entries are really there, so the round
  // trip has to number cells by their position among the live ones.
  ASSERT_LT(mesh->GetNbFaces(), mesh->GetFaces()->Size());
  ASSERT_EQ(QorNepDiag::Success, mesh->Verification());
  ExpectRoundTrip(mesh);
  // The copy hands out tags above every tag of the file.
  ReadResult read = ReadText(WriteText(mesh));
  ASSERT_EQ(QorNepDiag::Success, read._Diag);
  // The highest tag is read from the original mesh, so the new vertex of the copy is held against
  // the tags the file came from.
  const unsigned int highest = mesh->GetMaxTag();
  QorNepVertex* fresh = read._Mesh->CreateVertex(far);
  ASSERT_NE(nullptr, fresh);
  EXPECT_GT(fresh->GetTag(), highest);
}

TEST(KernelZKO, EmptyMeshesKeepTheirHighestTag) {
  MeshPtr empty(QorNepCreateMesh());
  ExpectRoundTrip(empty.get());
  // Every cell removed: nothing left but the highest tag.
  const double origin[3] = {0, 0, 0};
  QorNepVertex* a = empty->CreateVertex(origin);
  QorNepVertex* b = empty->CreateVertex(origin);
  ASSERT_EQ(QorNepDiag::Success, empty->RemoveVertex(a));
  ASSERT_EQ(QorNepDiag::Success, empty->RemoveVertex(b));
  // Removing cells does not lower the highest tag: the two vertices had tags 1 and 2, and 2
  // remains after both are gone.
  ASSERT_EQ(2u, empty->GetMaxTag());
  ExpectRoundTrip(empty.get());
  ReadResult read = ReadText(WriteText(empty.get()));
  ASSERT_EQ(QorNepDiag::Success, read._Diag);
  // The list of the copy must have no entries at all: the tag is restored without leaving null
  // entries from temporary cells.
  EXPECT_EQ(0, read._Mesh->GetVertices()->Size());
}

// Tags of a file in any order: each cell gets its own, whichever cell held
// it while the mesh was being made.
TEST(KernelZKO, TagsInAnyOrderComeBack) {
  // The innermost replacement runs first. It gives vertex 1 the tag 5, so for a moment two records
  // start with "v 5"; the pattern "v 5 0.5" is long enough to match the last vertex and not "v 5 0
  // 0". The tags end up as 5, 2, 1, 4, 3.
  const std::string text = Replace(Replace(Replace(Replace(kSquareText, "v 1 0 0", "v 5 0 0"), "v 3 1 1", "v 1 1 1"),
                                           "v 5 0.5", "v 3 0.5"),
                                   "f 6 3 1", "f 9 3 1");
  ReadResult read = ReadText(text);
  ASSERT_EQ(QorNepDiag::Success, read._Diag) << read._Line;
  const std::vector<QorNepVertex*> vertices = Vertices(read._Mesh.get());
  // Listed by position in the file. Cells numbered 1 to 5 as they are created would hold 1 and 3
  // on the wrong vertices, so tags have to be exchanged and not just assigned in turn.
  const unsigned int expected[5] = {5, 2, 1, 4, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], vertices[i]->GetTag());
  EXPECT_EQ(9u, Faces(read._Mesh.get())[0]->GetTag());
  EXPECT_EQ(7u, Faces(read._Mesh.get())[1]->GetTag());
  EXPECT_EQ(9u, read._Mesh->GetMaxTag());
  // Lookup by tag is tested too, since it must follow the cells to their new tags.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vertices[i], read._Mesh->GetVertexFromTag(expected[i]));
}

// The diagonal's first face is the second face of the file: it runs from
// vertex 1 to vertex 3, as the second face goes round.
TEST(KernelZKO, AnEdgeFollowsTheFirstFaceTheFileNames) {
  // The first face goes round 1, 2, 3 and crosses the diagonal from 3 to 1. The second goes round
  // 1, 3, 4 and crosses it from 1 to 3. Naming face 2 as the first face therefore needs the record
  // "e 1 3".
  ReadResult read = ReadText(Replace(kSquareText, "e 3 1 0 1 1", "e 1 3 0 1 2"));
  ASSERT_EQ(QorNepDiag::Success, read._Diag) << read._Line;
  const std::vector<QorNepVertex*> vertices = Vertices(read._Mesh.get());
  const std::vector<QorNepFace*> faces = Faces(read._Mesh.get());
  QorNepEdge* diagonal = Edges(read._Mesh.get())[2];
  EXPECT_EQ(faces[1], diagonal->GetFirstFace());
  EXPECT_EQ(faces[0], diagonal->GetSecondFace());
  EXPECT_EQ(vertices[0], diagonal->GetStartVertex());
  EXPECT_EQ(vertices[2], diagonal->GetEndVertex());
  EXPECT_EQ(QorNepDiag::Success, read._Mesh->Verification());
}

// ---------------------------------------------------------------------------
// Refusals

struct BadCase {
  // Shown with a failure, so the row can be found without counting.
  const char* _What;
  const char* _Base;
  // Held as std::string and not as a plain pointer, because one replacement contains a zero byte
  // and would be cut short at it.
  std::string _From;
  std::string _To;
  QorNepDiag _Diag;
  // The line in the changed text, not in the base: a replacement that adds or removes lines moves
  // the ones after it.
  int _Line;
};

const BadCase kBadCases[] = {
    {"no version line", kTriangleText, "ZKO 1\n", "", QorNepDiag::Failed, 1},
    {"another magic word", kTriangleText, "ZKO 1", "ZKX 1", QorNepDiag::Failed, 1},
    {"a later version", kTriangleText, "ZKO 1", "ZKO 2", QorNepDiag::NotImplemented, 1},
    {"a version that is no number", kTriangleText, "ZKO 1", "ZKO 1.0", QorNepDiag::Failed, 1},
    {"a misspelt section", kTriangleText, "vertices 3", "vertexes 3", QorNepDiag::Failed, 4},
    {"a missing section", kTriangleText, "details 3\ndv 2 1 0 0 0.5\nde 1 1 1 0 0.25 0\ndf 1 2 0 2 2 0 0 1\n", "",
     QorNepDiag::Failed, 14},
    {"an unknown frame", kTriangleText, "frame global", "frame sideways", QorNepDiag::Failed, 3},
    {"a negative highest tag", kTriangleText, "maxtag 4", "maxtag -4", QorNepDiag::InvalidValue, 2},
    {"a count of 2^31", kTriangleText, "vertices 3", "vertices 2147483648", QorNepDiag::InvalidCount, 4},
    {"a count of 2^32", kTriangleText, "vertices 3", "vertices 4294967296", QorNepDiag::InvalidCount, 4},
    {"a count of 20 digits", kTriangleText, "edges 3", "edges 99999999999999999999", QorNepDiag::InvalidCount, 8},
    {"a negative count", kTriangleText, "edges 3", "edges -1", QorNepDiag::InvalidCount, 8},
    {"a count the rest cannot hold", kTriangleText, "faces 1", "faces 1000", QorNepDiag::InvalidCount, 12},
    {"a face of 2^32 edges", kTriangleText, "f 4 3 1 2 3", "f 4 4294967296 1 2 3", QorNepDiag::InvalidCount, 13},
    {"fewer records than the count", kTriangleText, "vertices 3", "vertices 4", QorNepDiag::Failed, 8},
    {"a vertex index past the list", kTriangleText, "e 2 3 0 1 1", "e 2 4 0 1 1", QorNepDiag::IndexOutOfRange, 10},
    {"a vertex index 0", kTriangleText, "e 1 2 0 1 1", "e 0 2 0 1 1", QorNepDiag::IndexOutOfRange, 9},
    {"an edge index past the list", kTriangleText, "f 4 3 1 2 3", "f 4 3 1 2 4", QorNepDiag::IndexOutOfRange, 13},
    {"a first face past the list", kTriangleText, "e 3 1 0 1 1", "e 3 1 0 1 2", QorNepDiag::IndexOutOfRange, 11},
    {"an edge from a vertex to itself", kTriangleText, "e 2 3 0 1 1", "e 2 2 0 1 1", QorNepDiag::SameCellTwice, 10},
    {"NaN", kTriangleText, "v 2 1 0 0 0.5", "v 2 nan 0 0 0.5", QorNepDiag::Failed, 6},
    {"infinity spelt out", kTriangleText, "v 2 1 0 0 0.5", "v 2 1 inf 0 0.5", QorNepDiag::Failed, 6},
    {"a coordinate too large to be finite", kTriangleText, "v 2 1 0 0 0.5", "v 2 1 0 1e999 0.5",
     QorNepDiag::InvalidValue, 6},
    {"a weight too large to be finite", kTriangleText, "v 2 1 0 0 0.5", "v 2 1 0 0 -1e400", QorNepDiag::InvalidValue,
     6},
    {"a hexadecimal double", kTriangleText, "v 2 1 0 0 0.5", "v 2 0x1p0 0 0 0.5", QorNepDiag::Failed, 6},
    {"a word for a weight", kTriangleText, "v 2 1 0 0 0.5", "v 2 1 0 0 half", QorNepDiag::Failed, 6},
    {"an exponent without digits", kTriangleText, "v 2 1 0 0 0.5", "v 2 1e 0 0 0.5", QorNepDiag::Failed, 6},
    {"a tag 0", kTriangleText, "v 1 0 0 0 0", "v 0 0 0 0 0", QorNepDiag::InvalidValue, 5},
    {"a tag above the highest", kTriangleText, "v 3 0 1", "v 5 0 1", QorNepDiag::InvalidValue, 7},
    {"a tag of 2^32", kTriangleText, "maxtag 4\n", "maxtag 4294967296\n", QorNepDiag::InvalidValue, 2},
    {"duplicate vertex tags", kTriangleText, "v 3 0 1", "v 2 0 1", QorNepDiag::SameCellTwice, 7},
    {"duplicate face tags", kSquareText, "f 7 3 3 4 5", "f 6 3 3 4 5", QorNepDiag::SameCellTwice, 18},
    {"sharpness beyond 16 bits", kTriangleText, "e 1 2 0 1 1", "e 1 2 32768 1 1", QorNepDiag::InvalidValue, 9},
    {"smoothing beyond a byte", kTriangleText, "e 1 2 0 1 1", "e 1 2 0 256 1", QorNepDiag::InvalidValue, 9},
    {"a face of two edges", kSquareText, "f 7 3 3 4 5", "f 7 2 3 4", QorNepDiag::InvalidListSize, 18},
    {"a loop that is not closed", kSquareText, "f 7 3 3 4 5", "f 7 3 1 4 5", QorNepDiag::IncompatibleTopology, 18},
    {"an edge twice in a loop", kSquareText, "f 7 3 3 4 5", "f 7 4 3 4 5 3", QorNepDiag::IncompatibleTopology, 18},
    {"a third face on an edge", kSquareText, "faces 2\nf 6 3 1 2 3\nf 7 3 3 4 5\n",
     "faces 3\nf 6 3 1 2 3\nf 7 3 3 4 5\nf 8 3 3 4 5\n", QorNepDiag::EdgeNotFree, 19},
    {"a first face the edge does not bound", kSquareText, "e 3 4 0 1 2", "e 3 4 0 1 1",
     QorNepDiag::IncompatibleTopology, 14},
    {"no first face for an edge with faces", kSquareText, "e 3 4 0 1 2", "e 3 4 0 1 0",
     QorNepDiag::IncompatibleTopology, 14},
    {"an own orientation against the first face", kSquareText, "e 3 4 0 1 2", "e 4 3 0 1 2",
     QorNepDiag::IncompatibleTopology, 14},
    {"a detail at level 0", kTriangleText, "dv 2 1 0 0 0.5", "dv 2 0 0 0 0.5", QorNepDiag::InvalidLevel, 15},
    {"a detail past the finest level", kTriangleText, "dv 2 1 0 0 0.5", "dv 2 13 0 0 0.5", QorNepDiag::InvalidLevel,
     15},
    {"an edge detail at the end of the edge", kTriangleText, "de 1 1 1 0", "de 1 1 2 0", QorNepDiag::IndexOutOfRange,
     16},
    {"an edge detail at index 0", kTriangleText, "de 1 1 1 0", "de 1 1 0 0", QorNepDiag::IndexOutOfRange, 16},
    {"a face detail past the grid", kTriangleText, "df 1 2 0 2 2", "df 1 2 0 3 2", QorNepDiag::IndexOutOfRange, 17},
    {"a face detail on the face's side", kTriangleText, "df 1 2 0 2 2", "df 1 2 1 0 1", QorNepDiag::IndexOutOfRange,
     17},
    {"the centre addressed from son 3", kTriangleText, "df 1 2 0 2 2", "df 1 2 0 0 3", QorNepDiag::IndexOutOfRange,
     17},
    {"a daughter 4", kTriangleText, "df 1 2 0 2 2", "df 1 2 1 1 4", QorNepDiag::IndexOutOfRange, 17},
    {"a detail of a face that does not exist", kTriangleText, "df 1 2", "df 2 2", QorNepDiag::IndexOutOfRange, 17},
    {"a detail given twice", kTriangleText, "details 3\ndv 2 1 0 0 0.5\n", "details 4\ndv 2 1 0 0 0.5\ndv 2 1 1 1 1\n",
     QorNepDiag::SameCellTwice, 16},
    {"an unknown detail kind", kTriangleText, "dv 2 1", "dx 2 1", QorNepDiag::Failed, 15},
    {"a cut at 0", kTriangleText, "c 1 1 0.5 0", "c 1 1 0 0", QorNepDiag::InvalidValue, 19},
    {"a cut at 1", kTriangleText, "c 1 1 0.5 0", "c 1 1 1 0", QorNepDiag::InvalidValue, 19},
    {"a cut beyond 1", kTriangleText, "c 1 1 0.5 0", "c 1 0 1 1.5", QorNepDiag::InvalidValue, 19},
    {"a cut record without cuts", kTriangleText, "c 1 1 0.5 0", "c 1 0 0", QorNepDiag::InvalidCount, 19},
    {"cuts given twice", kTriangleText, "cuts 1\nc 1 1 0.5 0\n", "cuts 2\nc 1 1 0.5 0\nc 1 1 0.25 0\n",
     QorNepDiag::SameCellTwice, 20},
    {"a token too many", kTriangleText, "cuts 1", "cuts 1 2", QorNepDiag::Failed, 18},
    {"a missing token", kTriangleText, "e 2 3 0 1 1", "e 2 3 0 1", QorNepDiag::Failed, 10},
    {"a blank line", kTriangleText, "edges 3\n", "\nedges 3\n", QorNepDiag::Failed, 8},
    {"a zero byte", kTriangleText, "frame global", std::string("frame\0global", 12), QorNepDiag::Failed, 3},
    {"garbage after the end", kTriangleText, "end\n", "end\nx", QorNepDiag::Failed, 21},
    {"a blank line after the end", kTriangleText, "end\n", "end\n\n", QorNepDiag::Failed, 21},
    {"no line end after the end", kTriangleText, "end\n", "end", QorNepDiag::Failed, 20},
    {"a lone carriage return", kTriangleText, "faces 1\n", "faces 1\r", QorNepDiag::Failed, 12},
};

TEST(KernelZKO, RefusesMalformedInput) {
  for (const BadCase& bad : kBadCases) {
    SCOPED_TRACE(bad._What);
    const ReadResult read = ReadText(Replace(bad._Base, bad._From, bad._To));
    EXPECT_EQ(bad._Diag, read._Diag);
    EXPECT_EQ(bad._Line, read._Line);
    // On failure the caller's pointer must be null, not the value it held before.
    EXPECT_TRUE(read._OutputNulled);
    EXPECT_EQ(nullptr, read._Mesh);
  }
}

// Every proper prefix of a valid file is refused, as a truncation (49) or
// as a count the rest cannot hold (62).
TEST(KernelZKO, RefusesEveryTruncation) {
  for (const char* base : {kTriangleText, kSquareText}) {
    const std::string text = base;
    int completeLines = 0;
    // Stops one short of the full size, because the whole text is valid and would be accepted.
    for (std::size_t length = 0; length < text.size(); ++length) {
      SCOPED_TRACE(length);
      const ReadResult read = ReadText(text.substr(0, length));
      EXPECT_TRUE(read._Diag == QorNepDiag::Failed || read._Diag == QorNepDiag::InvalidCount) << ToString(read._Diag);
      EXPECT_TRUE(read._OutputNulled);
      EXPECT_GE(read._Line, 1);
      EXPECT_LE(read._Line, completeLines + 1);
      // Counted after the checks, because the character at this position belongs to the next
      // prefix and not to the one just read.
      if (text[length] == '\n') ++completeLines;
    }
  }
}

TEST(KernelZKO, RefusesNullArguments) {
  QorNepMesh* mesh = nullptr;
  // The length is not 0, so the null pointer itself must be refused and not taken as an empty
  // text. The line argument is left out, as it is optional.
  EXPECT_EQ(QorNepDiag::NullArgument, QorNepZKOIO::UnStreamText(nullptr, 10, mesh));
  EXPECT_EQ(nullptr, mesh);
  // Starts with content so that the check for an empty text proves the writer clears its output on
  // failure.
  std::string text = "left over";
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorNepZKOIO::StreamText(nullptr, text));
  EXPECT_TRUE(text.empty());
  // Any non-null address serves, as with the length of 9: both must be reset by the failed call.
  // The buffer is not released, since it points into the string.
  char* buffer = &text[0];
  std::size_t length = 9;
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorNepZKOIO::StreamText(nullptr, buffer, length));
  EXPECT_EQ(nullptr, buffer);
  EXPECT_EQ(0u, length);
  // A null name is accepted when the object is made and refused when it is used, so the code comes
  // from UnStream.
  QorNepZKOIO noName(nullptr);
  EXPECT_EQ(QorNepDiag::NullArgument, noName.UnStream(mesh));
  EXPECT_EQ(nullptr, mesh);
}

// A value the reader would refuse is not written.
TEST(KernelZKO, WriterRefusesWhatCannotBeRead) {
  MeshPtr cube = MakeCube();
  Vertices(cube.get())[3]->SetWeight(std::numeric_limits<double>::quiet_NaN());
  std::string text;
  EXPECT_EQ(QorNepDiag::InvalidValue, QorNepZKOIO::StreamText(cube.get(), text));
  // The bad weight is on the fourth vertex, so earlier records may already have been produced.
  // None of them may be left in the output.
  EXPECT_TRUE(text.empty());
  MeshPtr torus = MakeTorus(4, 3);
  const double infinite[3] = {0.0, std::numeric_limits<double>::infinity(), 0.0};
  // The setter accepts an infinite component, so it is the writer that has to keep it out of the
  // text. The code is the one the reader gives for a number such as 1e999.
  ASSERT_EQ(0, Faces(torus.get())[0]->SetDetail(1, 1, 1, infinite, 0));
  EXPECT_EQ(QorNepDiag::InvalidValue, QorNepZKOIO::StreamText(torus.get(), text));
}

// ---------------------------------------------------------------------------
// Files

namespace {

// The directory from googletest already ends with a separator, so the name is appended directly.
// The prefix keeps these files apart from those of other tests.
std::string ScratchPath(const char* iName) { return ::testing::TempDir() + "KernelZKOTest_" + iName; }

}  // namespace

TEST(KernelZKO, FileRoundTrip) {
  MeshPtr torus = MakeTorus(5, 3);
  const double d[3] = {0.0, 0.0, 0.5};
  ASSERT_EQ(0, Faces(torus.get())[4]->SetDetail(2, 1, 2, d, 0));
  const std::string path = ScratchPath("torus.zko");
  {
    // The inner block ends the writer's life before the reader opens the same path, so nothing the
    // writer holds can affect the read.
    QorNepZKOIO writer(path.c_str());
    ASSERT_EQ(QorNepDiag::Success, writer.Stream(torus.get()));
  }
  QorNepZKOIO reader(path.c_str());
  QorNepMesh* mesh = nullptr;
  ASSERT_EQ(QorNepDiag::Success, reader.UnStream(mesh));
  // Takes ownership right after the successful read, so the mesh is released however the checks
  // below turn out.
  MeshPtr read(mesh);
  EXPECT_EQ(0, reader.GetErrorLine());
  EXPECT_EQ("", Differences(torus.get(), read.get()));
  std::remove(path.c_str());
}

TEST(KernelZKO, FileErrors) {
  QorNepMesh* mesh = nullptr;
  // Cannot be opened.
  QorNepZKOIO missing(ScratchPath("does-not-exist.zko").c_str());
  EXPECT_EQ(QorNepDiag::NoMesh, missing.UnStream(mesh));
  EXPECT_EQ(nullptr, mesh);
  // No line was read, so the error line stays 0. Together with NoMesh, this tells a file that
  // could not be opened from one with bad content.
  EXPECT_EQ(0, missing.GetErrorLine());
  // A directory opens on some systems but cannot be read.
  QorNepZKOIO directory(::testing::TempDir().c_str());
  EXPECT_EQ(QorNepDiag::NoMesh, directory.UnStream(mesh));
  EXPECT_EQ(nullptr, mesh);
  // Cannot be written.
  MeshPtr cube = MakeCube();
  // The directory in this path does not exist, and the writer is expected to report that and not
  // create it.
  QorNepZKOIO nowhere(ScratchPath("no-such-dir/cube.zko").c_str());
  EXPECT_EQ(QorNepDiag::NoMesh, nowhere.Stream(cube.get()));
  // A syntax error in a file gives its line.
  const std::string path = ScratchPath("broken.zko");
  const std::string text = Replace(kTriangleText, "e 2 3 0 1 1", "e 2 3 zero 1 1");
  // Binary mode keeps the line ends as they are on every platform, so the file holds exactly the
  // bytes of the text.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  QorNepZKOIO broken(path.c_str());
  EXPECT_EQ(QorNepDiag::Failed, broken.UnStream(mesh));
  EXPECT_EQ(nullptr, mesh);
  EXPECT_EQ(10, broken.GetErrorLine());
  std::remove(path.c_str());
}

// A file above the size cap is refused before anything is read (the file is
// sparse, so making it costs nothing).
TEST(KernelZKO, FileAboveTheCapIsRefused) {
  const std::string path = ScratchPath("huge.zko");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  // Moving to offset MaxInputSize and writing one byte gives a file of MaxInputSize + 1 bytes, the
  // smallest size above the cap. The offset must fit in a long, which has only 32 bits on Windows.
  ASSERT_EQ(0, std::fseek(file, static_cast<long>(QorNepZKOIO::MaxInputSize), SEEK_SET));
  ASSERT_EQ('x', std::fputc('x', file));
  std::fclose(file);
  QorNepMesh* mesh = nullptr;
  QorNepZKOIO reader(path.c_str());
  // The refusal has the same code as a file that cannot be opened, so a caller cannot tell the two
  // apart by the code alone.
  EXPECT_EQ(QorNepDiag::NoMesh, reader.UnStream(mesh));
  EXPECT_EQ(nullptr, mesh);
  std::remove(path.c_str());
}
