// SPDX-License-Identifier: MIT
#pragma once

#include "cartridge/Color.h"

// The background of a photo until the user picks one.
constexpr COLORREF kDefaultPhotoColor = RGB(64, 64, 64);
