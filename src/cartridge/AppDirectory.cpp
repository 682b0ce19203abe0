// SPDX-License-Identifier: MIT
#include "cartridge/AppDirectory.h"

char g_szAppDir[1024];
