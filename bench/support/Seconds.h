// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

// The seconds gone since start, on the steady clock the benchmarks time with.
inline double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
