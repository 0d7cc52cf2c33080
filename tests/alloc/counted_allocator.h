#pragma once

// The test binary's allocator, counted: operator new and malloc in all their
// forms go through one counter while counting is on.

#include <cstdint>

namespace counted_allocator {

void StartCounting();
void StopCounting();
bool Counting();
// Allocations since the counter was last reset.
uint64_t Allocations();
void ResetCount();

}  // namespace counted_allocator
