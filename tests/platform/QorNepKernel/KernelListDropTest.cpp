// Lists whose null entries are dropped lazily: whatever the list does in its
// storage, a caller sees the count, the order and the 1-based positions of a
// list from which the nulls were removed on the spot; and a mesh's update
// after a few removals moves nothing of a long list.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepList.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using qortest::Faces;
using qortest::MakeGrid;
using qortest::MeshPtr;

namespace {

struct Item {
  int _Value;
};
using List = QorNepPtrList<Item>;

// The list as a caller sees it, read by position.
std::vector<Item*> Read(const List& iList) {
  std::vector<Item*> seen;
  for (int i = 1; i <= iList.Size(); ++i) seen.push_back(iList[i]);
  return seen;
}
std::vector<Item*> ReadBackwards(const List& iList) {
  std::vector<Item*> seen(static_cast<std::size_t>(iList.Size()));
  for (int i = iList.Size(); i >= 1; --i) seen[static_cast<std::size_t>(i - 1)] = iList[i];
  return seen;
}

}  // namespace

// A random mix of every operation against a plain vector: null entries
// noted by the owner or written by a caller, drops, reads in order, out of
// order and backwards, insertions, removals by position, copies and raw
// access. After every step the list reads as the model.
TEST(KernelListDrop, ReadsAsIfNullsWereRemovedOnTheSpot) {
  std::vector<Item> pool(4000);
  for (std::size_t i = 0; i < pool.size(); ++i) pool[i]._Value = static_cast<int>(i);
  std::size_t next = 0;
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    List list;
    std::vector<Item*> model;
    for (int step = 0; step < 400; ++step) {
      const int what = static_cast<int>(random() % 100);
      const int size = static_cast<int>(model.size());
      if (what < 35 || size == 0) {
        Item* item = &pool[next++ % pool.size()];
        EXPECT_EQ(size + 1, list.Append(item));
        model.push_back(item);
      } else if (what < 60) {
        // The owner removes the entry at a position: it notes the slot.
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(size));
        list.ClearSlot(list.SlotOfPosition(position));
        model[static_cast<std::size_t>(position - 1)] = nullptr;
      } else if (what < 63) {
        // A caller writes a null where the owner does not see it.
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(size));
        list[position] = nullptr;
        model[static_cast<std::size_t>(position - 1)] = nullptr;
      } else if (what < 80) {
        const int live = static_cast<int>(std::count_if(model.begin(), model.end(), [](Item* i) { return i; }));
        list.DropNoted(live);
        model.erase(std::remove(model.begin(), model.end(), nullptr), model.end());
      } else if (what < 85) {
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(size + 1));
        Item* item = &pool[next++ % pool.size()];
        list.InsertAt(position, item);
        model.insert(model.begin() + std::min(position - 1, size), item);
      } else if (what < 88) {
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(size));
        EXPECT_EQ(1, list.RemovePosition(position));
        model.erase(model.begin() + (position - 1));
      } else if (what < 90) {
        list.RemoveNulls();
        model.erase(std::remove(model.begin(), model.end(), nullptr), model.end());
      } else if (what < 93) {
        const List copy(list);
        EXPECT_EQ(model, Read(copy));
      } else if (what < 96) {
        Item* const* data = list.GetData();
        EXPECT_EQ(model, std::vector<Item*>(data, data + list.Size()));
      } else {
        // Reads out of order, each checked on its own.
        for (int k = 0; k < 5; ++k) {
          const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(size));
          EXPECT_EQ(model[static_cast<std::size_t>(position - 1)], list[position]);
          if (Item* item = model[static_cast<std::size_t>(position - 1)]) {
            const int first = static_cast<int>(std::find(model.begin(), model.end(), item) - model.begin()) + 1;
            EXPECT_EQ(first, list.Locate(item));
          }
        }
      }
      ASSERT_EQ(static_cast<int>(model.size()), list.Size());
      ASSERT_EQ(model, Read(list));
      ASSERT_EQ(model, ReadBackwards(list));
      EXPECT_EQ(nullptr, list[0]);
      EXPECT_EQ(nullptr, list[list.Size() + 1]);
    }
  }
}

// Faces removed one at a time from a grid of 900, each removal followed by
// the update: the lists read like compacted ones (creation order, no null,
// positions that GetPosition and removal by position agree on), while the
// update moves none of the entries of the face list until the dropped ones
// outnumber the others.
TEST(KernelListDrop, MeshUpdateDropsWithoutMovingTheList) {
  MeshPtr grid = MakeGrid(30, 30);
  QorNepMesh* mesh = grid.get();
  std::vector<QorNepFace*> model = Faces(mesh);
  const int slots = mesh->GetFaces()->SlotCount();
  std::mt19937 random(5);
  int removed = 0;
  while (model.size() > 1) {
    const std::size_t pick = random() % model.size();
    if (removed % 2 == 0) {
      QorNepFace* face = model[pick];
      ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(face));
    } else {
      ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(static_cast<int>(pick) + 1));
    }
    // Until the update the removed face leaves a null at its position.
    EXPECT_EQ(nullptr, (*mesh->GetFaces())[static_cast<int>(pick) + 1]);
    EXPECT_EQ(static_cast<int>(model.size()), mesh->GetFaces()->Size());
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
    ++removed;
    ASSERT_EQ(QorNepDiag::Success, mesh->Update());

    const QorListPtrQorNepFace& faces = *mesh->GetFaces();
    ASSERT_EQ(static_cast<int>(model.size()), faces.Size());
    ASSERT_EQ(static_cast<int>(model.size()), mesh->GetNbFaces());
    if (removed < 450) {
      EXPECT_EQ(slots, faces.SlotCount()) << "the update moved the list";
    }
    if (removed % 37 == 0 || model.size() < 5) {
      for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(model[i], faces[static_cast<int>(i) + 1]);
        EXPECT_EQ(static_cast<int>(i) + 1, mesh->GetPosition(model[i]));
      }
      // Faces removed at random leave the rest in pieces: only the
      // incidences are checked.
      EXPECT_NE(QorNepDiag::Failed, mesh->Verification());
    }
  }
  EXPECT_EQ("", qortest::CheckMesh(mesh));
}
