// SPDX-License-Identifier: MIT
// Built against one library only, so that its test sees whether that library's
// include roots find KALIDOR_PROBE_HEADER.
#include KALIDOR_PROBE_HEADER
