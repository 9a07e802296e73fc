#ifndef QORWEKVIRTUAL_H
#define QORWEKVIRTUAL_H

#include "QorMathematicsExport.h"

// Root of the polymorphic objects of the modeler. The order of the virtual
// functions below is their slot order and must not change: GetMetaClass, the
// destructor, GetDynamicMemoryBytes, GetStaticMemoryBytes.
class QORMATHEMATICS_API QorWekVirtual {
public:
  QorWekVirtual() = default;
  QorWekVirtual(const QorWekVirtual&) = default;
  QorWekVirtual& operator=(const QorWekVirtual&) = default;

  // An address that identifies the class; this one identifies QorWekVirtual.
  virtual const void* GetMetaClass() const;
  virtual ~QorWekVirtual();
  // Bytes the object holds outside itself.
  virtual unsigned int GetDynamicMemoryBytes() const;
  // Bytes of the object itself.
  virtual unsigned int GetStaticMemoryBytes() const;
};

#endif
