#pragma once

#include <cstdint>

// The largest the process's resident memory has been, in bytes (-1 when the
// system does not tell), and a way to start counting afresh from what is
// resident now.
std::int64_t PeakResidentBytes();
void ResetPeakResident();
