#include "ResidentMemory.h"

#include <fstream>
#include <string>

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
