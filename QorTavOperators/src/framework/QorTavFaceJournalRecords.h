#ifndef QORTAVFACEJOURNALRECORDS_H
#define QORTAVFACEJOURNALRECORDS_H

// Library code only: the journal item that an operator hangs on a face it
// has just made.

#include "QorNepDiag.h"

class QorNepFace;

namespace QorTavInternal {

// A new face journal item of the face's shape (triangle, quadrangle or
// n-gon, by its number of sides, so that a face never carries an item made
// for another shape) naming each of the iNbTags tags as an ancestor face
// with code 0, hung on the face. 0; 3 for a null face; 50 when memory runs
// short (nothing is hung then).
QorNepDiag HangNewFaceJournalItem(QorNepFace* iFace, const unsigned int* iTags, int iNbTags);

}  // namespace QorTavInternal

#endif
