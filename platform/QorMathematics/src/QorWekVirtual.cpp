/*
 * Supplies the base class defaults: an identity taken from a private object's address, and no
 * dynamic memory.
 */
#include "QorWekVirtual.h"

namespace {
const char sQorWekVirtualMetaClass = 0;
}

const void* QorWekVirtual::GetMetaClass() const { return &sQorWekVirtualMetaClass; }

QorWekVirtual::~QorWekVirtual() = default;

unsigned int QorWekVirtual::GetDynamicMemoryBytes() const { return 0; }

unsigned int QorWekVirtual::GetStaticMemoryBytes() const { return sizeof(QorWekVirtual); }
