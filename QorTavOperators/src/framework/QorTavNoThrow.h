#ifndef QORTAVNOTHROW_H
#define QORTAVNOTHROW_H

#include <new>

#include "QorNepDiag.h"

// Runs iWork and turns anything it throws into a diagnostic, so that no
// exception crosses the library's interface: exhausted memory becomes
// NullObject (50), anything else Failed (49). Entry points that do not go
// through the operators' run protocol wrap their bodies in it.
template <class Work>
QorNepDiag QorTavNoThrow(Work&& iWork) noexcept {
  try {
    return iWork();
  } catch (const std::bad_alloc&) {
    return QorNepDiag::NullObject;
  } catch (...) {
    return QorNepDiag::Failed;
  }
}

#endif
