// operator new and the C allocator replaced for the whole test binary. The
// C functions forward to glibc's own; operator delete and free need no
// replacement, glibc frees what its own functions gave.

#include "counted_allocator.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
// glibc's own entry points, declared by hand. Calling them instead of malloc keeps the
// replacements below from calling themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace counted_allocator {
namespace {

// Both are constant-initialised, so an allocation made by a static constructor before main already
// finds counting off.
bool CountingOn = false;
uint64_t Count = 0;

void Counted() {
  if (CountingOn) ++Count;
}

}  // namespace

// Leaves the count as it stands, so counting can be paused and taken up again; only ResetCount
// clears it.
void StartCounting() { CountingOn = true; }
void StopCounting() { CountingOn = false; }
bool Counting() { return CountingOn; }
uint64_t Allocations() { return Count; }
void ResetCount() { Count = 0; }

}  // namespace counted_allocator

using counted_allocator::Counted;

extern "C" {

void* malloc(std::size_t size) {
  Counted();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  Counted();
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  // One call counts once, whether the block grows in place or moves.
  Counted();
  return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Counted();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  Counted();
  *block = __libc_memalign(alignment, size);
  // Failure is reported through the return value, as POSIX has it.
  return *block ? 0 : ENOMEM;
}

}  // extern "C"

namespace {

// Shared by the throwing forms of new. It goes to glibc directly, so one new counts as one
// allocation and not as a malloc too.
void* NewBlock(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  Counted();
  // Ordinary malloc already aligns to max_align_t, so only stricter alignments need memalign. A
  // size of 0 asks for 1 byte, since new must not return null and malloc(0) may.
  void* block = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size)
                                                      : __libc_malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return NewBlock(size); }
void* operator new[](std::size_t size) { return NewBlock(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return NewBlock(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return NewBlock(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Counts for itself instead of using NewBlock, whose bad_alloc would end the program at this
  // noexcept; a failure returns null.
  Counted();
  return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Counted();
  return __libc_malloc(size ? size : 1);
}
// Every form of delete can end in free, because glibc's free also takes blocks from memalign.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
