// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdio>
#include <string>

struct CommandLine;

// The runs without a window, each giving its exit status (CommandLine.h).
int RunGenerate(const CommandLine& command, int nTextLanguage);
int RunInfo(const CommandLine& command, int nTextLanguage);

// One line on a stream, in the terminal's encoding.
void PrintLine(std::FILE* pStream, const QString& strLine);

// A path from Qt as the core takes it: UTF-8, with the system's own separators.
std::string NativePath(const QString& strPath);
