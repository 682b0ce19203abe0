// SPDX-License-Identifier: MIT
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

// A progressive file's coefficients are all kept until its last scan, 64 a
// block. A component decoded at 1/8 whose AC scans were left out has its DC
// alone: its blocks are kept here as their DC, and the rows libjpeg asks for
// are lent to it as whole blocks in a window of its largest access, their AC
// zero. libjpeg reads and writes such an array only through an access, and
// its pointers hold until the next access of the same array.
struct CDcOnlyArray {
    JDIMENSION nBlocksPerRow = 0;
    JDIMENSION nRows = 0;
    JDIMENSION nMaxAccess = 0;
    std::vector<JCOEF> dc;
    std::vector<JCOEF> window; // nMaxAccess rows of whole blocks
    std::vector<JBLOCKROW> rows;
    JDIMENSION nLentStart = 0;
    JDIMENSION nLentRows = 0;
    bool bLentWritable = false;
};

struct CDcOnlyArrays {
    jpeg_memory_mgr libjpeg{}; // its own functions, for the other arrays
    std::vector<bool> dcOnly;  // by component index
    int nRequested = 0;
    std::vector<std::unique_ptr<CDcOnlyArray>> arrays;
};

bool IsDcOnlyComponent(const jpeg_decompress_struct& info, int c)
{
    return info.progressive_mode && info.comp_info[c].DCT_scaled_size == 1;
}

// The whole blocks a component's array holds, padded to whole MCUs.
std::size_t ComponentBlocks(const jpeg_component_info& component)
{
    const auto RoundUp = [](JDIMENSION n, int nStep) {
        return (std::size_t(n) + std::size_t(nStep) - 1) / std::size_t(nStep) * std::size_t(nStep);
    };
    return RoundUp(component.width_in_blocks, component.h_samp_factor) *
           RoundUp(component.height_in_blocks, component.v_samp_factor);
}

// What libjpeg would keep of a progressive file's coefficients.
std::size_t WholeCoefficientBytes(const jpeg_decompress_struct& info)
{
    std::size_t nBytes = 0;
    for (int c = 0; info.progressive_mode && c < info.num_components; ++c)
        nBytes += ComponentBlocks(info.comp_info[c]) * sizeof(JBLOCK);
    return nBytes;
}

CDcOnlyArray* NewDcOnlyArray(JDIMENSION nBlocksPerRow, JDIMENSION nRows, JDIMENSION nMaxAccess)
{
    try {
        auto pArray = std::make_unique<CDcOnlyArray>();
        pArray->nBlocksPerRow = nBlocksPerRow;
        pArray->nRows = nRows;
        pArray->nMaxAccess = nMaxAccess;
        pArray->dc.assign(std::size_t(nBlocksPerRow) * nRows, 0);
        const std::size_t nRowCoefficients = std::size_t(nBlocksPerRow) * DCTSIZE2;
        pArray->window.assign(nRowCoefficients * nMaxAccess, 0);
        for (JDIMENSION r = 0; r < nMaxAccess; ++r)
            pArray->rows.push_back(
                reinterpret_cast<JBLOCKROW>(pArray->window.data() + nRowCoefficients * r));
        return pArray.release();
    }
    catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// libjpeg asks for the arrays in component order.
jvirt_barray_ptr RequestBlockArray(j_common_ptr pInfo, int nPool, boolean bPreZero,
                                   JDIMENSION nBlocksPerRow, JDIMENSION nRows, JDIMENSION nMaxAccess)
{
    auto& arrays = *static_cast<CDcOnlyArrays*>(pInfo->client_data);
    const auto& info = *reinterpret_cast<j_decompress_ptr>(pInfo);
    const int c = arrays.nRequested++;
    const bool bDcOnly = c < info.num_components && arrays.dcOnly[std::size_t(c)] && bPreZero &&
                         std::size_t(nBlocksPerRow) * nRows == ComponentBlocks(info.comp_info[c]);
    if (!bDcOnly)
        return arrays.libjpeg.request_virt_barray(pInfo, nPool, bPreZero, nBlocksPerRow, nRows,
                                                  nMaxAccess);
    CDcOnlyArray* pArray = NewDcOnlyArray(nBlocksPerRow, nRows, nMaxAccess);
    if (pArray == nullptr)
        ERREXIT(pInfo, JERR_OUT_OF_MEMORY);
    arrays.arrays.emplace_back(pArray);
    return reinterpret_cast<jvirt_barray_ptr>(pArray);
}

JBLOCKARRAY AccessBlockArray(j_common_ptr pInfo, jvirt_barray_ptr pHandle, JDIMENSION nStart,
                             JDIMENSION nCount, boolean bWritable)
{
    auto& arrays = *static_cast<CDcOnlyArrays*>(pInfo->client_data);
    CDcOnlyArray* pArray = nullptr;
    for (const std::unique_ptr<CDcOnlyArray>& pOwn : arrays.arrays)
        if (reinterpret_cast<jvirt_barray_ptr>(pOwn.get()) == pHandle)
            pArray = pOwn.get();
    if (pArray == nullptr)
        return arrays.libjpeg.access_virt_barray(pInfo, pHandle, nStart, nCount, bWritable);
    if (nStart + nCount < nStart || nStart + nCount > pArray->nRows || nCount > pArray->nMaxAccess)
        ERREXIT(pInfo, JERR_BAD_VIRTUAL_ACCESS);
    const std::size_t nAcross = pArray->nBlocksPerRow;
    if (pArray->bLentWritable)
        for (std::size_t i = 0; i < std::size_t(pArray->nLentRows) * nAcross; ++i)
            pArray->dc[std::size_t(pArray->nLentStart) * nAcross + i] = pArray->window[i * DCTSIZE2];
    for (std::size_t i = 0; i < std::size_t(nCount) * nAcross; ++i)
        pArray->window[i * DCTSIZE2] = pArray->dc[std::size_t(nStart) * nAcross + i];
    pArray->nLentStart = nStart;
    pArray->nLentRows = nCount;
    pArray->bLentWritable = bWritable != FALSE;
    return pArray->rows.data();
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
    CDcOnlyArrays dcOnlyArrays;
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
    if (d.bDcOnly) {
        CDcOnlyArrays& arrays = d.dcOnlyArrays;
        for (int c = 0; c < d.info.num_components; ++c)
            arrays.dcOnly.push_back(IsDcOnlyComponent(d.info, c));
        arrays.libjpeg = *d.info.mem;
        d.info.client_data = &arrays;
        d.info.mem->request_virt_barray = RequestBlockArray;
        d.info.mem->access_virt_barray = AccessBlockArray;
    }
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
        // The limit on a progressive file's coefficients holds for the
        // whole file, whatever is kept of them below.
        if (decode.scale.nNumerator == 0 ||
            WholeCoefficientBytes(decode.info) > std::size_t(kMaxJpegCoefficientBytes)) {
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
                if (IsDcOnlyComponent(decode.info, c))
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

std::size_t EstimateFittedJpegBytes(const std::uint8_t* pData, std::size_t nSize,
                                    std::uint64_t nFileSize, int nBoxWidth, int nBoxHeight)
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
        // A progressive file keeps all its coefficients; at 1/8 its copy
        // without the AC scans of the components that keep their DC alone.
        if (decode.info.progressive_mode) {
            const bool bDcCopy = decode.scale.nNumerator == 1;
            for (int c = 0; c < decode.info.num_components; ++c) {
                const jpeg_component_info& component = decode.info.comp_info[c];
                const bool bDcOnly = bDcCopy && IsDcOnlyComponent(decode.info, c);
                nBytes += ComponentBlocks(component) * (bDcOnly ? sizeof(JCOEF) : sizeof(JBLOCK));
                if (bDcOnly)
                    nBytes += std::size_t(component.width_in_blocks + component.h_samp_factor) *
                              std::size_t(component.v_samp_factor) * 5 * sizeof(JBLOCK);
            }
            if (bDcCopy)
                nBytes += std::size_t(nFileSize);
        }
        return nBytes + EstimateResamplerBytes(decode.scale.nWidth, decode.fitted.nWidth,
                                               decode.fitted.nHeight);
    }
    catch (const std::bad_alloc&) {
        return 0;
    }
}
