// SPDX-License-Identifier: MIT
#pragma once

class QString;

// Makes the folder of the program at strProgram the program directory, where
// the viewer is read from, as that program finds its own at start.
void UseDirectoryOf(const QString& strProgram);
