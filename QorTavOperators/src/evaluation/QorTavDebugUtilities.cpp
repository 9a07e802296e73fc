// The text dump of a subdivided mesh.
#include "QorTavDebugUtilities.h"

#include <new>

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavVertexNormals.h"
#include "QorWekOutput.h"
#include "framework/QorTavNoThrow.h"

namespace {

// Writes a mesh as plain text, one point per line, with the normal after it on request. Save
// checks its arguments, opens the file and picks the source: level 0 takes the vertices of the
// mesh itself, higher levels take the point grids of each face. Both dump functions stop at the
// first null list or cell and hand back a diagnostic, which Save returns unchanged.
const int kOpenForWriting = 10;
const int kHighestDumpLevel = 14;
const char kSeparator[] = "  ";
const char kFaceFailure[] = "@@@@ Erreur dans PointsAndNormalsOfFace2 pour la face #";
// The vertex normals of the control mesh are those of the limit surface,
// read from the level-1 neighbourhood.
const int kVertexNormalLevel = 1;
const double kVertexNormalTolerance = 0.001;

void WritePoint(QorNepFStream& ioStream, const QorMathPoint& iPoint) {
  ioStream << iPoint.X() << kSeparator << iPoint.Y() << kSeparator << iPoint.Z();
}

// Starts with a separator because it continues the line WritePoint began; neither function ends
// the line, so the caller adds the newline after the optional normal.
void WriteNormal(QorNepFStream& ioStream, const QorMathVector& iNormal) {
  ioStream << kSeparator << iNormal.X() << kSeparator << iNormal.Y() << kSeparator << iNormal.Z();
}

// Tables of (N + 1)^2 points and normals, freed with their holder.
struct Tables {
  QorMathPoint* _Points = nullptr;
  QorMathVector* _Normals = nullptr;
  Tables() = default;
  // Copying is disabled since two holders of the same arrays would delete them twice.
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  ~Tables() {
    delete[] _Points;
    delete[] _Normals;
  }
};

QorNepDiag DumpFaces(QorNepFStream& ioStream, const QorNepMesh& iMesh, int iLevel, bool iWithNormals) {
  const QorListPtrQorNepFace* faces = iMesh.GetFaces();
  if (!faces) return QorNepDiag::NullList;
  const int n = 1 << iLevel, h = n / 2;
  // Sized for the undivided face, the larger case, so one pair of tables serves every face. At
  // level 2, n = 4 gives 25 entries, while a triangle's son grid needs only 3 * 3 = 9.
  const std::size_t count = static_cast<std::size_t>(n + 1) * (n + 1);
  Tables tables;
  // A failed nothrow allocation shows up as null below, and the holder still frees the table that
  // did succeed.
  tables._Points = new (std::nothrow) QorMathPoint[count];
  tables._Normals = new (std::nothrow) QorMathVector[count];
  if (!tables._Points || !tables._Normals) return QorNepDiag::NullObject;
  for (int f = 1; f <= faces->Size(); ++f) {
    QorNepFace* face = (*faces)[f];
    if (!face) return QorNepDiag::NullFace;
    const bool triangle = face->GetNbEdges() == 3;
    const int side = triangle ? h + 1 : n + 1;
    // A triangle is dumped as three son grids, d = 1 to 3, and any other face as a single grid
    // with d = 0. At level 2 a triangle therefore gives 27 lines, points shared between sons being
    // repeated.
    for (int d = triangle ? 1 : 0; d <= (triangle ? 3 : 0); ++d) {
      int nbPoints = side * side;
      if (PointsAndNormalsOfFace(face, tables._Points, tables._Normals, nbPoints, iLevel, d) != 0) {
        QorWekOutput::GetOut() << kFaceFailure << face->GetTag() << "\n";
        // A grid that fails is reported and left out; the remaining grids are still written and
        // the result stays Success.
        continue;
      }
      for (int p = 0; p < side * side; ++p) {
        WritePoint(ioStream, tables._Points[p]);
        if (iWithNormals) WriteNormal(ioStream, tables._Normals[p]);
        ioStream << "\n";
      }
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag DumpVertices(QorNepFStream& ioStream, const QorNepMesh& iMesh, bool iWithNormals) {
  const QorListPtrQorNepVertex* vertices = iMesh.GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  for (int v = 1; v <= vertices->Size(); ++v) {
    QorNepVertex* vertex = (*vertices)[v];
    if (!vertex) return QorNepDiag::NullVertex;
    const double* xyz = vertex->GetPoint(0, 0);
    if (!xyz) return QorNepDiag::NullObject;
    WritePoint(ioStream, QorMathPoint(xyz[0], xyz[1], xyz[2]));
    if (iWithNormals) {
      // Starts at zero so that the components have a defined value before the call.
      QorMathVector normal(0.0, 0.0, 0.0);
      NormalAtVertex(vertex, normal, kVertexNormalLevel, kVertexNormalTolerance);
      WriteNormal(ioStream, normal);
    }
    ioStream << "\n";
  }
  return QorNepDiag::Success;
}

QorNepDiag Save(const char* iFileName, QorNepMesh* iMesh, int iLevel, unsigned char iWithNormals) {
  if (!iFileName) return QorNepDiag::NullArgument;
  // The unsigned cast turns a negative level into a huge value, so one comparison rejects both
  // ends of the range.
  if (static_cast<unsigned int>(iLevel) > static_cast<unsigned int>(kHighestDumpLevel))
    return QorNepDiag::InvalidValue;
  if (!iMesh) return QorNepDiag::NullInputMesh;
  // Opened only after the argument checks, so a rejected call never touches the file.
  QorNepFStream stream(iFileName, kOpenForWriting);
  if (!stream.IsOpen()) return QorNepDiag::Failed;
  // The kernel computes no level above its own highest: there are no tables
  // to fill, and at 13 and 14 they would not fit in memory anyway.
  if (iLevel > QorNepMaxSubdivisionLevel) return QorNepDiag::NullObject;
  const QorNepDiag diag =
      iLevel >= 1 ? DumpFaces(stream, *iMesh, iLevel, iWithNormals != 0) : DumpVertices(stream, *iMesh, iWithNormals != 0);
  if (diag != QorNepDiag::Success) return diag;
  stream.Close();
  return QorNepDiag::Success;
}

}  // namespace

namespace QorTavDebugUtilities {

QorNepDiag SaveSubdividedMesh(const char* iFileName, QorNepMesh* iMesh, int iLevel, unsigned char iWithNormals) {
  return QorTavNoThrow([&] { return Save(iFileName, iMesh, iLevel, iWithNormals); });
}

}  // namespace QorTavDebugUtilities
