// The ZKO text format: a strict reader and its writer (docs/zko-format.md).
#include "QorNepZKOIO.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const char kMagic[] = "ZKO";
const long long kVersion = 1;

// No valid record line is shorter than 11 bytes (the shortest is a cut
// record such as "c 1 1 .5 0"). A count larger than the rest of the input
// divided by this cannot be honest, so no allocation is sized by it.
const std::size_t kMinRecordBytes = 11;
// An index or a cut inside a record takes at least a separator and a digit.
const std::size_t kMinItemBytes = 2;
// Counts and lists are kernel lists, numbered by int.
const long long kMaxCount = 2147483647LL;
// Numbers longer than this are refused: the writer never needs more than 24.
const std::size_t kMaxNumberLength = 64;
// Integers are read with saturation: beyond this every range check fails.
const long long kSaturated = 1000000000000000LL;

// The C library reads and writes doubles with the locale's decimal point;
// the format always uses '.'. Locales whose point is not one character are
// not supported (their numbers fail to parse and are refused).
char LocaleDecimalPoint() {
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions ? conventions->decimal_point : nullptr;
  return point && point[0] && !point[1] ? point[0] : '.';
}

// ---------------------------------------------------------------------------
// Ownership helpers (nothing here may throw out of the library).

template <class T>
class ZkoArray {
public:
  ZkoArray() = default;
  ZkoArray(const ZkoArray&) = delete;
  ZkoArray& operator=(const ZkoArray&) = delete;
  ~ZkoArray() { delete[] _Data; }
  bool Allocate(std::size_t iCount) {
    delete[] _Data;
    _Data = new (std::nothrow) T[iCount ? iCount : 1]();
    return _Data != nullptr;
  }
  // Same without clearing the storage (for a file buffer).
  bool AllocateRaw(std::size_t iCount) {
    delete[] _Data;
    _Data = new (std::nothrow) T[iCount ? iCount : 1];
    return _Data != nullptr;
  }
  void Swap(ZkoArray& ioOther) { std::swap(_Data, ioOther._Data); }
  // The pointer itself, for an array made elsewhere with new[].
  T*& Adopt() {
    delete[] _Data;
    _Data = nullptr;
    return _Data;
  }
  T& operator[](std::size_t iIndex) { return _Data[iIndex]; }
  const T& operator[](std::size_t iIndex) const { return _Data[iIndex]; }
  T* Get() { return _Data; }

private:
  T* _Data = nullptr;
};

// Releases the mesh being built unless it was handed out.
class ZkoMeshHolder {
public:
  ZkoMeshHolder() = default;
  ZkoMeshHolder(const ZkoMeshHolder&) = delete;
  ZkoMeshHolder& operator=(const ZkoMeshHolder&) = delete;
  ~ZkoMeshHolder() {
    if (_Mesh) _Mesh->Release();
  }
  QorNepMesh* Get() const { return _Mesh; }
  void Set(QorNepMesh* iMesh) { _Mesh = iMesh; }
  QorNepMesh* Take() {
    QorNepMesh* mesh = _Mesh;
    _Mesh = nullptr;
    return mesh;
  }

private:
  QorNepMesh* _Mesh = nullptr;
};

class ZkoFile {
public:
  explicit ZkoFile(std::FILE* iFile) : _File(iFile) {}
  ZkoFile(const ZkoFile&) = delete;
  ZkoFile& operator=(const ZkoFile&) = delete;
  ~ZkoFile() {
    if (_File) std::fclose(_File);
  }
  std::FILE* Get() const { return _File; }
  // Closes now; false when buffered output could not be written.
  bool Close() {
    std::FILE* file = _File;
    _File = nullptr;
    return file && std::fclose(file) == 0;
  }

private:
  std::FILE* _File;
};

// ---------------------------------------------------------------------------
// Lexer: lines of tokens separated by spaces or tabs, each line ended by LF
// (a CR right before it is ignored).

class ZkoLexer {
public:
  ZkoLexer(const char* iText, std::size_t iLength) : _Cursor(iText), _End(iText + iLength) {}

  int Line() const { return _Line; }
  std::size_t Remaining() const { return static_cast<std::size_t>(_End - _Cursor); }
  bool AtEnd() const { return _Cursor == _End; }

  // The next token of the current line; false when the line (or the input)
  // ends first.
  bool Next(const char*& oStart, std::size_t& oLength) {
    SkipBlanks();
    const char* start = _Cursor;
    while (_Cursor != _End && !IsBlank(*_Cursor) && *_Cursor != '\n' && *_Cursor != '\r') ++_Cursor;
    oStart = start;
    oLength = static_cast<std::size_t>(_Cursor - start);
    return oLength > 0;
  }

  // Consumes the end of the current line; false when a token follows or the
  // input stops before the line end.
  bool EndLine() {
    SkipBlanks();
    if (_Cursor == _End) return false;
    if (*_Cursor == '\r') {
      ++_Cursor;
      if (_Cursor == _End) return false;
    }
    if (*_Cursor != '\n') return false;
    ++_Cursor;
    ++_Line;
    return true;
  }

private:
  static bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t'; }
  void SkipBlanks() {
    while (_Cursor != _End && IsBlank(*_Cursor)) ++_Cursor;
  }

  const char* _Cursor;
  const char* _End;
  int _Line = 1;
};

// ---------------------------------------------------------------------------
// Tags

// Gives every cell its tag from the file. The cells were created with fresh
// tags (1, 2, ... in creation order), so a wanted tag may still be held by a
// cell that has not got its own yet: that cell first moves to a spare tag,
// and gets its own when its turn comes. Spares are tags other cells have
// left, so they lie below the highest tag; only when none is free is a new
// one taken above every tag held. Tags are handed out from the highest
// down, which lets the kernel's tag table grow at most once beyond the size
// the creations gave it, whatever the tags are. oOrder holds iCount ints,
// oLeft 2 iCount + 1 tags.
template <class Cell, class Lookup, class Assign>
QorNepDiag AssignTags(Cell* const* iCells, const unsigned int* iTags, int iCount, int* oOrder, unsigned int* oLeft,
                      int iFirstLine, int& oErrorLine, Lookup iLookup, Assign iAssign) {
  for (int i = 0; i < iCount; ++i) oOrder[i] = i;
  std::sort(oOrder, oOrder + iCount, [iTags](int iA, int iB) {
    return iTags[iA] != iTags[iB] ? iTags[iA] > iTags[iB] : iA < iB;
  });
  // A tag given twice: report the first record that repeats an earlier one.
  int repeat = -1;
  for (int k = 1; k < iCount; ++k)
    if (iTags[oOrder[k]] == iTags[oOrder[k - 1]] && (repeat < 0 || oOrder[k] < repeat)) repeat = oOrder[k];
  if (repeat >= 0) {
    oErrorLine = iFirstLine + repeat;
    return QorNepDiag::SameCellTwice;
  }
  // Every move leaves one tag; there are at most two moves per cell.
  int nbLeft = 0;
  auto move = [&](Cell* iCell, unsigned int iTag) {
    const unsigned int old = iCell->GetTag();
    iAssign(iCell, iTag);
    if (iCell->GetTag() != iTag) return false;
    oLeft[nbLeft++] = old;
    return true;
  };
  // Fewer than 2^31 cells hold tags, so this finds a free one below 2^31.
  unsigned int fresh = 1;
  for (int k = 0; k < iCount; ++k) {
    Cell* cell = iCells[oOrder[k]];
    const unsigned int tag = iTags[oOrder[k]];
    if (cell->GetTag() == tag) continue;
    // Cells already served hold higher tags, so a holder is still waiting.
    Cell* holder = iLookup(tag);
    if (holder && holder != cell) {
      // A left tag taken again since is dropped: its holder leaves it anew.
      while (nbLeft > 0 && iLookup(oLeft[nbLeft - 1])) --nbLeft;
      unsigned int spare = 0;
      if (nbLeft > 0) {
        spare = oLeft[--nbLeft];
      } else {
        while (iLookup(fresh)) ++fresh;
        spare = fresh;
      }
      if (!move(holder, spare)) return QorNepDiag::Failed;
    }
    if (!move(cell, tag)) return QorNepDiag::Failed;
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Reader

class ZkoReader {
public:
  ZkoReader(const char* iText, std::size_t iLength) : _Lexer(iText, iLength), _Point(LocaleDecimalPoint()) {}

  QorNepDiag Read(QorNepMesh*& oMesh);
  int ErrorLine() const { return _ErrorLine; }

private:
  QorNepDiag Fail(QorNepDiag iDiag) {
    if (_ErrorLine == 0) _ErrorLine = _Lexer.Line();
    return iDiag;
  }
  QorNepDiag FailAt(QorNepDiag iDiag, int iLine) {
    _ErrorLine = iLine;
    return iDiag;
  }

  QorNepDiag Keyword(const char* iWord);
  QorNepDiag EndLine() { return _Lexer.EndLine() ? QorNepDiag::Success : Fail(QorNepDiag::Failed); }
  QorNepDiag ReadInteger(long long& oValue);
  QorNepDiag ReadDouble(double& oValue);
  QorNepDiag ReadDoubles(double* oValues, int iCount);
  QorNepDiag ReadCount(int& oCount, std::size_t iBytesPerItem);
  QorNepDiag ReadIndex(int& oIndex, int iCount);
  QorNepDiag ReadTag(unsigned int& oTag);
  QorNepDiag ReadLevel(int& oLevel);
  QorNepDiag ReadSmallInt(int& oValue);

  QorNepDiag ReadHeader();
  QorNepDiag ReadVertices();
  QorNepDiag ReadEdges();
  QorNepDiag ReadFaces();
  QorNepDiag SettleTags();
  QorNepDiag SettleEdges();
  QorNepDiag ReadDetails();
  QorNepDiag ReadDetail();
  QorNepDiag ReadCuts();
  QorNepDiag RaiseMaxTag();

  ZkoLexer _Lexer;
  char _Point;
  int _ErrorLine = 0;
  ZkoMeshHolder _Mesh;
  unsigned int _MaxTag = 0;
  unsigned char _LocalFrame = 0;

  int _NbVertices = 0;
  int _VertexLine = 0;  // line of the first vertex record
  ZkoArray<QorNepVertex*> _Vertices;
  ZkoArray<unsigned int> _VertexTags;

  int _NbEdges = 0;
  int _EdgeLine = 0;
  ZkoArray<QorNepEdge*> _Edges;
  ZkoArray<int> _EdgeStarts;
  ZkoArray<int> _EdgeEnds;
  ZkoArray<long long> _EdgeFirstFaces;

  int _NbFaces = 0;
  int _FaceLine = 0;
  ZkoArray<QorNepFace*> _Faces;
  ZkoArray<unsigned int> _FaceTags;
};

QorNepDiag ZkoReader::Keyword(const char* iWord) {
  const char* token = nullptr;
  std::size_t length = 0;
  if (!_Lexer.Next(token, length)) return Fail(QorNepDiag::Failed);
  if (length != std::strlen(iWord) || std::memcmp(token, iWord, length) != 0) return Fail(QorNepDiag::Failed);
  return QorNepDiag::Success;
}

// Decimal digits with an optional minus sign.
QorNepDiag ZkoReader::ReadInteger(long long& oValue) {
  const char* token = nullptr;
  std::size_t length = 0;
  if (!_Lexer.Next(token, length)) return Fail(QorNepDiag::Failed);
  std::size_t i = 0;
  const bool negative = token[0] == '-';
  if (negative) ++i;
  if (i == length) return Fail(QorNepDiag::Failed);
  long long value = 0;
  for (; i < length; ++i) {
    const char c = token[i];
    if (c < '0' || c > '9') return Fail(QorNepDiag::Failed);
    if (value < kSaturated) value = value * 10 + (c - '0');
  }
  oValue = negative ? -value : value;
  return QorNepDiag::Success;
}

// [+-] digits [. digits] [(e|E) [+-] digits], digits on at least one side of
// the point; then the whole token must be what strtod reads, and finite.
QorNepDiag ZkoReader::ReadDouble(double& oValue) {
  const char* token = nullptr;
  std::size_t length = 0;
  if (!_Lexer.Next(token, length)) return Fail(QorNepDiag::Failed);
  if (length > kMaxNumberLength) return Fail(QorNepDiag::Failed);
  auto isDigit = [](char iChar) { return iChar >= '0' && iChar <= '9'; };
  std::size_t i = 0;
  if (token[i] == '+' || token[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < length && isDigit(token[i])) ++i, ++digits;
  if (i < length && token[i] == '.') {
    ++i;
    while (i < length && isDigit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return Fail(QorNepDiag::Failed);
  if (i < length && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < length && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < length && isDigit(token[i])) ++i, ++exponent;
    if (exponent == 0) return Fail(QorNepDiag::Failed);
  }
  if (i != length) return Fail(QorNepDiag::Failed);
  char buffer[kMaxNumberLength + 1];
  for (std::size_t k = 0; k < length; ++k) buffer[k] = token[k] == '.' ? _Point : token[k];
  buffer[length] = '\0';
  char* end = nullptr;
  const double value = std::strtod(buffer, &end);
  if (end != buffer + length) return Fail(QorNepDiag::Failed);
  // Underflow to a subnormal or zero is what the text says; overflow is not.
  if (!std::isfinite(value)) return Fail(QorNepDiag::InvalidValue);
  oValue = value;
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadDoubles(double* oValues, int iCount) {
  for (int k = 0; k < iCount; ++k) {
    const QorNepDiag diag = ReadDouble(oValues[k]);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadCount(int& oCount, std::size_t iBytesPerItem) {
  long long value = 0;
  const QorNepDiag diag = ReadInteger(value);
  if (diag != QorNepDiag::Success) return diag;
  if (value < 0 || value > kMaxCount) return Fail(QorNepDiag::InvalidCount);
  if (static_cast<unsigned long long>(value) > _Lexer.Remaining() / iBytesPerItem)
    return Fail(QorNepDiag::InvalidCount);
  oCount = static_cast<int>(value);
  return QorNepDiag::Success;
}

// A 1-based index into a list of iCount cells; 0-based on return.
QorNepDiag ZkoReader::ReadIndex(int& oIndex, int iCount) {
  long long value = 0;
  const QorNepDiag diag = ReadInteger(value);
  if (diag != QorNepDiag::Success) return diag;
  if (value < 1 || value > iCount) return Fail(QorNepDiag::IndexOutOfRange);
  oIndex = static_cast<int>(value - 1);
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadTag(unsigned int& oTag) {
  long long value = 0;
  const QorNepDiag diag = ReadInteger(value);
  if (diag != QorNepDiag::Success) return diag;
  if (value < 1 || value > static_cast<long long>(_MaxTag)) return Fail(QorNepDiag::InvalidValue);
  oTag = static_cast<unsigned int>(value);
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadLevel(int& oLevel) {
  long long value = 0;
  const QorNepDiag diag = ReadInteger(value);
  if (diag != QorNepDiag::Success) return diag;
  if (value < 1 || value > QorNepMaxSubdivisionLevel) return Fail(QorNepDiag::InvalidLevel);
  oLevel = static_cast<int>(value);
  return QorNepDiag::Success;
}

// A grid index or daughter: any int; the kernel judges it.
QorNepDiag ZkoReader::ReadSmallInt(int& oValue) {
  long long value = 0;
  const QorNepDiag diag = ReadInteger(value);
  if (diag != QorNepDiag::Success) return diag;
  if (value < -kMaxCount || value > kMaxCount) return Fail(QorNepDiag::IndexOutOfRange);
  oValue = static_cast<int>(value);
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadHeader() {
  QorNepDiag diag = Keyword(kMagic);
  if (diag != QorNepDiag::Success) return diag;
  long long version = 0;
  if ((diag = ReadInteger(version)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  if (version != kVersion) return FailAt(QorNepDiag::NotImplemented, 1);

  if ((diag = Keyword("maxtag")) != QorNepDiag::Success) return diag;
  long long maxTag = 0;
  if ((diag = ReadInteger(maxTag)) != QorNepDiag::Success) return diag;
  if (maxTag < 0 || maxTag > 4294967295LL) return Fail(QorNepDiag::InvalidValue);
  _MaxTag = static_cast<unsigned int>(maxTag);
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;

  if ((diag = Keyword("frame")) != QorNepDiag::Success) return diag;
  const char* token = nullptr;
  std::size_t length = 0;
  if (!_Lexer.Next(token, length)) return Fail(QorNepDiag::Failed);
  if (length == 6 && std::memcmp(token, "global", 6) == 0) _LocalFrame = 0;
  else if (length == 5 && std::memcmp(token, "local", 5) == 0) _LocalFrame = 1;
  else return Fail(QorNepDiag::Failed);
  return EndLine();
}

QorNepDiag ZkoReader::ReadVertices() {
  QorNepDiag diag = Keyword("vertices");
  if (diag != QorNepDiag::Success) return diag;
  if ((diag = ReadCount(_NbVertices, kMinRecordBytes)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  _VertexLine = _Lexer.Line();
  if (!_Vertices.Allocate(static_cast<std::size_t>(_NbVertices)) ||
      !_VertexTags.Allocate(static_cast<std::size_t>(_NbVertices)))
    return Fail(QorNepDiag::NullObject);
  QorNepMesh* mesh = _Mesh.Get();
  for (int i = 0; i < _NbVertices; ++i) {
    if ((diag = Keyword("v")) != QorNepDiag::Success) return diag;
    if ((diag = ReadTag(_VertexTags[i])) != QorNepDiag::Success) return diag;
    double xyz[3];
    double weight = 0.0;
    if ((diag = ReadDoubles(xyz, 3)) != QorNepDiag::Success) return diag;
    if ((diag = ReadDouble(weight)) != QorNepDiag::Success) return diag;
    if ((diag = EndLine()) != QorNepDiag::Success) return diag;
    QorNepVertex* vertex = mesh->CreateVertex(xyz);
    if (!vertex) return FailAt(mesh->GetDiag(), _VertexLine + i);
    vertex->SetWeight(weight);
    _Vertices[i] = vertex;
  }
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadEdges() {
  QorNepDiag diag = Keyword("edges");
  if (diag != QorNepDiag::Success) return diag;
  if ((diag = ReadCount(_NbEdges, kMinRecordBytes)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  _EdgeLine = _Lexer.Line();
  const std::size_t count = static_cast<std::size_t>(_NbEdges);
  if (!_Edges.Allocate(count) || !_EdgeStarts.Allocate(count) || !_EdgeEnds.Allocate(count) ||
      !_EdgeFirstFaces.Allocate(count))
    return Fail(QorNepDiag::NullObject);
  QorNepMesh* mesh = _Mesh.Get();
  for (int i = 0; i < _NbEdges; ++i) {
    if ((diag = Keyword("e")) != QorNepDiag::Success) return diag;
    if ((diag = ReadIndex(_EdgeStarts[i], _NbVertices)) != QorNepDiag::Success) return diag;
    if ((diag = ReadIndex(_EdgeEnds[i], _NbVertices)) != QorNepDiag::Success) return diag;
    long long sharpness = 0, smoothing = 0;
    if ((diag = ReadInteger(sharpness)) != QorNepDiag::Success) return diag;
    if (sharpness < -32768 || sharpness > 32767) return Fail(QorNepDiag::InvalidValue);
    if ((diag = ReadInteger(smoothing)) != QorNepDiag::Success) return diag;
    if (smoothing < 0 || smoothing > 255) return Fail(QorNepDiag::InvalidValue);
    // The face count is not known yet: the first face is checked once the
    // faces exist.
    if ((diag = ReadInteger(_EdgeFirstFaces[i])) != QorNepDiag::Success) return diag;
    if ((diag = EndLine()) != QorNepDiag::Success) return diag;
    QorNepEdge* edge = mesh->CreateEdge(_Vertices[_EdgeStarts[i]], _Vertices[_EdgeEnds[i]]);
    if (!edge) return FailAt(mesh->GetDiag(), _EdgeLine + i);
    edge->SetSharpness(static_cast<short>(sharpness));
    edge->SetSmoothing(static_cast<unsigned char>(smoothing));
    _Edges[i] = edge;
  }
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadFaces() {
  QorNepDiag diag = Keyword("faces");
  if (diag != QorNepDiag::Success) return diag;
  if ((diag = ReadCount(_NbFaces, kMinRecordBytes)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  _FaceLine = _Lexer.Line();
  if (!_Faces.Allocate(static_cast<std::size_t>(_NbFaces)) ||
      !_FaceTags.Allocate(static_cast<std::size_t>(_NbFaces)))
    return Fail(QorNepDiag::NullObject);
  QorNepMesh* mesh = _Mesh.Get();
  QorListPtrQorNepEdge loop;
  for (int i = 0; i < _NbFaces; ++i) {
    if ((diag = Keyword("f")) != QorNepDiag::Success) return diag;
    if ((diag = ReadTag(_FaceTags[i])) != QorNepDiag::Success) return diag;
    int size = 0;
    if ((diag = ReadCount(size, kMinItemBytes)) != QorNepDiag::Success) return diag;
    // The loop grows with the indices actually read, never by the count.
    loop.RemoveAll();
    for (int k = 0; k < size; ++k) {
      int edge = 0;
      if ((diag = ReadIndex(edge, _NbEdges)) != QorNepDiag::Success) return diag;
      loop.Append(_Edges[edge]);
    }
    if ((diag = EndLine()) != QorNepDiag::Success) return diag;
    // Faces are made in file order, so every edge's first face is, for now,
    // the first face of the file that uses it (SettleEdges corrects that).
    QorNepFace* face = mesh->CreateFace(loop);
    if (!face) return FailAt(mesh->GetDiag(), _FaceLine + i);
    _Faces[i] = face;
  }
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::SettleTags() {
  QorNepMesh* mesh = _Mesh.Get();
  const std::size_t most = static_cast<std::size_t>(std::max(_NbVertices, _NbFaces));
  ZkoArray<int> order;
  ZkoArray<unsigned int> left;
  if (!order.Allocate(most) || !left.Allocate(2 * most + 1)) return Fail(QorNepDiag::NullObject);
  int line = 0;
  QorNepDiag diag = AssignTags(
      _Vertices.Get(), _VertexTags.Get(), _NbVertices, order.Get(), left.Get(), _VertexLine, line,
      [mesh](unsigned int iTag) { return mesh->GetVertexFromTag(iTag); },
      [mesh](QorNepVertex* iVertex, unsigned int iTag) { mesh->SetVertexTag(iVertex, iTag); });
  if (diag == QorNepDiag::Success)
    diag = AssignTags(
        _Faces.Get(), _FaceTags.Get(), _NbFaces, order.Get(), left.Get(), _FaceLine, line,
        [mesh](unsigned int iTag) { return mesh->GetFaceFromTag(iTag); },
        [mesh](QorNepFace* iFace, unsigned int iTag) { mesh->SetFaceTag(iFace, iTag); });
  if (diag != QorNepDiag::Success) _ErrorLine = line;
  return diag;
}

// Each edge now has the faces of the file; its first face is the file's
// first face using it. Where the file names the other face, the two are
// exchanged (which turns the edge over, as it did in the mesh written).
// Then the own orientation must be the one the file gives.
QorNepDiag ZkoReader::SettleEdges() {
  QorNepMesh* mesh = _Mesh.Get();
  for (int i = 0; i < _NbEdges; ++i) {
    QorNepEdge* edge = _Edges[i];
    const long long first = _EdgeFirstFaces[i];
    if (first < 0 || first > _NbFaces) return FailAt(QorNepDiag::IndexOutOfRange, _EdgeLine + i);
    QorNepFace* wanted = first ? _Faces[static_cast<std::size_t>(first - 1)] : nullptr;
    if (edge->GetFirstFace() != wanted) {
      if (!wanted || edge->GetSecondFace() != wanted) return FailAt(QorNepDiag::IncompatibleTopology, _EdgeLine + i);
      const QorNepDiag diag = mesh->SwapEdgeFaces(edge);
      if (diag != QorNepDiag::Success) return FailAt(diag, _EdgeLine + i);
    }
    if (edge->GetStartVertex() != _Vertices[_EdgeStarts[i]] || edge->GetEndVertex() != _Vertices[_EdgeEnds[i]])
      return FailAt(QorNepDiag::IncompatibleTopology, _EdgeLine + i);
  }
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadDetails() {
  QorNepDiag diag = Keyword("details");
  if (diag != QorNepDiag::Success) return diag;
  int count = 0;
  if ((diag = ReadCount(count, kMinRecordBytes)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  for (int i = 0; i < count; ++i)
    if ((diag = ReadDetail()) != QorNepDiag::Success) return diag;
  return QorNepDiag::Success;
}

// One detail. Set in file order, so that each cell's node list of a level
// comes back in the order it was written.
QorNepDiag ZkoReader::ReadDetail() {
  const char* token = nullptr;
  std::size_t length = 0;
  if (!_Lexer.Next(token, length)) return Fail(QorNepDiag::Failed);
  const char kind = length == 2 && token[0] == 'd' ? token[1] : '\0';
  if (kind != 'v' && kind != 'e' && kind != 'f') return Fail(QorNepDiag::Failed);
  const int line = _Lexer.Line();
  int cell = 0, level = 0, i = 0, j = 0, daughter = 0;
  QorNepDiag diag = ReadIndex(cell, kind == 'v' ? _NbVertices : (kind == 'e' ? _NbEdges : _NbFaces));
  if (diag != QorNepDiag::Success) return diag;
  if ((diag = ReadLevel(level)) != QorNepDiag::Success) return diag;
  if (kind != 'v' && (diag = ReadSmallInt(i)) != QorNepDiag::Success) return diag;
  if (kind == 'f') {
    if ((diag = ReadSmallInt(j)) != QorNepDiag::Success) return diag;
    if ((diag = ReadSmallInt(daughter)) != QorNepDiag::Success) return diag;
  }
  double vector[3];
  if ((diag = ReadDoubles(vector, 3)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;

  if (kind == 'v') {
    QorNepVertex* vertex = _Vertices[cell];
    if (vertex->GetDetail(level)) return FailAt(QorNepDiag::SameCellTwice, line);
    const int result = vertex->SetDetail(level, vector);
    if (result != 0) return FailAt(static_cast<QorNepDiag>(result), line);
    return QorNepDiag::Success;
  }
  if (kind == 'e') {
    QorNepEdge* edge = _Edges[cell];
    if (edge->GetDetail(i, level)) return FailAt(QorNepDiag::SameCellTwice, line);
    const int result = edge->SetDetail(i, level, vector);
    if (result != 0) return FailAt(static_cast<QorNepDiag>(result), line);
    return QorNepDiag::Success;
  }
  QorNepFace* face = _Faces[cell];
  if (face->GetDetail(i, j, level, daughter)) return FailAt(QorNepDiag::SameCellTwice, line);
  const QorNepLevelDetails* before = face->GetDetailsOfLevel(level);
  const int nodes = before ? before->GetNbNodes() : 0;
  const int result = face->SetDetail(i, j, level, vector, daughter);
  if (result != 0) return FailAt(static_cast<QorNepDiag>(result), line);
  // The kernel routes an address on the face's border to the edge or the
  // vertex there, and accepts several addresses for one point of a
  // triangle. A face's detail in the file must be an inner point of the
  // face, written the way the face reports it, so that it reads back as the
  // same node of the same cell.
  const QorNepLevelDetails* after = face->GetDetailsOfLevel(level);
  if (!after || after->GetNbNodes() != nodes + 1 || !after->_Last) return FailAt(QorNepDiag::IndexOutOfRange, line);
  const QorNepDetailNode* node = after->_Last;
  if (node->GetI() != i || node->GetJ() != j || node->GetDaughter() != daughter)
    return FailAt(QorNepDiag::IndexOutOfRange, line);
  return QorNepDiag::Success;
}

QorNepDiag ZkoReader::ReadCuts() {
  QorNepDiag diag = Keyword("cuts");
  if (diag != QorNepDiag::Success) return diag;
  int count = 0;
  if ((diag = ReadCount(count, kMinRecordBytes)) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  for (int r = 0; r < count; ++r) {
    if ((diag = Keyword("c")) != QorNepDiag::Success) return diag;
    const int line = _Lexer.Line();
    int index = 0, nbU = 0, nbV = 0;
    if ((diag = ReadIndex(index, _NbFaces)) != QorNepDiag::Success) return diag;
    ZkoArray<double> cutsU, cutsV;
    if ((diag = ReadCount(nbU, kMinItemBytes)) != QorNepDiag::Success) return diag;
    if (!cutsU.Allocate(static_cast<std::size_t>(nbU))) return Fail(QorNepDiag::NullObject);
    if ((diag = ReadDoubles(cutsU.Get(), nbU)) != QorNepDiag::Success) return diag;
    if ((diag = ReadCount(nbV, kMinItemBytes)) != QorNepDiag::Success) return diag;
    if (!cutsV.Allocate(static_cast<std::size_t>(nbV))) return Fail(QorNepDiag::NullObject);
    if ((diag = ReadDoubles(cutsV.Get(), nbV)) != QorNepDiag::Success) return diag;
    if ((diag = EndLine()) != QorNepDiag::Success) return diag;
    QorNepFace* face = _Faces[index];
    if (face->GetLocalCutting()) return FailAt(QorNepDiag::SameCellTwice, line);
    // A record without any cut would remove the cuts instead of setting them.
    if (nbU == 0 && nbV == 0) return FailAt(QorNepDiag::InvalidCount, line);
    diag = face->SetLocalCuts(nbU, cutsU.Get(), nbV, cutsV.Get());
    if (diag != QorNepDiag::Success) return FailAt(diag, line);
  }
  return QorNepDiag::Success;
}

// The kernel's highest tag only rises, through creations and tag changes.
// When the file's is above what the reading reached, one cell carries the
// file's highest tag for a moment.
QorNepDiag ZkoReader::RaiseMaxTag() {
  QorNepMesh* mesh = _Mesh.Get();
  if (_MaxTag <= mesh->GetMaxTag()) return QorNepDiag::Success;
  if (_NbVertices > 0) {
    QorNepVertex* vertex = _Vertices[0];
    const unsigned int own = vertex->GetTag();
    mesh->SetVertexTag(vertex, _MaxTag);
    mesh->SetVertexTag(vertex, own);
    if (vertex->GetTag() != own) return QorNepDiag::Failed;
  } else {
    // No vertex means no cell at all: borrow one and take it out again.
    const double origin[3] = {0.0, 0.0, 0.0};
    QorNepVertex* vertex = mesh->CreateVertex(origin);
    if (!vertex) return mesh->GetDiag();
    mesh->SetVertexTag(vertex, _MaxTag);
    const QorNepDiag diag = mesh->RemoveVertex(vertex);
    if (diag != QorNepDiag::Success) return diag;
    mesh->GetVertices()->RemoveNulls();
  }
  return mesh->GetMaxTag() >= _MaxTag ? QorNepDiag::Success : QorNepDiag::Failed;
}

QorNepDiag ZkoReader::Read(QorNepMesh*& oMesh) {
  oMesh = nullptr;
  QorNepDiag diag = ReadHeader();
  if (diag != QorNepDiag::Success) return diag;
  _Mesh.Set(QorNepCreateMesh());
  if (!_Mesh.Get()) return Fail(QorNepDiag::NullObject);
  _Mesh.Get()->SetDetailsInLocalFrame(_LocalFrame);
  if ((diag = ReadVertices()) != QorNepDiag::Success) return diag;
  if ((diag = ReadEdges()) != QorNepDiag::Success) return diag;
  if ((diag = ReadFaces()) != QorNepDiag::Success) return diag;
  if ((diag = SettleTags()) != QorNepDiag::Success) return diag;
  // Edge details are read after this, in the edges' final orientation.
  if ((diag = SettleEdges()) != QorNepDiag::Success) return diag;
  if ((diag = ReadDetails()) != QorNepDiag::Success) return diag;
  if ((diag = ReadCuts()) != QorNepDiag::Success) return diag;
  if ((diag = Keyword("end")) != QorNepDiag::Success) return diag;
  if ((diag = EndLine()) != QorNepDiag::Success) return diag;
  if (!_Lexer.AtEnd()) return Fail(QorNepDiag::Failed);
  if ((diag = RaiseMaxTag()) != QorNepDiag::Success) return diag;
  oMesh = _Mesh.Take();
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Writer

class ZkoWriter {
public:
  explicit ZkoWriter(std::string& oText) : _Text(oText), _Point(LocaleDecimalPoint()) {}

  void Word(const char* iWord) {
    if (_LineStarted) _Text += ' ';
    _Text += iWord;
    _LineStarted = true;
  }
  void Integer(long long iValue) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", iValue);
    Word(buffer);
  }
  // %.17g gives back the same double through strtod.
  void Number(double iValue) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.17g", iValue);
    if (_Point != '.')
      for (char* c = buffer; *c; ++c)
        if (*c == _Point) *c = '.';
    Word(buffer);
  }
  void Vector(const double* iVector) {
    for (int c = 0; c < 3; ++c) Number(iVector[c]);
  }
  void EndLine() {
    _Text += '\n';
    _LineStarted = false;
  }

private:
  std::string& _Text;
  char _Point;
  bool _LineStarted = false;
};

bool Finite(const double* iValues, int iCount) {
  for (int k = 0; k < iCount; ++k)
    if (!std::isfinite(iValues[k])) return false;
  return true;
}

// Frees the copies GetLocalCuts hands out.
struct ZkoCuts {
  ~ZkoCuts() {
    delete[] _U;
    delete[] _V;
  }
  int _NbU = 0, _NbV = 0;
  double* _U = nullptr;
  double* _V = nullptr;
};

QorNepDiag WriteMesh(const QorNepMesh* iMesh, std::string& oText) {
  const QorListPtrQorNepVertex* vertexList = iMesh->GetVertices();
  const QorListPtrQorNepEdge* edgeList = iMesh->GetEdges();
  const QorListPtrQorNepFace* faceList = iMesh->GetFaces();
  if (!vertexList || !edgeList || !faceList) return QorNepDiag::NullList;

  // Live cells in list order; their 1-based positions among live cells are
  // the indices of the file.
  std::vector<const QorNepVertex*> vertices;
  std::vector<const QorNepEdge*> edges;
  std::vector<const QorNepFace*> faces;
  vertices.reserve(static_cast<std::size_t>(std::max(0, iMesh->GetNbVertices())));
  edges.reserve(static_cast<std::size_t>(std::max(0, iMesh->GetNbEdges())));
  faces.reserve(static_cast<std::size_t>(std::max(0, iMesh->GetNbFaces())));
  for (int i = 1; i <= vertexList->Size(); ++i)
    if ((*vertexList)[i]) vertices.push_back((*vertexList)[i]);
  for (int i = 1; i <= edgeList->Size(); ++i)
    if ((*edgeList)[i]) edges.push_back((*edgeList)[i]);
  for (int i = 1; i <= faceList->Size(); ++i)
    if ((*faceList)[i]) faces.push_back((*faceList)[i]);

  std::unordered_map<const void*, int> index;
  index.reserve(vertices.size() + edges.size() + faces.size());
  unsigned int maxTag = iMesh->GetMaxTag();
  {
    std::unordered_set<unsigned int> tags;
    tags.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const QorNepVertex* vertex = vertices[i];
      const unsigned int tag = vertex->GetTag();
      if (tag == 0) return QorNepDiag::InvalidValue;
      if (!tags.insert(tag).second) return QorNepDiag::SameCellTwice;
      const double* xyz = vertex->GetCoordinates();
      const double weight = vertex->GetWeight();
      if (!xyz || !Finite(xyz, 3) || !Finite(&weight, 1)) return QorNepDiag::InvalidValue;
      maxTag = std::max(maxTag, tag);
      index[vertex] = static_cast<int>(i + 1);
    }
    tags.clear();
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const unsigned int tag = faces[i]->GetTag();
      if (tag == 0) return QorNepDiag::InvalidValue;
      if (!tags.insert(tag).second) return QorNepDiag::SameCellTwice;
      maxTag = std::max(maxTag, tag);
      index[faces[i]] = static_cast<int>(i + 1);
    }
  }
  for (std::size_t i = 0; i < edges.size(); ++i) index[edges[i]] = static_cast<int>(i + 1);
  auto indexOf = [&index](const void* iCell) {
    auto found = index.find(iCell);
    return found == index.end() ? 0 : found->second;
  };

  oText.reserve(64 + 80 * vertices.size() + 32 * edges.size() + 32 * faces.size());
  ZkoWriter out(oText);
  out.Word(kMagic);
  out.Integer(kVersion);
  out.EndLine();
  out.Word("maxtag");
  out.Integer(maxTag);
  out.EndLine();
  out.Word("frame");
  out.Word(iMesh->IsDetailsInLocalFrame() ? "local" : "global");
  out.EndLine();

  out.Word("vertices");
  out.Integer(static_cast<long long>(vertices.size()));
  out.EndLine();
  for (const QorNepVertex* vertex : vertices) {
    out.Word("v");
    out.Integer(vertex->GetTag());
    out.Vector(vertex->GetCoordinates());
    out.Number(vertex->GetWeight());
    out.EndLine();
  }

  out.Word("edges");
  out.Integer(static_cast<long long>(edges.size()));
  out.EndLine();
  for (const QorNepEdge* edge : edges) {
    const int start = indexOf(edge->GetStartVertex());
    const int end = indexOf(edge->GetEndVertex());
    const QorNepFace* firstFace = edge->GetFirstFace();
    const int first = firstFace ? indexOf(firstFace) : 0;
    if (!start || !end || (firstFace && !first)) return QorNepDiag::Failed;
    out.Word("e");
    out.Integer(start);
    out.Integer(end);
    out.Integer(edge->GetStoredSharpness());
    out.Integer(edge->GetSmoothing());
    out.Integer(first);
    out.EndLine();
  }

  out.Word("faces");
  out.Integer(static_cast<long long>(faces.size()));
  out.EndLine();
  for (const QorNepFace* face : faces) {
    const int n = face->GetNbEdges();
    out.Word("f");
    out.Integer(face->GetTag());
    out.Integer(n);
    for (int k = 1; k <= n; ++k) {
      const int edge = indexOf(face->GetEdge(k));
      if (!edge) return QorNepDiag::Failed;
      out.Integer(edge);
    }
    out.EndLine();
  }

  // Details: every vertex's, level by level, then every edge's and every
  // face's, each level's nodes in their list order.
  std::string detailText;
  ZkoWriter details(detailText);
  long long nbDetails = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const int finest = vertices[i]->GetFinestLOD();
    for (int level = 1; level <= finest; ++level) {
      const double* vector = vertices[i]->GetDetail(level);
      if (!vector) continue;
      if (!Finite(vector, 3)) return QorNepDiag::InvalidValue;
      details.Word("dv");
      details.Integer(static_cast<long long>(i + 1));
      details.Integer(level);
      details.Vector(vector);
      details.EndLine();
      ++nbDetails;
    }
  }
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const int finest = edges[i]->GetFinestLOD();
    for (int level = 1; level <= finest; ++level) {
      const QorNepLevelDetails* list = edges[i]->GetDetailsOfLevel(level);
      for (const QorNepDetailNode* node = list ? list->GetFirstNode() : nullptr; node; node = node->GetNext()) {
        if (!Finite(node->GetVector(), 3)) return QorNepDiag::InvalidValue;
        details.Word("de");
        details.Integer(static_cast<long long>(i + 1));
        details.Integer(level);
        details.Integer(node->GetI());
        details.Vector(node->GetVector());
        details.EndLine();
        ++nbDetails;
      }
    }
  }
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const int finest = faces[i]->GetFinestLOD();
    for (int level = 1; level <= finest; ++level) {
      const QorNepLevelDetails* list = faces[i]->GetDetailsOfLevel(level);
      for (const QorNepDetailNode* node = list ? list->GetFirstNode() : nullptr; node; node = node->GetNext()) {
        if (!Finite(node->GetVector(), 3)) return QorNepDiag::InvalidValue;
        details.Word("df");
        details.Integer(static_cast<long long>(i + 1));
        details.Integer(level);
        details.Integer(node->GetI());
        details.Integer(node->GetJ());
        details.Integer(node->GetDaughter());
        details.Vector(node->GetVector());
        details.EndLine();
        ++nbDetails;
      }
    }
  }
  out.Word("details");
  out.Integer(nbDetails);
  out.EndLine();
  oText += detailText;

  std::string cutText;
  ZkoWriter cuts(cutText);
  long long nbCuts = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    int nbU = 0, nbV = 0;
    faces[i]->GetNbLocalCuts(nbU, nbV);
    if (!nbU && !nbV) continue;
    ZkoCuts copy;
    const QorNepDiag diag = faces[i]->GetLocalCuts(copy._NbU, copy._U, copy._NbV, copy._V);
    if (diag != QorNepDiag::Success) return diag;
    if ((copy._NbU > 0 && !copy._U) || (copy._NbV > 0 && !copy._V)) return QorNepDiag::NullObject;
    cuts.Word("c");
    cuts.Integer(static_cast<long long>(i + 1));
    cuts.Integer(copy._NbU);
    for (int k = 0; k < copy._NbU; ++k) cuts.Number(copy._U[k]);
    cuts.Integer(copy._NbV);
    for (int k = 0; k < copy._NbV; ++k) cuts.Number(copy._V[k]);
    cuts.EndLine();
    ++nbCuts;
  }
  out.Word("cuts");
  out.Integer(nbCuts);
  out.EndLine();
  oText += cutText;

  out.Word("end");
  out.EndLine();
  return QorNepDiag::Success;
}

// Reads the whole file, refusing it before reading when its size is known to
// be above the cap, and while reading when it turns out to be.
QorNepDiag ReadFile(const char* iFileName, ZkoArray<char>& oData, std::size_t& oSize) {
  oSize = 0;
  ZkoFile file(std::fopen(iFileName, "rb"));
  if (!file.Get()) return QorNepDiag::NoMesh;
  std::size_t capacity = 65536;
  if (std::fseek(file.Get(), 0, SEEK_END) == 0) {
    const long end = std::ftell(file.Get());
    if (end > 0) {
      if (static_cast<unsigned long>(end) > QorNepZKOIO::MaxInputSize) return QorNepDiag::NoMesh;
      // One byte more, so that the end of the file is seen without growing.
      capacity = static_cast<std::size_t>(end) + 1;
    }
    if (std::fseek(file.Get(), 0, SEEK_SET) != 0) return QorNepDiag::NoMesh;
  } else {
    std::clearerr(file.Get());
  }
  if (!oData.AllocateRaw(capacity)) return QorNepDiag::NullObject;
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      if (capacity > QorNepZKOIO::MaxInputSize) return QorNepDiag::NoMesh;
      const std::size_t grown = std::min(2 * capacity, QorNepZKOIO::MaxInputSize + 1);
      ZkoArray<char> bigger;
      if (!bigger.AllocateRaw(grown)) return QorNepDiag::NullObject;
      std::memcpy(bigger.Get(), oData.Get(), size);
      bigger.Swap(oData);
      capacity = grown;
    }
    const std::size_t read = std::fread(oData.Get() + size, 1, capacity - size, file.Get());
    size += read;
    if (read == 0) {
      if (std::ferror(file.Get())) return QorNepDiag::NoMesh;
      break;
    }
  }
  if (size > QorNepZKOIO::MaxInputSize) return QorNepDiag::NoMesh;
  oSize = size;
  return QorNepDiag::Success;
}

}  // namespace

// ---------------------------------------------------------------------------

QorNepZKOIO::QorNepZKOIO(const char* iFileName) : _FileName(nullptr) {
  if (!iFileName) return;
  const std::size_t length = std::strlen(iFileName);
  _FileName = new (std::nothrow) char[length + 1];
  if (_FileName) std::memcpy(_FileName, iFileName, length + 1);
}

QorNepZKOIO::~QorNepZKOIO() { delete[] _FileName; }

QorNepDiag QorNepZKOIO::UnStream(QorNepMesh*& oMesh) {
  oMesh = nullptr;
  _ErrorLine = 0;
  if (!_FileName) return QorNepDiag::NullArgument;
  ZkoArray<char> data;
  std::size_t size = 0;
  const QorNepDiag diag = ReadFile(_FileName, data, size);
  if (diag != QorNepDiag::Success) return diag;
  return UnStreamText(data.Get(), size, oMesh, &_ErrorLine);
}

QorNepDiag QorNepZKOIO::Stream(const QorNepMesh* iMesh) {
  if (!_FileName) return QorNepDiag::NullArgument;
  ZkoArray<char> text;
  std::size_t length = 0;
  const QorNepDiag diag = StreamText(iMesh, text.Adopt(), length);
  if (diag != QorNepDiag::Success) return diag;
  ZkoFile file(std::fopen(_FileName, "wb"));
  if (!file.Get()) return QorNepDiag::NoMesh;
  if (std::fwrite(text.Get(), 1, length, file.Get()) != length) return QorNepDiag::NoMesh;
  return file.Close() ? QorNepDiag::Success : QorNepDiag::NoMesh;
}

QorNepDiag QorNepZKOIO::UnStreamText(const char* iText, std::size_t iLength, QorNepMesh*& oMesh, int* oErrorLine) {
  oMesh = nullptr;
  if (oErrorLine) *oErrorLine = 0;
  if (!iText) return QorNepDiag::NullArgument;
  if (iLength > MaxInputSize) return QorNepDiag::NoMesh;
  // Nothing below throws except on memory exhaustion inside the standard
  // containers; the reader's holders release the partly built mesh.
  try {
    ZkoReader reader(iText, iLength);
    const QorNepDiag diag = reader.Read(oMesh);
    if (oErrorLine && diag != QorNepDiag::Success) *oErrorLine = reader.ErrorLine();
    return diag;
  } catch (...) {
    oMesh = nullptr;
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorNepZKOIO::StreamText(const QorNepMesh* iMesh, char*& oText, std::size_t& oLength) {
  oText = nullptr;
  oLength = 0;
  if (!iMesh) return QorNepDiag::NullInputMesh;
  try {
    std::string text;
    const QorNepDiag diag = WriteMesh(iMesh, text);
    if (diag != QorNepDiag::Success) return diag;
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (!copy) return QorNepDiag::NullObject;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    oText = copy;
    oLength = text.size();
    return QorNepDiag::Success;
  } catch (...) {
    return QorNepDiag::NullObject;
  }
}
