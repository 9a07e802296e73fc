// The example host's display store and the check of the OBJ file it writes.
#include "ObjMeshStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& iA, const Vec& iB) { return {iA[0] - iB[0], iA[1] - iB[1], iA[2] - iB[2]}; }
Vec Cross(const Vec& iA, const Vec& iB) {
  return {iA[1] * iB[2] - iA[2] * iB[1], iA[2] * iB[0] - iA[0] * iB[2], iA[0] * iB[1] - iA[1] * iB[0]};
}
double Dot(const Vec& iA, const Vec& iB) { return iA[0] * iB[0] + iA[1] * iB[1] + iA[2] * iB[2]; }

// Twice the area vector of the triangle: its right-hand normal.
Vec TriangleNormal(const Vec& iA, const Vec& iB, const Vec& iC) { return Cross(Sub(iB, iA), Sub(iC, iA)); }

// An undirected edge between two vertex numbers.
std::uint64_t EdgeKey(int iA, int iB) {
  const std::uint32_t low = static_cast<std::uint32_t>(std::min(iA, iB));
  const std::uint32_t high = static_cast<std::uint32_t>(std::max(iA, iB));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Every edge used by exactly two triangles, once in each direction: a closed
// surface, consistently oriented.
bool IsClosedAndOriented(const std::vector<std::array<int, 3>>& iTriangles) {
  // Per undirected edge: the number of uses and the sum of the directions
  // (+1 from low to high, -1 back).
  std::unordered_map<std::uint64_t, std::pair<int, int>> uses;
  uses.reserve(iTriangles.size() * 2);
  for (const std::array<int, 3>& t : iTriangles)
    for (int k = 0; k < 3; ++k) {
      const int a = t[k], b = t[(k + 1) % 3];
      std::pair<int, int>& use = uses[EdgeKey(a, b)];
      ++use.first;
      use.second += a < b ? 1 : -1;
    }
  if (uses.empty()) return false;
  for (const auto& entry : uses)
    if (entry.second.first != 2 || entry.second.second != 0) return false;
  return true;
}

// Six times the signed volume enclosed by the triangles (positive when they
// face outwards).
double SixTimesVolume(const std::vector<Vec>& iPoints, const std::vector<std::array<int, 3>>& iTriangles) {
  double volume = 0.0;
  for (const std::array<int, 3>& t : iTriangles)
    volume += Dot(iPoints[static_cast<std::size_t>(t[0])],
                  Cross(iPoints[static_cast<std::size_t>(t[1])], iPoints[static_cast<std::size_t>(t[2])]));
  return volume;
}

// Connected components of the triangles through shared vertices.
int CountPieces(int iNbVertices, const std::vector<std::array<int, 3>>& iTriangles) {
  std::vector<int> parent(static_cast<std::size_t>(iNbVertices));
  for (int i = 0; i < iNbVertices; ++i) parent[static_cast<std::size_t>(i)] = i;
  auto find = [&](int iVertex) {
    while (parent[static_cast<std::size_t>(iVertex)] != iVertex) {
      int& up = parent[static_cast<std::size_t>(iVertex)];
      up = parent[static_cast<std::size_t>(up)];
      iVertex = up;
    }
    return iVertex;
  };
  std::vector<char> used(static_cast<std::size_t>(iNbVertices), 0);
  for (const std::array<int, 3>& t : iTriangles)
    for (int k = 0; k < 3; ++k) {
      used[static_cast<std::size_t>(t[k])] = 1;
      const int a = find(t[k]), b = find(t[(k + 1) % 3]);
      if (a != b) parent[static_cast<std::size_t>(a)] = b;
    }
  int pieces = 0;
  for (int i = 0; i < iNbVertices; ++i)
    if (used[static_cast<std::size_t>(i)] && find(i) == i) ++pieces;
  return pieces;
}

// Points within a distance of each other take one number. Points are
// hashed into cells of that size, so each is compared only with the points
// of the 27 cells around it.
class PointWelder {
public:
  explicit PointWelder(double iTolerance) : _Tolerance(iTolerance) {}

  int Weld(const Vec& iPoint) {
    const long long cx = Cell(iPoint[0]), cy = Cell(iPoint[1]), cz = Cell(iPoint[2]);
    const double tolerance2 = _Tolerance * _Tolerance;
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto found = _Cells.find(Key(cx + dx, cy + dy, cz + dz));
          if (found == _Cells.end()) continue;
          for (int index : found->second) {
            const Vec d = Sub(_Points[static_cast<std::size_t>(index)], iPoint);
            if (Dot(d, d) <= tolerance2) return index;
          }
        }
    const int index = static_cast<int>(_Points.size());
    _Points.push_back(iPoint);
    _Cells[Key(cx, cy, cz)].push_back(index);
    return index;
  }

  const std::vector<Vec>& Points() const { return _Points; }

private:
  long long Cell(double iCoordinate) const { return static_cast<long long>(std::floor(iCoordinate / _Tolerance)); }
  static std::uint64_t Key(long long iX, long long iY, long long iZ) {
    // Cells of a bounded mesh: 21 bits per axis are plenty for a hash key.
    const std::uint64_t mask = (1u << 21) - 1;
    return ((static_cast<std::uint64_t>(iX) & mask) << 42) | ((static_cast<std::uint64_t>(iY) & mask) << 21) |
           (static_cast<std::uint64_t>(iZ) & mask);
  }

  double _Tolerance;
  std::vector<Vec> _Points;
  std::unordered_map<std::uint64_t, std::vector<int>> _Cells;
};

}  // namespace

int ObjMeshStore::StoreFace(int, unsigned char, float* iPoints, int iNbPoints, float* iNormals, int iNbNormals,
                            int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                            int* iFans, int iNbFans, int* iFanLengths, int) {
  // The store runs inside the creator's Run: nothing may be thrown back
  // through it.
  try {
    const bool countsAgree = iPoints && iNormals && iNbPoints > 0 && iNbPoints % 3 == 0 && iNbNormals == iNbPoints &&
                             iNbTriangles >= 0 && iNbStrips >= 0 && iNbFans >= 0 && (iNbTriangles == 0 || iTriangles) &&
                             (iNbStrips == 0 || (iStrips && iStripLengths)) && (iNbFans == 0 || (iFans && iFanLengths));
    if (!countsAgree) {
      ++_NbRefused;
      return 1;
    }
    const int base = static_cast<int>(_Points.size() / 3);
    std::vector<std::array<int, 3>> triangles;
    bool valid = true;
    // Indices are float offsets: three times the point's position.
    auto add = [&](int iA, int iB, int iC) {
      for (int offset : {iA, iB, iC})
        if (offset < 0 || offset >= iNbPoints || offset % 3 != 0) valid = false;
      if (valid) triangles.push_back({base + iA / 3, base + iB / 3, base + iC / 3});
    };
    for (int t = 0; t < iNbTriangles && valid; ++t) add(iTriangles[3 * t], iTriangles[3 * t + 1], iTriangles[3 * t + 2]);
    // Strip triangle k is (s_k, s_k+1, s_k+2), every second one with its
    // first two corners exchanged so that all turn the same way.
    const int* strip = iStrips;
    for (int s = 0; s < iNbStrips && valid; ++s) {
      const int length = iStripLengths[s];
      if (length < 0) {
        valid = false;
        break;
      }
      for (int k = 0; k + 2 < length && valid; ++k) {
        if (k % 2 == 0)
          add(strip[k], strip[k + 1], strip[k + 2]);
        else
          add(strip[k + 1], strip[k], strip[k + 2]);
      }
      strip += length;
    }
    // Fan triangle k is (centre, r_k, r_k+1).
    const int* fan = iFans;
    for (int f = 0; f < iNbFans && valid; ++f) {
      const int length = iFanLengths[f];
      if (length < 0) {
        valid = false;
        break;
      }
      for (int k = 1; k + 1 < length && valid; ++k) add(fan[0], fan[k], fan[k + 1]);
      fan += length;
    }
    if (!valid) {
      ++_NbRefused;
      return 1;
    }
    _Points.insert(_Points.end(), iPoints, iPoints + iNbPoints);
    _Normals.insert(_Normals.end(), iNormals, iNormals + iNbNormals);
    _Triangles.insert(_Triangles.end(), triangles.begin(), triangles.end());
    ++_NbFaces;
    return 0;
  } catch (...) {
    ++_NbRefused;
    return 1;
  }
}

int ObjMeshStore::StoreEdge(int, unsigned char, int, int, int, int*, short) {
  ++_NbEdges;
  return 0;
}

bool ObjMeshStore::WriteObj(const std::string& iPath) {
  const std::size_t nbRaw = _Points.size() / 3;
  auto raw = [&](const std::vector<float>& iArray, std::size_t iPoint) {
    return Vec{iArray[3 * iPoint], iArray[3 * iPoint + 1], iArray[3 * iPoint + 2]};
  };

  // Weld within a millionth of the mesh's size: the faces read the points
  // they share from the same kernel cells, so their copies agree to the
  // last bits or nearly.
  Vec low{0, 0, 0}, high{0, 0, 0};
  for (std::size_t i = 0; i < nbRaw; ++i) {
    const Vec p = raw(_Points, i);
    for (int c = 0; c < 3; ++c) {
      low[c] = i == 0 ? p[c] : std::min(low[c], p[c]);
      high[c] = i == 0 ? p[c] : std::max(high[c], p[c]);
    }
  }
  const Vec extent = Sub(high, low);
  const double size = std::sqrt(Dot(extent, extent));
  PointWelder welder(size > 0.0 ? 1e-6 * size : 1e-12);
  std::vector<int> welded(nbRaw);
  for (std::size_t i = 0; i < nbRaw; ++i) welded[i] = welder.Weld(raw(_Points, i));
  const std::vector<Vec>& points = welder.Points();

  // Triangles on welded vertices, each turned to agree with the normals the
  // creator gave at its corners; the normals of all copies of a vertex add
  // up to its normal.
  std::vector<std::array<int, 3>> triangles;
  triangles.reserve(_Triangles.size());
  std::vector<Vec> normals(points.size(), Vec{0, 0, 0});
  for (std::size_t i = 0; i < nbRaw; ++i) {
    const Vec n = raw(_Normals, i);
    Vec& sum = normals[static_cast<std::size_t>(welded[i])];
    for (int c = 0; c < 3; ++c) sum[c] += n[c];
  }
  _NbTurned = 0;
  for (const std::array<int, 3>& t : _Triangles) {
    std::array<int, 3> w = {welded[static_cast<std::size_t>(t[0])], welded[static_cast<std::size_t>(t[1])],
                            welded[static_cast<std::size_t>(t[2])]};
    // A triangle whose corners welded together covers nothing.
    if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) continue;
    const Vec side = TriangleNormal(points[static_cast<std::size_t>(w[0])], points[static_cast<std::size_t>(w[1])],
                                    points[static_cast<std::size_t>(w[2])]);
    Vec given{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const Vec n = raw(_Normals, static_cast<std::size_t>(t[k]));
      for (int c = 0; c < 3; ++c) given[c] += n[c];
    }
    if (Dot(side, given) < 0.0) {
      std::swap(w[1], w[2]);
      ++_NbTurned;
    }
    triangles.push_back(w);
  }

  // A closed surface faces outwards: when its volume comes out negative the
  // creator's normals point inside, and triangles and normals turn round.
  _Closed = IsClosedAndOriented(triangles);
  _TurnedOutwards = _Closed && SixTimesVolume(points, triangles) < 0.0;
  if (_TurnedOutwards) {
    for (std::array<int, 3>& t : triangles) std::swap(t[1], t[2]);
    for (Vec& n : normals)
      for (double& c : n) c = -c;
  }

  // Copies whose normals cancel out fall back on the directions of the
  // triangles around the vertex.
  std::vector<Vec> areaNormals(points.size(), Vec{0, 0, 0});
  for (const std::array<int, 3>& t : triangles) {
    const Vec side = TriangleNormal(points[static_cast<std::size_t>(t[0])], points[static_cast<std::size_t>(t[1])],
                                    points[static_cast<std::size_t>(t[2])]);
    for (int corner : t)
      for (int c = 0; c < 3; ++c) areaNormals[static_cast<std::size_t>(corner)][c] += side[c];
  }

  std::FILE* file = std::fopen(iPath.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "# tessellated surface: %d faces, %d triangles\n", _NbFaces, static_cast<int>(triangles.size()));
  for (const Vec& p : points) std::fprintf(file, "v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
  for (std::size_t i = 0; i < normals.size(); ++i) {
    Vec n = normals[i];
    double length = std::sqrt(Dot(n, n));
    if (length == 0.0) {
      n = areaNormals[i];
      length = std::sqrt(Dot(n, n));
    }
    if (length == 0.0) {
      n = {0.0, 0.0, 1.0};
      length = 1.0;
    }
    std::fprintf(file, "vn %.9g %.9g %.9g\n", n[0] / length, n[1] / length, n[2] / length);
  }
  for (const std::array<int, 3>& t : triangles)
    std::fprintf(file, "f %d//%d %d//%d %d//%d\n", t[0] + 1, t[0] + 1, t[1] + 1, t[1] + 1, t[2] + 1, t[2] + 1);
  _NbWrittenVertices = static_cast<int>(points.size());
  _NbWrittenTriangles = static_cast<int>(triangles.size());
  return std::fclose(file) == 0;
}

ObjCheck CheckObjFile(const std::string& iPath) {
  ObjCheck check;
  std::ifstream file(iPath);
  if (!file) {
    check._Problem = "cannot be read";
    return check;
  }
  std::vector<Vec> points, normals;
  std::vector<std::array<int, 3>> triangles;
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& iWhat) {
    check._Problem = "line " + std::to_string(lineNumber) + ": " + iWhat;
    return check;
  };
  while (std::getline(file, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v" || kind == "vn") {
      Vec value;
      if (!(words >> value[0] >> value[1] >> value[2])) return fail("three numbers expected");
      (kind == "v" ? points : normals).push_back(value);
    } else if (kind == "f") {
      std::array<int, 3> t;
      for (int k = 0; k < 3; ++k) {
        std::string corner;
        if (!(words >> corner)) return fail("three corners expected");
        const std::size_t slashes = corner.find("//");
        if (slashes == std::string::npos) return fail("corner not of the form a//a");
        const int vertex = std::atoi(corner.substr(0, slashes).c_str());
        const int normal = std::atoi(corner.substr(slashes + 2).c_str());
        if (vertex != normal) return fail("vertex and normal numbers differ");
        t[static_cast<std::size_t>(k)] = vertex - 1;
      }
      std::string extra;
      if (words >> extra) return fail("more than three corners");
      triangles.push_back(t);
    } else {
      return fail("unknown line");
    }
    std::string extra;
    if (kind != "f" && (words >> extra)) return fail("trailing text");
  }
  auto refuse = [&](const char* iWhat) {
    check._Problem = iWhat;
    return check;
  };
  if (points.size() != normals.size()) return refuse("as many normals as vertices expected");
  for (const Vec& n : normals)
    if (std::fabs(std::sqrt(Dot(n, n)) - 1.0) > 1e-5) return refuse("a normal is not of unit length");
  for (const std::array<int, 3>& t : triangles) {
    for (int corner : t)
      if (corner < 0 || corner >= static_cast<int>(points.size())) return refuse("a corner outside the vertices");
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) return refuse("a triangle repeats a corner");
  }
  check._WellFormed = true;
  check._NbVertices = static_cast<int>(points.size());
  check._NbTriangles = static_cast<int>(triangles.size());
  check._Closed = IsClosedAndOriented(triangles);
  check._NbPieces = CountPieces(check._NbVertices, triangles);
  std::unordered_map<std::uint64_t, int> edges;
  edges.reserve(triangles.size() * 2);
  for (const std::array<int, 3>& t : triangles)
    for (int k = 0; k < 3; ++k) ++edges[EdgeKey(t[k], t[(k + 1) % 3])];
  check._EulerCharacteristic = check._NbVertices - static_cast<int>(edges.size()) + check._NbTriangles;
  check._Volume = SixTimesVolume(points, triangles) / 6.0;
  for (const std::array<int, 3>& t : triangles) {
    const Vec side = TriangleNormal(points[static_cast<std::size_t>(t[0])], points[static_cast<std::size_t>(t[1])],
                                    points[static_cast<std::size_t>(t[2])]);
    Vec given{0, 0, 0};
    for (int corner : t)
      for (int c = 0; c < 3; ++c) given[c] += normals[static_cast<std::size_t>(corner)][c];
    if (Dot(side, given) <= 0.0) ++check._NbAgainstNormals;
  }
  return check;
}
