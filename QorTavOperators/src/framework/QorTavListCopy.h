#ifndef QORTAVLISTCOPY_H
#define QORTAVLISTCOPY_H

// Copies of kernel lists that getters and copy constructors hand out: a copy
// allocates, and exhausted memory must not leave the library as an
// exception. On failure the target is emptied and false returned.

namespace QorTavInternal {

template <class List>
bool CopyList(const List& iSource, List& oTarget) noexcept {
  try {
    oTarget = iSource;
    return true;
  } catch (...) {
    oTarget.RemoveAll();
    return false;
  }
}

}  // namespace QorTavInternal

#endif
