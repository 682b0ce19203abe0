// SPDX-License-Identifier: MIT
#pragma once

#include "picture/DroppedPaths.h"

class QDropEvent;

// Takes a drag or a drop that carries local files, as a copy, so that a file
// manager never removes the files it offered to move; returns whether it did.
bool AcceptFileDrag(QDropEvent* pEvent);
