#pragma once
// Resident and peak memory of this process, from /proc/self/status.
#include <fstream>
#include <string>

namespace novra::bench {

// A "VmRSS:" / "VmHWM:" line of /proc/self/status in KB; -1 when absent.
inline long statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

inline long peakKb() { return statusKb("VmHWM:"); }

// Starts the peak over from the current resident size; false when the
// kernel refuses (the peaks read are then the process-wide peak).
inline bool resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return peakKb() <= statusKb("VmRSS:") + 1024;
}

} // namespace novra::bench
