#include "QorNepAttributes.h"

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Names of attribute kinds. Deliberately never destroyed: identifiers and
// attributes of other libraries may be released during unload in any order.
struct KindTable {
  std::unordered_map<std::string, int> _ByName;
  std::vector<std::string> _Names;
};

KindTable& Kinds() {
  static KindTable* table = new KindTable;
  return *table;
}

int KindOf(const char* iName) {
  if (!iName) return -1;
  KindTable& table = Kinds();
  auto found = table._ByName.find(iName);
  if (found != table._ByName.end()) return found->second;
  const int kind = static_cast<int>(table._Names.size());
  table._Names.emplace_back(iName);
  table._ByName.emplace(table._Names.back(), kind);
  return kind;
}

}  // namespace

// Identifiers are built while libraries load: running out of memory there
// leaves an identifier that names no kind rather than an exception.
QorNepAttributesId::QorNepAttributesId(const char* iName) : _Kind(-1), _RefCount(1) {
  try {
    _Kind = KindOf(iName);
  } catch (...) {
    _Kind = -1;
  }
}

QorNepAttributesId::~QorNepAttributesId() = default;

void QorNepAttributesId::AddRef() { ++_RefCount; }

void QorNepAttributesId::Release() {
  if (--_RefCount <= 0) delete this;
}

const char* QorNepAttributesId::GetName() const {
  if (_Kind < 0) return "";
  return Kinds()._Names[static_cast<std::size_t>(_Kind)].c_str();
}

QorNepAttributesIdStatic::QorNepAttributesIdStatic(QorNepAttributesId* iId) : _Id(iId) {}

QorNepAttributesIdStatic::~QorNepAttributesIdStatic() {
  if (_Id) _Id->Release();
  _Id = nullptr;
}

QorNepAttributes::QorNepAttributes(const QorNepAttributesId* iId, const void* iKey)
    : _Kind(iId ? iId->GetKind() : -1), _Key(iKey), _RefCount(0) {}

QorNepAttributes::~QorNepAttributes() = default;

void QorNepAttributes::AddRef() { ++_RefCount; }

void QorNepAttributes::Release() {
  if (--_RefCount <= 0) delete this;
}

bool QorNepAttributes::Matches(const QorNepAttributesId* iId, const void* iKey) const {
  return iId && _Kind >= 0 && iId->GetKind() == _Kind && _Key == iKey;
}
