#ifndef QORNEPATTRIBUTES_H
#define QORNEPATTRIBUTES_H

#include "QorNepKernelExport.h"

// The identifier under which attributes are hung on cells and found again.
// Identifiers are compared by name: every identifier built from one name
// designates the same attribute kind, so an attribute hung under one copy is
// found under another. Reference counted; built with one reference, which
// its holder (usually a QorNepAttributesIdStatic) releases.
class QORNEPKERNEL_API QorNepAttributesId {
public:
  explicit QorNepAttributesId(const char* iName);
  QorNepAttributesId(const QorNepAttributesId&) = delete;
  QorNepAttributesId& operator=(const QorNepAttributesId&) = delete;

  void AddRef();
  void Release();

  const char* GetName() const;
  // The kind shared by every identifier of the same name; -1 without a name.
  int GetKind() const { return _Kind; }

private:
  ~QorNepAttributesId();
  int _Kind;
  int _RefCount;
};

// Holds one identifier for the life of a file-static object and releases it
// when the holder is destroyed (at unload). Tolerates a null identifier.
class QORNEPKERNEL_API QorNepAttributesIdStatic {
public:
  explicit QorNepAttributesIdStatic(QorNepAttributesId* iId);
  ~QorNepAttributesIdStatic();
  QorNepAttributesIdStatic(const QorNepAttributesIdStatic&) = delete;
  QorNepAttributesIdStatic& operator=(const QorNepAttributesIdStatic&) = delete;

  QorNepAttributesId* Get() const { return _Id; }

private:
  QorNepAttributesId* _Id;
};

// Base of every attribute hung on a cell. An attribute starts with no
// reference: the cell that carries it takes the first one (AddAttribute) and
// the last Release destroys it. It keeps the kind of its identifier, not the
// identifier itself, so identifiers and attributes may die in either order.
class QORNEPKERNEL_API QorNepAttributes {
public:
  QorNepAttributes(const QorNepAttributesId* iId, const void* iKey);
  QorNepAttributes(const QorNepAttributes&) = delete;
  QorNepAttributes& operator=(const QorNepAttributes&) = delete;

  virtual void AddRef();
  virtual void Release();

  int GetKind() const { return _Kind; }
  const void* GetKey() const { return _Key; }
  int GetRefCount() const { return _RefCount; }
  // True when the attribute is of that identifier's kind and carries that key.
  bool Matches(const QorNepAttributesId* iId, const void* iKey) const;

protected:
  virtual ~QorNepAttributes();

private:
  int _Kind;
  const void* _Key;
  int _RefCount;
};

#endif
