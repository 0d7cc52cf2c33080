/*
 * Tells time for measuring intervals, unmoved when the wall clock is set.
 */
#pragma once

#include <cstdint>
#include <ctime>

namespace frontend {

inline uint64_t MonotonicMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

// Rounded down: 1999 microseconds give 1.
inline uint64_t MonotonicMilliseconds() { return MonotonicMicroseconds() / 1000; }

}  // namespace frontend
