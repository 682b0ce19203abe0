// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The window title, "Kalidor, <major>.<minor>", filled once at start-up; the
// caption of the main dialog and of every message box.
extern char g_szAppTitle[64];

// major in the high byte, minor in the low byte; each keeps only its low byte.
std::uint16_t MakeVersionWord(int nMajor, int nMinor);

// The version word of this build, from the project's version.
std::uint16_t GetProgramVersion();

// The project's version in full, "<major>.<minor>.<patch>": "0.3.0".
std::string FormatProgramVersion();

// "Kalidor, %d.%02d" from a version word: 0x0003 gives "Kalidor, 0.03".
std::string FormatAppTitle(std::uint16_t wVersion);
