// A wiped scratch arena for constructions that make many short-lived secret
// lists.
//
// A divisor construction builds and drops hundreds of temporary arrays. From
// the general heap that churn lets the allocator hand the freed top of the
// heap back to the system after every construction and fault the pages in
// again on the next one. Inside a ScratchScope every SecretVec of the
// calling thread is instead carved from one block reserved up front: freed
// pieces are kept for the next request of the same size, and the whole
// block is zeroed when the arena is released. A request that does not fit
// goes to the heap as usual, so a small arena only costs speed, never
// correctness.
//
// Lists made inside a scope must be released before the scope ends.
#pragma once

#include <cstddef>

namespace fcmp {

class ScratchArena {
 public:
  explicit ScratchArena(size_t capacity);
  ~ScratchArena();
  ScratchArena(const ScratchArena&) = delete;
  ScratchArena& operator=(const ScratchArena&) = delete;

  // n bytes, 16-byte aligned, from a kept piece of the same size, else from
  // the unused rest of the block; null when neither has room.
  void* allocate(size_t n);

  // Takes back a piece that allocate returned, already wiped by its owner.
  void release(void* p, size_t n);

  bool owns(const void* p) const;

  // Bytes of the block handed out so far (pieces kept for reuse included):
  // the high-water mark of the arena's use.
  size_t used() const { return used_; }
  // Requests that found no room and went to the heap.
  size_t overflows() const { return overflows_; }

  // The arena of the innermost ScratchScope of the calling thread, if any.
  static ScratchArena* current();

 private:
  friend class ScratchScope;
  friend void* scratch_alloc(size_t n);

  struct FreePiece {
    FreePiece* next;
    size_t size;
  };

  unsigned char* block_;
  size_t offset_;
  size_t capacity_;
  size_t used_ = 0;
  size_t overflows_ = 0;
  FreePiece* free_ = nullptr;
};

// Makes an arena the calling thread's current one for its lifetime.
class ScratchScope {
 public:
  explicit ScratchScope(ScratchArena& arena);
  ~ScratchScope();
  ScratchScope(const ScratchScope&) = delete;
  ScratchScope& operator=(const ScratchScope&) = delete;

 private:
  ScratchArena* previous_;
};

// n bytes from the current arena when there is one and it has room, else
// from the heap (failure fatal).
void* scratch_alloc(size_t n);

// Wipes n bytes at p and gives them back to the current arena when it owns
// them, else to the heap.
void scratch_free_wiped(void* p, size_t n);

}  // namespace fcmp
