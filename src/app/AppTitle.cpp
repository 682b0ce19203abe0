// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"

#include "app/Version.h"

#include <cstdio>

// Packs major and minor into one word for the title; the full version string adds the patch
// number.
char g_szAppTitle[64];

std::uint16_t MakeVersionWord(int nMajor, int nMinor)
{
    return std::uint16_t(((nMajor & 0xFF) << 8) | (nMinor & 0xFF));
}

std::uint16_t GetProgramVersion()
{
    return MakeVersionWord(KALIDOR_VERSION_MAJOR, KALIDOR_VERSION_MINOR);
}

std::string FormatProgramVersion()
{
    return std::to_string(KALIDOR_VERSION_MAJOR) + '.' + std::to_string(KALIDOR_VERSION_MINOR) +
           '.' + std::to_string(KALIDOR_VERSION_PATCH);
}

std::string FormatAppTitle(std::uint16_t wVersion)
{
    char szTitle[sizeof g_szAppTitle];
    // Version word 0x010C gives "Kalidor, 1.12"; snprintf cuts a longer text to the buffer and
    // still ends it with a null.
    std::snprintf(szTitle, sizeof szTitle, "Kalidor, %d.%02d", wVersion >> 8, wVersion & 0xFF);
    return szTitle;
}
