// SPDX-License-Identifier: MIT
#pragma once

// How this system's file manager is asked to show a file selected in its
// folder. Windows has a call for it (explorer /select); elsewhere there is
// none common to the desktops, and the caller opens the file's folder with the
// desktop's handler for folders instead.

#include <optional>
#include <string>
#include <vector>

struct ProgramCall
{
    std::string strProgram;
    std::vector<std::string> args;
};

// The call for the file at strNativePath (the system's own separators), or
// nothing on a system without one.
std::optional<ProgramCall> SelectInFileManagerCall(const std::string& strNativePath);
