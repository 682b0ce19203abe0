#include "picture/ExifOrientation.h"
#include "picture/FittedDecoders.h"
#include "picture/PictureFit.h"
#include "picture/PictureLimits.h"
#include "picture/PictureStreams.h"
#include "picture/RowResampler.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <new>
#include <vector>

// libjpeg reports errors by calling a function that must not return: it jumps
// back to a setjmp. The jump leaves through libjpeg's frames and the one step
// function below it, which holds nothing with a destructor; all the decode's
// state lives in a CJpegDecode outside the frame of the setjmp.

namespace {

// Among the scales whose output is at least twice the fitted size, the
// smallest is the one to take, except where libjpeg-turbo's SIMD code makes a
// larger one as fast at a better PSNR: its 1/2 scale costs what 3/8 costs and
// mostly gains 1 to 3 dB, and the full size is faster than 6/8 and 7/8 and as
// fast as 5/8. Indexed by the smallest qualifying numerator.
constexpr int kPreferredNumerator[9] = {0, 1, 2, 4, 4, 8, 8, 8, 8};

// Rows asked of libjpeg at a time.
constexpr int kBatchRows = 16;

struct CJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr pInfo)
{
    std::longjmp(reinterpret_cast<CJpegError*>(pInfo->err)->jump, 1);
}

// A scan whose data ends before its last block is a cut file that was closed
// again: libjpeg would only warn and fill the rest with grey. Other warnings,
// such as stray bytes between segments, are not failures, as Qt's reader
// takes such files too.
void OnJpegMessage(j_common_ptr pInfo, int nLevel)
{
    const int nCode = pInfo->err->msg_code;
    if (nLevel < 0 && (nCode == JWRN_HIT_MARKER || nCode == JWRN_JPEG_EOF))
        OnJpegError(pInfo);
}

struct CJpegDecode {
    jpeg_decompress_struct info{};
    CJpegError error{};
    const std::uint8_t* pData = nullptr;
    std::size_t nSize = 0;
    int nBoxWidth = 0;
    int nBoxHeight = 0;
    JpegScale scale{};
    RowFormat format = RowFormat::Rgb8;
    FittedSize fitted{}; // upright
    bool bColourSupported = true;
    bool bDcOnly = false; // the stream lacks some of a progressive file's AC scans
    std::unique_ptr<CRowResampler> pResampler;
    std::vector<std::uint8_t> rows;
    PPL_Picture* pPicture = nullptr;

    CJpegDecode(const std::uint8_t* pBytes, std::size_t nBytes, int nWidth, int nHeight)
        : pData(pBytes), nSize(nBytes), nBoxWidth(nWidth), nBoxHeight(nHeight)
    {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = OnJpegError;
        error.manager.emit_message = OnJpegMessage;
    }
    // Safe also when creating failed half-way: libjpeg then has no memory.
    ~CJpegDecode() { jpeg_destroy_decompress(&info); }
    CJpegDecode(const CJpegDecode&) = delete;
    CJpegDecode& operator=(const CJpegDecode&) = delete;
};

// Runs a step; false when libjpeg reported an error during it.
bool Guarded(CJpegDecode& decode, void (*step)(CJpegDecode&))
{
    if (setjmp(decode.error.jump) != 0)
        return false;
    step(decode);
    return true;
}

// Reads the header and chooses the scale and the output colours.
void ReadHeader(CJpegDecode& d)
{
    jpeg_create_decompress(&d.info);
    d.info.mem->max_memory_to_use = long(kMaxJpegCoefficientBytes);
    jpeg_mem_src(&d.info, d.pData, static_cast<unsigned long>(d.nSize));
    jpeg_read_header(&d.info, TRUE);
    // Smoothing guesses the AC coefficients no scan has sent yet; those left
    // out on purpose are not to be guessed.
    if (d.bDcOnly)
        d.info.do_block_smoothing = FALSE;
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.info.out_color_space = JCS_GRAYSCALE;
        d.format = RowFormat::Grey8;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        d.info.out_color_space = JCS_RGB;
        d.format = RowFormat::Rgb8;
        break;
    default: // CMYK and YCCK, which Qt's reader turns into RGB its own way
        d.bColourSupported = false;
        return;
    }
    if (std::int64_t(d.info.image_width) * d.info.image_height > kMaxSourcePixels)
        return;
    const int nOrientation = JpegExifOrientation(d.pData, d.nSize);
    const bool bTurned = IsQuarterTurn(nOrientation);
    const int nWidth = int(d.info.image_width);
    const int nHeight = int(d.info.image_height);
    d.fitted = bTurned ? FitIntoBox(nHeight, nWidth, d.nBoxWidth, d.nBoxHeight)
                       : FitIntoBox(nWidth, nHeight, d.nBoxWidth, d.nBoxHeight);
    const long long nMinWidth = 2LL * (bTurned ? d.fitted.nHeight : d.fitted.nWidth);
    const long long nMinHeight = 2LL * (bTurned ? d.fitted.nWidth : d.fitted.nHeight);
    // libjpeg's own output size for each scale, rounded up as it rounds.
    int nSmallest = 8;
    for (int m = 1; m < 8; ++m) {
        d.info.scale_num = unsigned(m);
        d.info.scale_denom = 8;
        jpeg_calc_output_dimensions(&d.info);
        if (d.info.output_width >= nMinWidth && d.info.output_height >= nMinHeight) {
            nSmallest = m;
            break;
        }
    }
    d.info.scale_num = unsigned(kPreferredNumerator[nSmallest]);
    d.info.scale_denom = 8;
    jpeg_calc_output_dimensions(&d.info);
    d.scale = {kPreferredNumerator[nSmallest], int(d.info.output_width), int(d.info.output_height),
               nOrientation};
}

void DecodeRows(CJpegDecode& d)
{
    jpeg_start_decompress(&d.info);
    const int nWidth = int(d.info.output_width);
    const int nHeight = int(d.info.output_height);
    // At M/8 the last column and row stand for what is left of the file's
    // last block: the picture spans a fraction of them only.
    const double scale = double(d.scale.nNumerator) / 8;
    d.pResampler = std::make_unique<CRowResampler>(
        nWidth, nHeight, d.format, d.fitted.nWidth, d.fitted.nHeight, d.scale.nOrientation,
        d.info.image_width * scale, d.info.image_height * scale);
    if (!d.pResampler->IsValid())
        return;
    const std::size_t nRowBytes = std::size_t(nWidth) * std::size_t(d.info.output_components);
    d.rows.resize(nRowBytes * kBatchRows);
    JSAMPROW pointers[kBatchRows];
    for (int i = 0; i < kBatchRows; ++i)
        pointers[i] = d.rows.data() + nRowBytes * std::size_t(i);
    while (d.info.output_scanline < d.info.output_height) {
        const auto nRead = int(jpeg_read_scanlines(&d.info, pointers, kBatchRows));
        if (nRead == 0)
            return;
        d.pResampler->PushRows(d.rows.data(), nRead, std::ptrdiff_t(nRowBytes));
    }
    d.pPicture = d.pResampler->Finish();
}

PictureStatus FailureOf(const CJpegDecode& d)
{
    const int nCode = d.error.manager.msg_code;
    return nCode == JERR_NO_BACKING_STORE || nCode == JERR_OUT_OF_MEMORY ||
                   nCode == JERR_IMAGE_TOO_BIG
               ? PictureStatus::TooLarge
               : PictureStatus::Damaged;
}

// Decodes the rows of a stream whose header is read, and gives the picture.
PPL_Picture* DecodeWithHeader(CJpegDecode& decode, PictureStatus& status)
{
    if (!Guarded(decode, DecodeRows)) {
        status = FailureOf(decode);
        return nullptr;
    }
    if (decode.pPicture == nullptr) {
        // The resampler could not be made, or libjpeg ran out of rows.
        status = decode.pResampler && !decode.pResampler->IsValid() ? PictureStatus::TooLarge
                                                                    : PictureStatus::Damaged;
        return nullptr;
    }
    const bool bTurned = IsQuarterTurn(decode.scale.nOrientation);
    const auto nWidth = int(decode.info.image_width);
    const auto nHeight = int(decode.info.image_height);
    decode.pPicture->sourceWidth = bTurned ? nHeight : nWidth;
    decode.pPicture->sourceHeight = bTurned ? nWidth : nHeight;
    status = PictureStatus::Loaded;
    return decode.pPicture;
}

} // namespace

bool ChooseJpegScale(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth, int nBoxHeight,
                     JpegScale& scale)
{
    if (!IsJpegStream(pData, nSize))
        return false;
    CJpegDecode decode(pData, nSize, nBoxWidth, nBoxHeight);
    if (!Guarded(decode, ReadHeader) || decode.scale.nNumerator == 0)
        return false;
    scale = decode.scale;
    return true;
}

PPL_Picture* DecodeFittedJpeg(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                              int nBoxHeight, PictureStatus& status,
                              const std::function<void()>& onSourceDone)
{
    // libjpeg fills what a cut file lacks with grey and only warns.
    if (!IsJpegStreamComplete(pData, nSize)) {
        status = PictureStatus::Damaged;
        return nullptr;
    }
    try {
        CJpegDecode decode(pData, nSize, nBoxWidth, nBoxHeight);
        if (!Guarded(decode, ReadHeader)) {
            status = FailureOf(decode);
            return nullptr;
        }
        if (!decode.bColourSupported) {
            status = PictureStatus::Unsupported;
            return nullptr;
        }
        if (decode.scale.nNumerator == 0) {
            status = PictureStatus::TooLarge;
            return nullptr;
        }
        // At 1/8 a block of the full-resolution components gives one pixel,
        // its DC: their AC scans in a progressive file, most of its bytes and
        // of its decoding time, can be left out and the pixels are the same.
        // Subsampled components are decoded at a larger scale instead of being
        // upsampled, and keep theirs.
        if (decode.info.progressive_mode && decode.scale.nNumerator == 1) {
            std::vector<int> dcOnly;
            for (int c = 0; c < decode.info.num_components; ++c)
                if (decode.info.comp_info[c].DCT_scaled_size == 1)
                    dcOnly.push_back(decode.info.comp_info[c].component_id);
            const std::vector<std::uint8_t> dc = JpegWithoutAcScans(pData, nSize, dcOnly);
            if (!dc.empty()) {
                CJpegDecode dcDecode(dc.data(), dc.size(), nBoxWidth, nBoxHeight);
                dcDecode.bDcOnly = true;
                if (Guarded(dcDecode, ReadHeader) && dcDecode.scale.nNumerator == 1) {
                    if (onSourceDone)
                        onSourceDone();
                    return DecodeWithHeader(dcDecode, status);
                }
            }
        }
        return DecodeWithHeader(decode, status);
    }
    catch (const std::bad_alloc&) {
        status = PictureStatus::TooLarge;
        return nullptr;
    }
}

std::size_t EstimateFittedJpegBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                                    int nBoxHeight)
{
    if (!IsJpegStream(pData, nSize))
        return 0;
    try {
        CJpegDecode decode(pData, nSize, nBoxWidth, nBoxHeight);
        if (!Guarded(decode, ReadHeader) || decode.scale.nNumerator == 0)
            return 0;
        const std::size_t nComponents = std::size_t(decode.info.num_components);
        // Rows of the batch and libjpeg's working rows (upsampling, colour
        // conversion), a few of the output's width each.
        std::size_t nBytes = std::size_t(decode.scale.nWidth) * nComponents * (kBatchRows + 48);
        // A progressive file keeps all its coefficients.
        nBytes += std::size_t(JpegCoefficientBytes(pData, nSize));
        return nBytes + EstimateResamplerBytes(decode.scale.nWidth, decode.fitted.nWidth,
                                               decode.fitted.nHeight);
    }
    catch (const std::bad_alloc&) {
        return 0;
    }
}
