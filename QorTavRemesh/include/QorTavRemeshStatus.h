#ifndef QORTAVREMESHSTATUS_H
#define QORTAVREMESHSTATUS_H

// Status values of the remeshing module's solvers and patterns, in the form
// of component interfaces: 0 is success and every failure is negative, so a
// caller tests "< 0". A host that already has these names from its platform
// headers keeps its own definitions, which carry the same values.
#ifndef S_OK
#define S_OK 0
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL (static_cast<int>(0x80004001u))
#endif
#ifndef E_POINTER
#define E_POINTER (static_cast<int>(0x80004003u))
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<int>(0x80004005u))
#endif

#endif
