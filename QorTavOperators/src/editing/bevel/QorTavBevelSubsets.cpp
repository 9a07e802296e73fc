/*
 * Prints the subsets as text by walking the face and vertex collections in step, one template
 * writing the tags of either kind of list.
 */
#include "editing/bevel/QorTavBevelSubsets.h"

#include "QorNepFace.h"
#include "QorNepList.h"
#include "QorNepVertex.h"
#include "QorRawColl.h"
#include "QorWekOutput.h"

#include <ostream>

namespace {

// The tags of a list's non-null cells, two blanks between neighbours.
template <class List>
void WriteTags(std::ostream& ioOut, const List& iList) {
  const int size = iList.Size();
  for (int i = 1; i <= size; ++i) {
    const auto* cell = iList[i];
    if (!cell) continue;
    ioOut << static_cast<unsigned int>(cell->GetTag());
    if (i < size) ioOut << "  ";
  }
}

}  // namespace

void QorTavDumpSubsets(const QorRawCollPV& iFaceLists, const QorRawCollPV& iVertexLists) {
  std::ostream& out = QorWekOutput::GetOut();
  const int nbSubsets = iFaceLists.Size();
  out << "Nbre de subsets : " << nbSubsets << "\n";
  for (int i = 1; i <= nbSubsets; ++i) {
    const auto* faces = static_cast<const QorListPtrQorNepFace*>(iFaceLists[i]);
    // The vertex collection may be the shorter one, so its size is tested before indexing; a
    // position past its end counts as null.
    const auto* vertices =
        i <= iVertexLists.Size() ? static_cast<const QorListPtrQorNepVertex*>(iVertexLists[i]) : nullptr;
    // Skipped positions keep their number: with three positions and the second unset, the count is
    // 3 and the lines are #1 and #3.
    if (!faces || !vertices) continue;
    out << "Subset #" << i << " = Face{";
    WriteTags(out, *faces);
    out << "}  /  Vertex{";
    WriteTags(out, *vertices);
    out << "}\n";
  }
  out << "\n";
}
