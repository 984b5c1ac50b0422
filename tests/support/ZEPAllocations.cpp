/*
 * Replaces the global new and delete so that each allocation bumps a per-thread counter that
 * ZEPAllocationCount returns; deletes are not counted.
 */
#include "ZEPAllocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t tAllocations = 0;
void* Allocate(std::size_t iSize) {
  ++tAllocations;
  // Zero-size requests ask for one byte, so a null result always means failure and throws.
  if (void* p = std::malloc(iSize ? iSize : 1)) return p;
  throw std::bad_alloc();
}
} // namespace

std::size_t ZEPAllocationCount() { return tAllocations; }

void* operator new(std::size_t iSize) { return Allocate(iSize); }
void* operator new[](std::size_t iSize) { return Allocate(iSize); }
void operator delete(void* iPointer) noexcept { std::free(iPointer); }
void operator delete[](void* iPointer) noexcept { std::free(iPointer); }
void operator delete(void* iPointer, std::size_t) noexcept { std::free(iPointer); }
void operator delete[](void* iPointer, std::size_t) noexcept { std::free(iPointer); }
