// SPDX-License-Identifier: MIT
#include "io/FileManagerCall.h"

std::optional<ProgramCall>
SelectInFileManagerCall([[maybe_unused]] const std::string& strNativePath)
{
#ifdef _WIN32
    // "/select," and the path as two arguments: explorer takes the path quoted
    // after the comma, as the argument list quotes a path with spaces.
    return ProgramCall{"explorer.exe", {"/select,", strNativePath}};
#else
    return std::nullopt;
#endif
}
