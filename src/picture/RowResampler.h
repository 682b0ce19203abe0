// SPDX-License-Identifier: MIT
#pragma once

// The library's resampler, fed row by row: a decoder pushes its rows as they
// come out, top to bottom in the file's order, and the resampler keeps only a
// few of them. It filters with Lanczos-3 in fixed point after averaging boxes
// of whole pixels for reductions beyond twice, turns the small result upright
// as the EXIF orientation says and writes it as a picture record.

#include "picture/PictureLibrary.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The pixel formats of the rows pushed. Alpha is composited onto black; the X
// formats carry a byte that is skipped.
enum class RowFormat { Grey8, GreyAlpha8, Rgb8, Rgba8, Bgra8, GreyX8, Rgbx8 };

// Bytes per pixel of a row format.
int RowFormatBytes(RowFormat format);

// What a resampler holds for a source nSrcWidth wide and the fitted size:
// a few filtered rows of each and the picture it writes.
inline std::size_t EstimateResamplerBytes(int nSrcWidth, int nDstWidth, int nDstHeight)
{
    return std::size_t(nSrcWidth) * 16 + std::size_t(nDstWidth) * 4 * 2 * 32 +
           std::size_t(nDstWidth) * std::size_t(nDstHeight) * 3;
}

class CRowResampler {
public:
    // Source rows arrive top to bottom in file order; nOrientation is the EXIF
    // orientation 1..8, applied to the output, so the destination size is the
    // size of the upright picture.
    // srcExtentWidth and srcExtentHeight, when above 0, say how many source
    // pixels the picture truly spans: a JPEG decoded at M/8 gives whole pixels,
    // the last of which may stand for a fraction (4001 pixels at 1/8 give 501
    // for 500.125), and the filter must not stretch the picture by the rest.
    CRowResampler(int nSrcWidth, int nSrcHeight, RowFormat format, int nDstWidth, int nDstHeight,
                  int nOrientation = 1, double srcExtentWidth = 0, double srcExtentHeight = 0);
    ~CRowResampler();
    CRowResampler(const CRowResampler&) = delete;
    CRowResampler& operator=(const CRowResampler&) = delete;

    // False when a size or the orientation is invalid or memory ran out.
    bool IsValid() const;

    // nSrcWidth pixels of the format; rows beyond the source's height are
    // ignored.
    void PushRow(const std::uint8_t* pRow);
    // nRows rows, each nStride bytes after the one before (negative strides
    // walk a picture stored bottom row first).
    void PushRows(const std::uint8_t* pRows, int nRows, std::ptrdiff_t nStride);

    // After all the source's rows: the picture, layout 0 for grey or 2 for RGB,
    // rows bottom first. Its sourceWidth and sourceHeight are the upright size
    // of the rows pushed; a decoder that reduced the picture sets them to the
    // file's. Null when rows are missing, when the resampler is not valid, or
    // on a second call. The caller owns it (PPL_FreePicture).
    PPL_Picture* Finish();

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};
