#pragma once

// The program's directory with its closing separator, filled once at start-up.
// The cartridge writer reads the viewer "KD.BIN" from it.
extern char g_szAppDir[1024];
