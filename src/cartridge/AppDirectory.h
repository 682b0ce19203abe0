// SPDX-License-Identifier: MIT
#pragma once

// The program's directory with its closing separator, filled once at start-up.
// The cartridge writer reads the viewer kViewerFileName from it.
extern char g_szAppDir[1024];

inline constexpr const char* kViewerFileName = "KD.BIN";
