/*
 * Implements a per-thread arena: a thread_local pointer names the current arena, scratch_alloc
 * carves 16-byte-multiple pieces from it or falls back to the heap, and scratch_free_wiped zeroes
 * each piece and threads it onto the owning arena's free list by size.
 */
#include "platform/scratch_arena.h"

#include <cstdint>

#include "platform/memory.h"
#include "platform/os.h"

namespace fcmp {

namespace {

thread_local ScratchArena* current_arena = nullptr;

constexpr size_t kPieceAlignment = 16;

// n rounded up to the piece alignment, at least one free-list record; false
// on overflow.
bool piece_size(size_t n, size_t& out) {
  if (n > SIZE_MAX - (kPieceAlignment - 1)) return false;
  // Rounds up to 16: 20 gives 32, and 0 becomes 16 so a kept piece can hold its FreePiece record.
  out = (n + kPieceAlignment - 1) & ~(kPieceAlignment - 1);
  if (out == 0) out = kPieceAlignment;
  return true;
}

}  // namespace

// Capacity rounds down to a multiple of 16, so 100 gives 96.
ScratchArena::ScratchArena(size_t capacity) : capacity_(capacity & ~(kPieceAlignment - 1)) {
  // The heap aligns to 8 only; one extra piece lets the block start on 16.
  void* raw = heap_alloc_or_die(checked_add(capacity_, kPieceAlignment));
  block_ = static_cast<unsigned char*>(raw);
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(block_) % kPieceAlignment;
  offset_ = misalignment == 0 ? 0 : kPieceAlignment - misalignment;
}

ScratchArena::~ScratchArena() {
  secure_wipe(block_ + offset_, used_);
  os::heap_free(block_);
}

void* ScratchArena::allocate(size_t n) {
  size_t size;
  if (!piece_size(n, size)) return nullptr;
  for (FreePiece** link = &free_; *link != nullptr; link = &(*link)->next) {
    FreePiece* piece = *link;
    if (piece->size == size) {
      *link = piece->next;
      // Clears the next and size fields the piece held while it was kept.
      wipe_value(*piece);
      return piece;
    }
  }
  // used_ never exceeds capacity_, so the subtraction cannot wrap.
  if (size > capacity_ - used_) return nullptr;
  void* p = block_ + offset_ + used_;
  used_ += size;
  return p;
}

void ScratchArena::release(void* p, size_t n) {
  size_t size = 0;
  piece_size(n, size);
  FreePiece* piece = static_cast<FreePiece*>(p);
  piece->next = free_;
  piece->size = size;
  free_ = piece;
}

bool ScratchArena::owns(const void* p) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = reinterpret_cast<uintptr_t>(block_ + offset_);
  // Only the range handed out so far counts as the arena's.
  return address >= start && address - start < used_;
}

ScratchArena* ScratchArena::current() { return current_arena; }

ScratchScope::ScratchScope(ScratchArena& arena) : previous_(current_arena) { current_arena = &arena; }

ScratchScope::~ScratchScope() { current_arena = previous_; }

void* scratch_alloc(size_t n) {
  if (ScratchArena* arena = current_arena) {
    if (void* p = arena->allocate(n)) return p;
    // A request the arena cannot serve is counted and goes to the heap.
    ++arena->overflows_;
  }
  return heap_alloc_or_die(n);
}

void scratch_free_wiped(void* p, size_t n) {
  // Wiped before release writes its record, so a kept piece holds only its link fields.
  secure_wipe(p, n);
  if (ScratchArena* arena = current_arena; arena != nullptr && arena->owns(p)) {
    arena->release(p, n);
  } else {
    os::heap_free(p);
  }
}

}  // namespace fcmp
