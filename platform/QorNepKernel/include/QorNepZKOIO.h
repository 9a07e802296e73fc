#ifndef QORNEPZKOIO_H
#define QORNEPZKOIO_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"

#include <cstddef>
#include <string>

class QorNepMesh;

// Reads and writes meshes in the kernel's ZKO text format (version 1, see
// docs/zko-format.md): vertices with coordinates, weight and tag; edges with
// their own orientation, first face, stored sharpness and smoothing flag;
// faces with their tag and loop of edges; the detail frame flag; the details
// of every level; the local cuts of faces; the mesh's highest tag.
//
// Reading a written mesh gives a mesh with the same live cells in the same
// relative list order (null entries of the source lists are not kept), the
// same tags, bit-identical doubles, the same own orientations and first
// faces, the same details (in the same node order) and cuts, and a highest
// tag at least the file's. Attributes, cell ranks, modified marks, the detail
// conversion lock and the order in which edges were attached to each vertex
// are not part of the format.
//
// The reader is strict: anything outside the format is refused with a
// diagnostic and no mesh, never repaired.
//   1  (NullArgument)      null text or null file name
//   11 (IndexOutOfRange)   a cell index outside its list; a detail index
//                          outside the cell's points at that level, or a face
//                          detail address that is not an inner point of the
//                          face written the way the kernel reports it
//   12 (InvalidValue)      a number outside its range: coordinate, weight or
//                          detail too large to be finite, tag 0 or above the
//                          file's highest tag, sharpness outside 16 bits,
//                          smoothing outside 0..255, a cut outside (0, 1)
//   14 (InvalidLevel)      a detail level outside 1..QorNepMaxSubdivisionLevel
//   16, 18, 36             the kernel's refusals of a face (fewer than 3
//                          edges; not a simple closed chain; an edge that
//                          already has two faces); 18 also for an edge whose
//                          first face or own orientation disagrees with its
//                          faces
//   34 (SameCellTwice)     an edge from a vertex to itself, a tag used twice,
//                          a detail or a face's cuts given twice
//   49 (Failed)            a syntax error: missing version line, unexpected
//                          or missing token, truncated input, a malformed
//                          number, anything after the end line
//   50 (NullObject)        an allocation failed
//   51 (NoMesh)            the file cannot be opened or read, or the input
//                          is larger than MaxInputSize
//   62 (InvalidCount)      a count that is negative, not below 2^31, or larger
//                          than the rest of the input could hold
//   88 (NotImplemented)    a well-formed version line of another version
// On every failure the output mesh is null and nothing is left allocated.
class QORNEPKERNEL_API QorNepZKOIO {
public:
  // Inputs larger than this are refused before being read (1 GiB).
  static constexpr std::size_t MaxInputSize = std::size_t(1) << 30;

  // The name is copied; a null name makes every operation answer 1.
  explicit QorNepZKOIO(const char* iFileName);
  ~QorNepZKOIO();
  QorNepZKOIO(const QorNepZKOIO&) = delete;
  QorNepZKOIO& operator=(const QorNepZKOIO&) = delete;

  // Reads the file into a new mesh with one reference, which the caller
  // takes over. 51 when the file cannot be opened or read or is larger than
  // MaxInputSize; otherwise the diagnostics of UnStreamText.
  QorNepDiag UnStream(QorNepMesh*& oMesh);
  // Writes the mesh to the file (replacing it). 51 when the file cannot be
  // opened or written; otherwise the diagnostics of StreamText.
  QorNepDiag Stream(const QorNepMesh* iMesh);
  // The 1-based line at which the last UnStream stopped on an error, 0 after
  // a success or when the failure is not tied to a line.
  int GetErrorLine() const { return _ErrorLine; }

  // Reads a mesh from iLength bytes of text (no terminating zero needed).
  // oErrorLine, when given, receives the line of the error (0 on success).
  static QorNepDiag UnStreamText(const char* iText, std::size_t iLength, QorNepMesh*& oMesh,
                                 int* oErrorLine = nullptr);
  // Writes the mesh's live cells as ZKO text: oText gets oLength bytes
  // followed by a terminating zero, made with new[]; the caller frees it
  // with delete[]. 2 for a null mesh, 61 when a list is missing, 12 for a
  // coordinate, weight or detail that is not finite or a tag 0, 34 for two
  // live cells of one kind with the same tag, 49 when a cell refers to a cell
  // that is not in the mesh's lists, 50 when memory runs out. On failure
  // oText is null and oLength 0.
  static QorNepDiag StreamText(const QorNepMesh* iMesh, char*& oText, std::size_t& oLength);
  // The same into a string (replacing it; empty on failure). Defined here,
  // in the caller's code: the library's exported functions carry no
  // standard-library type.
  static QorNepDiag StreamText(const QorNepMesh* iMesh, std::string& oText) {
    oText.clear();
    char* text = nullptr;
    std::size_t length = 0;
    QorNepDiag diag = StreamText(iMesh, text, length);
    if (diag == QorNepDiag::Success) {
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
      try {
        oText.assign(text, length);
      } catch (...) {
        oText.clear();
        diag = QorNepDiag::NullObject;
      }
#else
      oText.assign(text, length);
#endif
    }
    delete[] text;
    return diag;
  }

private:
  char* _FileName;
  int _ErrorLine = 0;
};

#endif
