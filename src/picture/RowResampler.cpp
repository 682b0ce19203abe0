#include "picture/RowResampler.h"

#include "picture/PictureRecord.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Lanczos-3 in the pixels' own (gamma-encoded) values. Measured against a
// Lanczos-3 downscale of the full decode of a fine-line chart, from the same
// 1/8 DCT decode: Lanczos-3 39.0 dB, stb_image_resize's Catmull-Rom 32.6 dB and
// Mitchell 26.8 dB, each worse again (by 5 to 8 dB) when resampled in linear
// light.
//
// Reductions by more than twice first average boxes of whole pixels, as the
// JPEG decoder's DCT scaling does, and leave the filter a factor between two and
// four: the result barely changes and the cost no longer grows with the factor.
//
// Each row is filtered across as it arrives, into a ring of filtered rows that
// the filter down reads: the source is never held whole. Between the passes the
// samples are 16-bit with four fractional bits, the weights 16-bit with 14, so
// that SSE2's multiply-add takes eight at a time.

namespace {

constexpr double kLobes = 3;
constexpr int kWeightBits = 14;
constexpr int kFractionBits = 4;
// Samples across are taken eight at a time, outputs four at a time, and the
// rows between the passes are padded to eight samples.
constexpr int kTapBlock = 8;
constexpr int kOutputBlock = 4;
constexpr int kRowBlock = 8;

int RoundUp(int n, int nMultiple)
{
    return (n + nMultiple - 1) / nMultiple * nMultiple;
}

double Sinc(double x)
{
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// For every output sample along one axis, the consecutive input samples it is
// made of and their weights. Samples beyond the edges count as the edge sample,
// so their weights are added to its weight and every index is inside.
struct CFilter {
    int nTaps = 0;              // weights stored per output, zeros after the last
    std::vector<int> first;     // first input sample of each output
    std::vector<int> count;     // input samples each output reads
    std::vector<std::int16_t> weight;
};

// Output sample o is centred on (o + 0.5) * scale in input samples. Outputs
// are stored up to a multiple of nOutputBlock (the extra ones read the first
// input with no weight) and weights up to a multiple of nTapBlock.
CFilter LanczosFilter(int nIn, int nOut, double scale, int nOutputBlock, int nTapBlock)
{
    const double stretch = std::max(1.0, scale);
    const double support = kLobes * stretch;
    const int nSpan = int(std::ceil(2 * support)) + 1;
    CFilter filter;
    filter.nTaps = RoundUp(std::min(nSpan, nIn), nTapBlock);
    const int nStored = RoundUp(nOut, nOutputBlock);
    filter.first.assign(std::size_t(nStored), 0);
    filter.count.assign(std::size_t(nStored), 0);
    filter.weight.assign(std::size_t(nStored) * filter.nTaps, 0);
    std::vector<double> raw(static_cast<std::size_t>(nSpan));
    std::vector<double> merged(static_cast<std::size_t>(filter.nTaps));
    for (int o = 0; o < nOut; ++o) {
        const double centre = (o + 0.5) * scale;
        const int nFirst = int(std::floor(centre - support));
        double sum = 0;
        for (int t = 0; t < nSpan; ++t) {
            const double d = (nFirst + t + 0.5 - centre) / stretch;
            raw[std::size_t(t)] = std::abs(d) < kLobes ? Sinc(d) * Sinc(d / kLobes) : 0;
            sum += raw[std::size_t(t)];
        }
        const int nLow = std::clamp(nFirst, 0, nIn - 1);
        const int nHigh = std::clamp(nFirst + nSpan - 1, 0, nIn - 1);
        std::fill(merged.begin(), merged.end(), 0.0);
        for (int t = 0; t < nSpan; ++t)
            merged[std::size_t(std::clamp(nFirst + t, 0, nIn - 1) - nLow)] += raw[std::size_t(t)] / sum;
        // Rounded weights are made to sum to exactly one, so a plain colour
        // stays exactly that colour.
        std::int16_t* pWeight = &filter.weight[std::size_t(o) * filter.nTaps];
        int nTotal = 0;
        int nLargest = 0;
        for (int t = 0; t <= nHigh - nLow; ++t) {
            pWeight[t] = std::int16_t(std::lround(merged[std::size_t(t)] * (1 << kWeightBits)));
            nTotal += pWeight[t];
            if (pWeight[t] > pWeight[nLargest])
                nLargest = t;
        }
        pWeight[nLargest] = std::int16_t(pWeight[nLargest] + (1 << kWeightBits) - nTotal);
        filter.first[std::size_t(o)] = nLow;
        filter.count[std::size_t(o)] = nHigh - nLow + 1;
    }
    return filter;
}

// One row across: pIn holds the input samples followed by nTaps zeros, pOut
// takes nOut samples rounded up to a multiple of four.
void FilterAcross(const std::int16_t* pIn, const CFilter& filter, int nOut, std::int16_t* pOut)
{
    const int nTaps = filter.nTaps;
    constexpr int nRound = 1 << (kWeightBits - 1);
#ifdef __SSE2__
    for (int o = 0; o < nOut; o += kOutputBlock) {
        __m128i sums[kOutputBlock];
        for (int k = 0; k < kOutputBlock; ++k) {
            const std::int16_t* pSamples = pIn + filter.first[std::size_t(o + k)];
            const std::int16_t* pWeights = &filter.weight[std::size_t(o + k) * nTaps];
            __m128i sum = _mm_setzero_si128();
            for (int t = 0; t < nTaps; t += kTapBlock)
                sum = _mm_add_epi32(
                    sum, _mm_madd_epi16(
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSamples + t)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pWeights + t))));
            sums[k] = sum;
        }
        // The four lanes of each output's sum, added across: the four sums.
        const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(sums[0], sums[1]),
                                          _mm_unpackhi_epi32(sums[0], sums[1]));
        const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(sums[2], sums[3]),
                                          _mm_unpackhi_epi32(sums[2], sums[3]));
        __m128i total = _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
        total = _mm_srai_epi32(_mm_add_epi32(total, _mm_set1_epi32(nRound)), kWeightBits);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pOut + o), _mm_packs_epi32(total, total));
    }
#else
    for (int o = 0; o < nOut; ++o) {
        const std::int16_t* pSamples = pIn + filter.first[std::size_t(o)];
        const std::int16_t* pWeights = &filter.weight[std::size_t(o) * nTaps];
        std::int32_t sum = 0;
        for (int t = 0; t < nTaps; ++t)
            sum += std::int32_t(pSamples[t]) * pWeights[t];
        pOut[o] = std::int16_t((sum + nRound) >> kWeightBits);
    }
#endif
}

// One row down: nSamples (a multiple of eight) samples from each of nCount rows,
// weighted, to bytes.
void FilterDown(const std::int16_t* const* pRows, const std::int16_t* pWeights, int nCount,
                int nSamples, std::uint8_t* pOut)
{
    constexpr int nShift = kWeightBits + kFractionBits;
    constexpr int nRound = 1 << (nShift - 1);
#ifdef __SSE2__
    for (int i = 0; i < nSamples; i += kRowBlock) {
        __m128i low = _mm_set1_epi32(nRound);
        __m128i high = low;
        // Two rows at a time, their samples interleaved, against a pair of weights.
        for (int t = 0; t < nCount; t += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRows[t] + i));
            const bool bPair = t + 1 < nCount;
            const __m128i b =
                bPair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRows[t + 1] + i)) : a;
            const int nWeights = std::uint16_t(pWeights[t]) |
                                 (bPair ? int(std::uint32_t(std::uint16_t(pWeights[t + 1])) << 16) : 0);
            const __m128i w = _mm_set1_epi32(nWeights);
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
        }
        const __m128i words =
            _mm_packs_epi32(_mm_srai_epi32(low, nShift), _mm_srai_epi32(high, nShift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pOut + i), _mm_packus_epi16(words, words));
    }
#else
    for (int i = 0; i < nSamples; ++i) {
        std::int32_t sum = nRound;
        for (int t = 0; t < nCount; ++t)
            sum += std::int32_t(pRows[t][i]) * pWeights[t];
        pOut[i] = std::uint8_t(std::clamp(sum >> nShift, 0, 255));
    }
#endif
}

bool IsGreyFormat(RowFormat format)
{
    return format == RowFormat::Grey8 || format == RowFormat::GreyAlpha8 ||
           format == RowFormat::GreyX8;
}

// v * a / 255, rounded.
std::uint8_t Composite(std::uint8_t v, std::uint8_t a)
{
    const unsigned t = unsigned(v) * a + 128;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

} // namespace

int RowFormatBytes(RowFormat format)
{
    switch (format) {
    case RowFormat::Grey8:
        return 1;
    case RowFormat::GreyAlpha8:
    case RowFormat::GreyX8:
        return 2;
    case RowFormat::Rgb8:
        return 3;
    case RowFormat::Rgba8:
    case RowFormat::Bgra8:
    case RowFormat::Rgbx8:
        return 4;
    }
    return 0;
}

struct CRowResampler::CState {
    int nSrcWidth = 0;
    int nSrcHeight = 0;
    RowFormat format = RowFormat::Grey8;
    int nChannels = 1;
    int nOrientation = 1;
    int nFileWidth = 0;    // the output before it is turned upright
    int nFileHeight = 0;
    int nBoxX = 1;
    int nBoxY = 1;
    int nBoxWidth = 0;
    int nBoxHeight = 0;
    CFilter across;
    CFilter down;
    std::vector<std::uint8_t> converted;  // a row in plain channels, when the format has more
    std::vector<std::uint32_t> sums;      // rows of the current box row added up
    int nSummed = 0;
    std::vector<std::int16_t> boxed;      // planes of the box row, a filter's taps of zeros after
    std::size_t nBoxedPlane = 0;
    std::vector<std::int16_t> ring;       // filtered rows, each its planes
    int nRing = 0;
    std::size_t nPlane = 0;               // samples of a plane in the ring and in outRow
    std::vector<const std::int16_t*> rows;
    std::vector<std::uint8_t> outRow;
    int nRowsIn = 0;
    int nBoxRows = 0;
    int nRowsOut = 0;
    std::unique_ptr<CPictureRecord> pRecord;

    const std::uint8_t* PlainRow(const std::uint8_t* pRow);
    template <typename Sample>
    void BoxAcross(const Sample* pSums, int nRows);
    void AddBoxRow();
    void PlaceRow(int y);
};

// The row in nChannels bytes a pixel, alpha composited onto black.
const std::uint8_t* CRowResampler::CState::PlainRow(const std::uint8_t* pRow)
{
    std::uint8_t* pOut = converted.data();
    const int n = nSrcWidth;
    switch (format) {
    case RowFormat::Grey8:
    case RowFormat::Rgb8:
        return pRow;
    case RowFormat::GreyAlpha8:
        for (int x = 0; x < n; ++x)
            pOut[x] = Composite(pRow[2 * x], pRow[2 * x + 1]);
        break;
    case RowFormat::GreyX8:
        for (int x = 0; x < n; ++x)
            pOut[x] = pRow[2 * x];
        break;
    case RowFormat::Rgba8:
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c)
                pOut[3 * x + c] = Composite(pRow[4 * x + c], pRow[4 * x + 3]);
        break;
    case RowFormat::Bgra8:
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c)
                pOut[3 * x + c] = Composite(pRow[4 * x + 2 - c], pRow[4 * x + 3]);
        break;
    case RowFormat::Rgbx8:
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c)
                pOut[3 * x + c] = pRow[4 * x + c];
        break;
    }
    return pOut;
}

// Averages boxes of nBoxX pixels of a row that holds the sums of nRows source
// rows, into the planes of the box row, then filters that across into the ring.
template <typename Sample>
void CRowResampler::CState::BoxAcross(const Sample* pSums, int nRows)
{
    const int nC = nChannels;
    if (nBoxX == 1 && nRows == 1) {
        for (int x = 0; x < nSrcWidth; ++x)
            for (int c = 0; c < nC; ++c)
                boxed[std::size_t(c) * nBoxedPlane + x] = std::int16_t(pSums[x * nC + c] << kFractionBits);
    }
    else {
        // sum * 16 / n as a multiplication by 2^32 / n.
        const auto Reciprocal = [](std::uint64_t n) {
            return ((std::uint64_t(1) << 32) + n / 2) / n;
        };
        const std::uint64_t full = Reciprocal(std::uint64_t(nBoxX) * nRows);
        for (int b = 0; b < nBoxWidth; ++b) {
            const int nFirst = b * nBoxX;
            const int nCount = std::min(nBoxX, nSrcWidth - nFirst);
            const std::uint64_t reciprocal =
                nCount == nBoxX ? full : Reciprocal(std::uint64_t(nCount) * nRows);
            for (int c = 0; c < nC; ++c) {
                std::uint64_t sum = 0;
                for (int x = nFirst; x < nFirst + nCount; ++x)
                    sum += pSums[x * nC + c];
                boxed[std::size_t(c) * nBoxedPlane + b] = std::int16_t(
                    ((sum << kFractionBits) * reciprocal + (std::uint64_t(1) << 31)) >> 32);
            }
        }
    }
    const int nSlot = nBoxRows % nRing;
    for (int c = 0; c < nC; ++c)
        FilterAcross(&boxed[std::size_t(c) * nBoxedPlane], across, nFileWidth,
                     &ring[(std::size_t(nSlot) * nC + c) * nPlane]);
    AddBoxRow();
}

// A box row has joined the ring: every output row whose last row it is can be
// made now.
void CRowResampler::CState::AddBoxRow()
{
    const int nRow = nBoxRows++;
    while (nRowsOut < nFileHeight &&
           down.first[std::size_t(nRowsOut)] + down.count[std::size_t(nRowsOut)] - 1 <= nRow) {
        const int y = nRowsOut++;
        const int nFirst = down.first[std::size_t(y)];
        const int nCount = down.count[std::size_t(y)];
        const std::int16_t* pWeights = &down.weight[std::size_t(y) * down.nTaps];
        for (int c = 0; c < nChannels; ++c) {
            for (int t = 0; t < nCount; ++t)
                rows[std::size_t(t)] =
                    &ring[(std::size_t((nFirst + t) % nRing) * nChannels + c) * nPlane];
            FilterDown(rows.data(), pWeights, nCount, int(nPlane), &outRow[std::size_t(c) * nPlane]);
        }
        PlaceRow(y);
    }
}

// Writes output row y, in the file's orientation, where the upright picture
// has it; the record's rows run bottom first.
void CRowResampler::CState::PlaceRow(int y)
{
    const int nWidth = pRecord->width;
    const int nHeight = pRecord->height;
    const int nWf = nFileWidth;
    const int nHf = nFileHeight;
    const auto Offset = [&](int x) {
        int ux = x;
        int uy = y;
        switch (nOrientation) {
        case 2: ux = nWf - 1 - x; break;
        case 3: ux = nWf - 1 - x; uy = nHf - 1 - y; break;
        case 4: uy = nHf - 1 - y; break;
        case 5: ux = y; uy = x; break;
        case 6: ux = nHf - 1 - y; uy = x; break;
        case 7: ux = nHf - 1 - y; uy = nWf - 1 - x; break;
        case 8: ux = y; uy = nWf - 1 - x; break;
        default: break;
        }
        return (std::ptrdiff_t(nHeight - 1 - uy) * nWidth + ux) * nChannels;
    };
    std::uint8_t* pPixel = pRecord->pixels + Offset(0);
    const std::ptrdiff_t step = nWf > 1 ? Offset(1) - Offset(0) : 0;
    for (int x = 0; x < nWf; ++x, pPixel += step)
        for (int c = 0; c < nChannels; ++c)
            pPixel[c] = outRow[std::size_t(c) * nPlane + x];
}

CRowResampler::CRowResampler(int nSrcWidth, int nSrcHeight, RowFormat format, int nDstWidth,
                             int nDstHeight, int nOrientation)
{
    if (nSrcWidth < 1 || nSrcHeight < 1 || nDstWidth < 1 || nDstHeight < 1 || nOrientation < 1 ||
        nOrientation > 8 || RowFormatBytes(format) == 0)
        return;
    // Every allocation is small next to a decoded picture, but a failed one
    // must still only make the resampler invalid.
    try {
        auto pState = std::make_unique<CState>();
        CState& s = *pState;
        s.nSrcWidth = nSrcWidth;
        s.nSrcHeight = nSrcHeight;
        s.format = format;
        s.nChannels = IsGreyFormat(format) ? 1 : 3;
        s.nOrientation = nOrientation;
        const bool bTurned = nOrientation >= 5;
        s.nFileWidth = bTurned ? nDstHeight : nDstWidth;
        s.nFileHeight = bTurned ? nDstWidth : nDstHeight;
        s.nBoxX = std::max(1, nSrcWidth / (2 * s.nFileWidth));
        s.nBoxY = std::max(1, nSrcHeight / (2 * s.nFileHeight));
        s.nBoxWidth = (nSrcWidth + s.nBoxX - 1) / s.nBoxX;
        s.nBoxHeight = (nSrcHeight + s.nBoxY - 1) / s.nBoxY;
        // The filter works on the boxes' grid, where a source pixel p lies at
        // p / box: a last, partial box does not stretch the picture.
        const double scaleX = double(nSrcWidth) / s.nFileWidth / s.nBoxX;
        const double scaleY = double(nSrcHeight) / s.nFileHeight / s.nBoxY;
        s.across = LanczosFilter(s.nBoxWidth, s.nFileWidth, scaleX, kOutputBlock, kTapBlock);
        s.down = LanczosFilter(s.nBoxHeight, s.nFileHeight, scaleY, 1, 1);

        const int nC = s.nChannels;
        if (format != RowFormat::Grey8 && format != RowFormat::Rgb8)
            s.converted.resize(std::size_t(nSrcWidth) * nC);
        if (s.nBoxY > 1)
            s.sums.resize(std::size_t(nSrcWidth) * nC);
        s.nBoxedPlane = std::size_t(s.nBoxWidth) + std::size_t(s.across.nTaps);
        s.boxed.resize(s.nBoxedPlane * nC);
        s.nRing = s.down.nTaps;
        s.nPlane = std::size_t(RoundUp(s.nFileWidth, kRowBlock));
        s.ring.resize(std::size_t(s.nRing) * nC * s.nPlane);
        s.rows.resize(std::size_t(s.nRing));
        s.outRow.resize(std::size_t(nC) * s.nPlane);
        const int nUprightWidth = bTurned ? nSrcHeight : nSrcWidth;
        const int nUprightHeight = bTurned ? nSrcWidth : nSrcHeight;
        s.pRecord.reset(NewPictureRecord(nC == 1 ? PictureLayout::Grey : PictureLayout::Rgb, nDstWidth, nDstHeight, nUprightWidth,
                                         nUprightHeight));
        if (s.pRecord)
            m_pState = std::move(pState);
    }
    catch (const std::bad_alloc&) {
        m_pState.reset();
    }
}

CRowResampler::~CRowResampler() = default;

bool CRowResampler::IsValid() const
{
    return m_pState != nullptr && m_pState->pRecord != nullptr;
}

void CRowResampler::PushRow(const std::uint8_t* pRow)
{
    if (!IsValid() || m_pState->nRowsIn >= m_pState->nSrcHeight)
        return;
    CState& s = *m_pState;
    ++s.nRowsIn;
    const std::uint8_t* pPlain = s.PlainRow(pRow);
    if (s.nBoxY == 1) {
        s.BoxAcross(pPlain, 1);
        return;
    }
    std::uint32_t* pSums = s.sums.data();
    const std::size_t n = s.sums.size();
    if (s.nSummed == 0)
        std::copy(pPlain, pPlain + n, pSums);
    else
        for (std::size_t i = 0; i < n; ++i)
            pSums[i] += pPlain[i];
    ++s.nSummed;
    if (s.nSummed == s.nBoxY || s.nRowsIn == s.nSrcHeight) {
        s.BoxAcross(pSums, s.nSummed);
        s.nSummed = 0;
    }
}

void CRowResampler::PushRows(const std::uint8_t* pRows, int nRows, std::ptrdiff_t nStride)
{
    for (int y = 0; y < nRows; ++y)
        PushRow(pRows + y * nStride);
}

PPL_Picture* CRowResampler::Finish()
{
    if (!IsValid() || m_pState->nRowsOut < m_pState->nFileHeight)
        return nullptr;
    return m_pState->pRecord.release();
}
