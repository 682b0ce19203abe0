// SPDX-License-Identifier: MIT
#pragma once

// What every run prepares before its first photo, with or without a window:
// the folder KD.BIN is read from and the title with the version.
void InitProgramTexts();
