// SPDX-License-Identifier: MIT
#pragma once

// The record the library hands out, with what owns its pixels behind the public
// fields. Pixels live either in a buffer of our own or, for a full-size decode,
// in the QImage the reader filled, so that no second copy of a large picture is
// ever made.

#include "picture/PictureLibrary.h"

#include <QImage>
#include <memory>

struct CPictureRecord : PPL_Picture {
    std::unique_ptr<std::uint8_t[]> m_pBuffer;
    QImage m_image;
};

// A record of nWidth x nHeight pixels of the layout, its pixels not yet set;
// null when memory runs out.
CPictureRecord* NewPictureRecord(PictureLayout layout, int nWidth, int nHeight, int nSourceWidth,
                                 int nSourceHeight);

// A record whose pixels are those of the image: a grey image gives layout 0, any
// other layout 3. Transparent pixels are composited onto black, the one
// background every reader can give alike. The image's rows are turned bottom row
// first. Null when memory runs out.
CPictureRecord* PictureRecordFromImage(QImage image, int nSourceWidth, int nSourceHeight);
