// Loading and unloading the library: its attribute identifiers are built at
// load and released at unload, and items made by a loaded copy are found
// under identifiers built elsewhere from the same name.
//
// The test executable links the library, so dlopen of that file would only
// bump its count. The suite therefore loads independent copies of the
// library from copied files (RTLD_LOCAL), each with its own file-static
// identifiers, and unloads them again; leaked identifiers or a release at
// unload that touches freed memory show under the sanitizers.
#include "QorTavFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using QuadFactory = QorTavQuadFaceJournalItem* (*)(QorTavQuadFaceJournalItem*);
using DuplicateFunction = QorTavFaceJournalItem* (*)(QorTavFaceJournalItem*);

// The exported names, as the linker sees them.
const char kQuadFactoryName[] = "_Z31QorTavCreateQuadFaceJournalItemP25QorTavQuadFaceJournalItem";
const char kDuplicateName[] = "_ZN21QorTavFaceJournalItem9DuplicateEPS_";

// The file of the library this executable was linked with.
std::string LinkedLibraryFile() {
  Dl_info info = {};
  if (!dladdr(reinterpret_cast<void*>(&QorTavCreateQuadFaceJournalItem), &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

std::string ObjectFileOf(void* iAddress) {
  Dl_info info = {};
  if (!dladdr(iAddress, &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

// A copy of the library file under a name of its own; removed with the
// object.
class LibraryCopy {
public:
  explicit LibraryCopy(const std::string& iTag) {
    const std::string source = LinkedLibraryFile();
    _Path = testing::TempDir() + "libQorTavOperators_" + iTag + "_" + std::to_string(getpid()) + ".so";
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(_Path, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    _Ok = in.good() && out.good() && !source.empty();
  }
  ~LibraryCopy() { std::remove(_Path.c_str()); }
  LibraryCopy(const LibraryCopy&) = delete;
  LibraryCopy& operator=(const LibraryCopy&) = delete;

  bool Ok() const { return _Ok; }
  const std::string& Path() const { return _Path; }

private:
  std::string _Path;
  bool _Ok = false;
};

struct IdReleaser {
  void operator()(QorNepAttributesId* iId) const {
    if (iId) iId->Release();
  }
};
using IdPtr = std::unique_ptr<QorNepAttributesId, IdReleaser>;

bool IsLoaded(const std::string& iPath) {
  void* handle = dlopen(iPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

}  // namespace

TEST(LibraryLoad, LinkedLibraryIsFound) {
  const std::string file = LinkedLibraryFile();
  EXPECT_NE(std::string::npos, file.find("libQorTavOperators")) << file;
}

TEST(LibraryLoad, CopyIsUsedAndUnloadedRepeatedly) {
  LibraryCopy copy("repeat");
  ASSERT_TRUE(copy.Ok()) << copy.Path();

  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    void* handle = dlopen(copy.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle) << dlerror();
    auto factory = reinterpret_cast<QuadFactory>(dlsym(handle, kQuadFactoryName));
    auto duplicate = reinterpret_cast<DuplicateFunction>(dlsym(handle, kDuplicateName));
    ASSERT_NE(nullptr, factory) << dlerror();
    ASSERT_NE(nullptr, duplicate) << dlerror();
    // The functions are the copy's own, not those of the linked library.
    EXPECT_EQ(copy.Path(), ObjectFileOf(reinterpret_cast<void*>(factory)));

    {
      qortest::MeshPtr mesh = qortest::MakeCube();
      QorNepFace* first = (*mesh->GetFaces())[1];
      QorNepFace* second = (*mesh->GetFaces())[2];

      // Built at load by the copy, the item hangs under the copy's own
      // identifier; the test finds it under one built here from the name.
      QorTavQuadFaceJournalItem* item = factory(nullptr);
      ASSERT_NE(nullptr, item);
      item->AddAncestorEdge(7, 9);
      ASSERT_EQ(QorNepDiag::Success, first->AddAttribute(item));
      IdPtr id(new QorNepAttributesId("QorTavFaceJournalItem"));
      EXPECT_EQ(item, first->GetAttribute(id.get(), nullptr));

      QorTavFaceJournalItem* twin = duplicate(item);
      ASSERT_NE(nullptr, twin);
      ASSERT_EQ(QorNepDiag::Success, second->AddAttribute(twin));
      QorTavFaceJournalItem* found = static_cast<QorTavFaceJournalItem*>(second->GetAttribute(id.get(), nullptr));
      ASSERT_EQ(twin, found);
      ASSERT_NE(nullptr, found->CastToQuadFaceJournalItem());
      EXPECT_TRUE(found->CastToQuadFaceJournalItem()->HasAncestorEdge());
      // The mesh and its items go before the code that made them.
    }

    EXPECT_EQ(0, dlclose(handle)) << dlerror();
    EXPECT_FALSE(IsLoaded(copy.Path())) << "the copy stayed loaded, its identifiers were not released";
  }
}

TEST(LibraryLoad, UnloadingOneCopyLeavesTheOthersItemsFindable) {
  LibraryCopy copyA("a");
  LibraryCopy copyB("b");
  ASSERT_TRUE(copyA.Ok() && copyB.Ok());

  qortest::MeshPtr mesh = qortest::MakeCube();
  QorNepFace* linkedFace = (*mesh->GetFaces())[1];
  QorNepFace* faceB = (*mesh->GetFaces())[2];
  IdPtr id(new QorNepAttributesId("QorTavFaceJournalItem"));

  // An item of the linked library outlives every copy.
  QorTavQuadFaceJournalItem* linkedItem = QorTavCreateQuadFaceJournalItem(nullptr);
  ASSERT_NE(nullptr, linkedItem);
  ASSERT_EQ(QorNepDiag::Success, linkedFace->AddAttribute(linkedItem));

  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    void* handleA = dlopen(copyA.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    void* handleB = dlopen(copyB.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handleA && handleB) << dlerror();
    ASSERT_NE(handleA, handleB);
    auto factoryB = reinterpret_cast<QuadFactory>(dlsym(handleB, kQuadFactoryName));
    ASSERT_NE(nullptr, factoryB);

    QorTavQuadFaceJournalItem* itemB = factoryB(nullptr);
    ASSERT_NE(nullptr, itemB);
    ASSERT_EQ(QorNepDiag::Success, faceB->AddAttribute(itemB));

    // Copy A goes first, then copy B once its item is gone; the order of
    // the two unloads alternates.
    if (round % 2 == 0) {
      EXPECT_EQ(0, dlclose(handleA));
      EXPECT_EQ(itemB, faceB->GetAttribute(id.get(), nullptr));
      EXPECT_EQ(QorNepDiag::Success, faceB->ReleaseAttr(itemB));
      EXPECT_EQ(0, dlclose(handleB));
    } else {
      EXPECT_EQ(itemB, faceB->GetAttribute(id.get(), nullptr));
      EXPECT_EQ(QorNepDiag::Success, faceB->ReleaseAttr(itemB));
      EXPECT_EQ(0, dlclose(handleB));
      EXPECT_EQ(0, dlclose(handleA));
    }
    EXPECT_FALSE(IsLoaded(copyA.Path()));
    EXPECT_FALSE(IsLoaded(copyB.Path()));

    // Identifiers made and released by the copies change nothing for the
    // names: the linked library's item is found as before, under an old
    // identifier and under a new one.
    EXPECT_EQ(linkedItem, linkedFace->GetAttribute(id.get(), nullptr));
    IdPtr fresh(new QorNepAttributesId("QorTavFaceJournalItem"));
    EXPECT_EQ(linkedItem, linkedFace->GetAttribute(fresh.get(), nullptr));
    EXPECT_EQ(nullptr, faceB->GetAttribute(fresh.get(), nullptr));
  }
}
