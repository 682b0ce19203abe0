// SPDX-License-Identifier: MIT
#include "ResidentMemory.h"

#include <fstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

std::int64_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

void ResetPeakResident()
{
#ifdef __GLIBC__
    // What the allocator keeps of blocks freed so far (a warm-up's) would
    // serve the next ones unseen, already resident.
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool CanMeasurePeakGrowth()
{
#ifdef _WIN32
    return false;
#else
    return PeakResidentBytes() >= 0;
#endif
}
