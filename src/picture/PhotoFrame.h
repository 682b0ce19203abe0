// SPDX-License-Identifier: MIT
#pragma once

// How a photo is framed on the 240 x 160 screen: fitted whole (the default) or
// filling the screen, cropped; turned by quarter turns after its EXIF
// orientation. The crop window's place is a fraction of the slack (the part of
// the covering picture that does not show), so it means the same whatever the
// picture's size and survives a save and an open exactly.

#include "picture/PictureFit.h"

#include <cstdint>

enum class FrameMode : std::uint8_t {
    Fit,  // the whole photo, scaled down to fit, on its background colour
    Fill, // scaled to cover the screen, the crop window showing
};

struct PhotoFrame {
    // A crop offset of kCropOne puts the window at the far edge (right, bottom);
    // 0 at the near one (left, top).
    static constexpr std::uint32_t kCropOne = 1u << 16;
    static constexpr std::uint32_t kCropCentre = kCropOne / 2;

    FrameMode mode = FrameMode::Fit;
    int nQuarterTurns = 0;              // 0 to 3, clockwise
    std::uint32_t nCropX = kCropCentre; // 0 to kCropOne, used by Fill
    std::uint32_t nCropY = kCropCentre;

    bool operator==(const PhotoFrame&) const = default;
    bool IsDefault() const { return *this == PhotoFrame{}; }
    bool IsValid() const
    {
        return (mode == FrameMode::Fit || mode == FrameMode::Fill) && nQuarterTurns >= 0 &&
               nQuarterTurns <= 3 && nCropX <= kCropOne && nCropY <= kCropOne;
    }
    // Turned by nQuarters more, clockwise (negative: counter-clockwise).
    PhotoFrame Turned(int nQuarters) const
    {
        PhotoFrame turned = *this;
        turned.nQuarterTurns = ((nQuarterTurns + nQuarters) % 4 + 4) % 4;
        return turned;
    }
};

// The size a picture of nWidth x nHeight (as turned) is scaled to so that it
// covers the nBoxWidth x nBoxHeight box, keeping its proportions: one side
// equals the box's, the other is at least the box's.
FittedSize CoverBox(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight);

// The crop window's offset in pixels for a slack of nSlack pixels (covering
// size minus box size), rounded; and back, for a window dragged to nPixels.
int CropPixels(std::uint32_t nCrop, int nSlack);
std::uint32_t CropFraction(int nPixels, int nSlack);
