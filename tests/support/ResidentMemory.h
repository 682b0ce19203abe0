// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The largest the process's resident memory has been, in bytes (-1 when the
// system does not tell), and a way to start counting afresh from what is
// resident now, the memory freed so far given back to the system first: a
// step that allocates as much again is counted, not served from it.
std::int64_t PeakResidentBytes();
void ResetPeakResident();

// Windows keeps a process's peak working set with no way to start it afresh:
// there a test checks all but the memory it grew by, then skips saying so.
bool CanMeasurePeakGrowth();
inline constexpr const char* kNoPeakGrowth =
    "Windows cannot start a process's peak working set afresh to measure growth";
