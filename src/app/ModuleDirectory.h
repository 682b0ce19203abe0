// SPDX-License-Identifier: MIT
#pragma once

#include "model/PathSplit.h"

#include <string>
#include <string_view>

// The directory of a module's file, with its closing separator kept: the text
// up to and including the last backslash or colon (Windows style; the first
// character is never taken for one) or the last slash (POSIX style). A name
// without any separator gives the empty text.
std::string GetModuleDirectory(std::string_view moduleFile, PathStyle style = kNativePathStyle);

// "c:\tools\" becomes "C:\tools\"; any other form, a network path included,
// stays as it is. Only the Windows style has drive letters.
void UpperCaseDriveLetter(std::string& strDirectory, PathStyle style = kNativePathStyle);

// The folder the program reads KD.BIN from: the executable's own folder when
// KD.BIN lies there (the build tree, a Windows install), else the installed
// data folder when it holds KD.BIN, else the executable's folder anyway.
std::string ChooseAppDirectory(const std::string& strExeDirectory,
                               const std::string& strDataDirectory);
