// SPDX-License-Identifier: MIT
#pragma once

#include "app/Version.h"

#include <QString>

// The title this build shows, made from the project's version alone, so that a
// new version moves the expected titles with it. AppShellTest pins the format.
inline QString ProgramTitle()
{
    return QString::asprintf("Kalidor, %d.%02d", KALIDOR_VERSION_MAJOR, KALIDOR_VERSION_MINOR);
}
