// The scratch arena behind SecretVec inside a ScratchScope: where storage
// comes from, reuse of released pieces, the wiping on release, and what
// happens when the arena is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/memory.h"
#include "platform/scratch_arena.h"

namespace {

using fcmp::ScratchArena;
using fcmp::ScratchScope;
using fcmp::SecretVec;

TEST(ScratchArenaTest, SecretVecUsesTheCurrentArenaOnlyInsideItsScope) {
  ScratchArena arena(4096);
  SecretVec<uint64_t> before(8, 1);
  EXPECT_FALSE(arena.owns(before.data()));
  {
    const ScratchScope scope(arena);
    EXPECT_EQ(ScratchArena::current(), &arena);
    SecretVec<uint64_t> inside(8, 2);
    EXPECT_TRUE(arena.owns(inside.data()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inside.data()) % 16, 0u);
    // A heap list made before the scope is released to the heap.
    before = SecretVec<uint64_t>();
  }
  EXPECT_EQ(ScratchArena::current(), nullptr);
  SecretVec<uint64_t> after(8, 3);
  EXPECT_FALSE(arena.owns(after.data()));
}

TEST(ScratchArenaTest, ReleasedPiecesComeBackWipedForTheSameSize) {
  ScratchArena arena(4096);
  const ScratchScope scope(arena);
  const uint64_t* first;
  {
    SecretVec<uint64_t> secret(16, 0x5a5a5a5a5a5a5a5aull);
    first = secret.data();
  }
  const size_t used = arena.used();
  SecretVec<uint64_t> again;
  again.reserve(16);
  EXPECT_EQ(again.data(), first);
  EXPECT_EQ(arena.used(), used);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(again.data());
  for (size_t i = 0; i < 16 * sizeof(uint64_t); ++i) ASSERT_EQ(bytes[i], 0) << i;
  // Another size takes fresh room.
  SecretVec<uint64_t> other(3, 7);
  EXPECT_NE(other.data(), first);
  EXPECT_GT(arena.used(), used);
}

TEST(ScratchArenaTest, FullArenaSendsRequestsToTheHeapAndCountsThem) {
  ScratchArena arena(64);
  const ScratchScope scope(arena);
  SecretVec<uint64_t> fits(8, 1);
  EXPECT_TRUE(arena.owns(fits.data()));
  SecretVec<uint64_t> spills(8, 2);
  EXPECT_FALSE(arena.owns(spills.data()));
  EXPECT_EQ(arena.overflows(), 1u);
  EXPECT_EQ(spills[7], 2u);
}

TEST(ScratchArenaTest, NestedScopesRestoreTheOuterArena) {
  ScratchArena outer(1024), inner(1024);
  const ScratchScope a(outer);
  {
    const ScratchScope b(inner);
    SecretVec<uint8_t> v(10);
    EXPECT_TRUE(inner.owns(v.data()));
  }
  EXPECT_EQ(ScratchArena::current(), &outer);
}

}  // namespace
