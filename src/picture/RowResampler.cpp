// SPDX-License-Identifier: MIT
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
// The rows arrive one by one: each is reduced to its boxes and kept, split
// into one plane per channel, in a ring of the rows the filter down still
// needs. An output row is filtered down from the ring as soon as its last row
// is in, then across; the source is never held whole. Samples and weights are
// 16-bit, so that SSE2 takes eight at a time: the ring holds samples with seven
// fractional bits, the filter down keeps the high halves of its products (five
// fractional bits left), the filter across adds whole products. The rounded
// weights of every output sum to exactly one and the products' truncation is
// made up on average, so a plain colour stays exactly that colour. Filtering
// down first leaves the filter across, whose sums must be added across a
// vector, only the output rows. On the real photos of bench/load this takes
// 2.3 to 4 times less than the same filter in floats on the whole picture, at
// 58 dB or more from its result.

namespace {

constexpr double kLobes = 3;
constexpr int kWeightBits = 14;
constexpr int kRingBits = 7;                            // 255 << 7 still fits 16 bits
constexpr int kColumnBits = kRingBits + kWeightBits - 16; // after the high halves
// Rows of samples are padded to whole vectors of eight; taps across are taken
// four at a time and outputs across four at a time.
constexpr int kVector = 8;
constexpr int kTapBlock = 4;
constexpr int kOutputBlock = 4;
// Box sums of source rows are 16-bit: 257 rows of 255 at most. A taller
// reduction leaves the rest of its factor to the filter.
constexpr int kMaxBoxRows = 257;

int RoundUp(int n, int nMultiple)
{
    return (n + nMultiple - 1) / nMultiple * nMultiple;
}

// For every output sample along one axis, the consecutive input samples it is
// made of and their weights. Samples beyond the edges count as the edge sample,
// so their weights are added to its weight and every index is inside.
struct CFilter {
    int nTaps = 0;           // weights stored per output, zeros after the last
    std::vector<int> first;  // first input sample of each output
    std::vector<int> count;  // input samples each output reads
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
    // Along the taps the distance grows by a fixed step, so the two sines of
    // the kernel follow by rotation instead of a sine call per tap.
    const double step = std::numbers::pi / stretch;
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    const double cosThird = std::cos(step / kLobes), sinThird = std::sin(step / kLobes);
    for (int o = 0; o < nOut; ++o) {
        const double centre = (o + 0.5) * scale;
        const int nFirst = int(std::floor(centre - support));
        const double d0 = (nFirst + 0.5 - centre) / stretch;
        double s = std::sin(std::numbers::pi * d0), c = std::cos(std::numbers::pi * d0);
        double s3 = std::sin(std::numbers::pi * d0 / kLobes), c3 = std::cos(std::numbers::pi * d0 / kLobes);
        double sum = 0;
        for (int t = 0; t < nSpan; ++t) {
            const double d = d0 + t / stretch;
            double w = 0;
            if (std::abs(d) < 1e-9)
                w = 1;
            else if (std::abs(d) < kLobes)
                w = kLobes * s * s3 / (std::numbers::pi * std::numbers::pi * d * d);
            raw[std::size_t(t)] = w;
            sum += w;
            const double sNext = s * cosStep + c * sinStep;
            c = c * cosStep - s * sinStep;
            s = sNext;
            const double s3Next = s3 * cosThird + c3 * sinThird;
            c3 = c3 * cosThird - s3 * sinThird;
            s3 = s3Next;
        }
        const int nLow = std::clamp(nFirst, 0, nIn - 1);
        const int nHigh = std::clamp(nFirst + nSpan - 1, 0, nIn - 1);
        std::fill(merged.begin(), merged.end(), 0.0);
        const double scaleToOne = (1 << kWeightBits) / sum;
        for (int t = 0; t < nSpan; ++t)
            merged[std::size_t(std::clamp(nFirst + t, 0, nIn - 1) - nLow)] += raw[std::size_t(t)] * scaleToOne;
        std::int16_t* pWeight = &filter.weight[std::size_t(o) * filter.nTaps];
        int nTotal = 0;
        int nLargest = 0;
        for (int t = 0; t <= nHigh - nLow; ++t) {
            pWeight[t] = std::int16_t(std::floor(merged[std::size_t(t)] + 0.5));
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

// One output row down: nSamples (a multiple of eight) samples from each of
// nCount rows, weighted, keeping the high half of each product. Each half is
// short by less than one on average by a half: count / 2 makes it up.
void FilterDown(const std::int16_t* const* pRows, const std::int16_t* pWeights, int nCount,
                int nSamples, std::int16_t* pOut)
{
    const auto nMakeUp = std::int16_t(nCount / 2);
#ifdef __SSE2__
    // Weights are broadcast once per row, up to kChunk of them at a time, and
    // each serves eight vectors of samples.
    constexpr int kChunk = 32;
    constexpr int kBlock = 8;
    __m128i weights[kChunk];
    for (int t0 = 0; t0 < nCount; t0 += kChunk) {
        const int n = std::min(kChunk, nCount - t0);
        for (int t = 0; t < n; ++t)
            weights[t] = _mm_set1_epi16(pWeights[t0 + t]);
        const auto Start = [&](int i) {
            return t0 == 0 ? _mm_set1_epi16(nMakeUp)
                           : _mm_loadu_si128(reinterpret_cast<const __m128i*>(pOut + i));
        };
        int i = 0;
        for (; i + kBlock * kVector <= nSamples; i += kBlock * kVector) {
            // Unrolled, so that the sums stay in registers.
            __m128i sums[kBlock];
#pragma GCC unroll 8
            for (int k = 0; k < kBlock; ++k)
                sums[k] = Start(i + k * kVector);
            for (int t = 0; t < n; ++t) {
                const auto* pRow = reinterpret_cast<const __m128i*>(pRows[t0 + t] + i);
#pragma GCC unroll 8
                for (int k = 0; k < kBlock; ++k)
                    sums[k] = _mm_add_epi16(sums[k], _mm_mulhi_epi16(_mm_loadu_si128(pRow + k), weights[t]));
            }
#pragma GCC unroll 8
            for (int k = 0; k < kBlock; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + i) + k, sums[k]);
        }
        for (; i < nSamples; i += kVector) {
            __m128i sum = Start(i);
            for (int t = 0; t < n; ++t)
                sum = _mm_add_epi16(
                    sum, _mm_mulhi_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pRows[t0 + t] + i)),
                                         weights[t]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + i), sum);
        }
    }
#else
    for (int i = 0; i < nSamples; ++i) {
        int sum = nMakeUp;
        for (int t = 0; t < nCount; ++t)
            sum += (std::int32_t(pRows[t][i]) * pWeights[t]) >> 16;
        pOut[i] = std::int16_t(sum);
    }
#endif
}

// One output row across, to bytes: pIn holds the samples filtered down and
// then at least nTaps zeros; pOut takes nOut bytes rounded up to a multiple of
// four.
void FilterAcross(const std::int16_t* pIn, const CFilter& filter, int nOut, std::uint8_t* pOut)
{
    const int nTaps = filter.nTaps;
    constexpr int nShift = kWeightBits + kColumnBits;
    constexpr int nRound = 1 << (nShift - 1);
#ifdef __SSE2__
    for (int o = 0; o < nOut; o += kOutputBlock) {
        __m128i sums[kOutputBlock];
#pragma GCC unroll 4
        for (int k = 0; k < kOutputBlock; ++k) {
            const std::int16_t* pSamples = pIn + filter.first[std::size_t(o + k)];
            const std::int16_t* pWeights = &filter.weight[std::size_t(o + k) * nTaps];
            __m128i sum = _mm_setzero_si128();
            int t = 0;
            for (; t + kVector <= nTaps; t += kVector)
                sum = _mm_add_epi32(
                    sum, _mm_madd_epi16(
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSamples + t)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pWeights + t))));
            if (t < nTaps)
                sum = _mm_add_epi32(
                    sum, _mm_madd_epi16(
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSamples + t)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pWeights + t))));
            sums[k] = sum;
        }
        // The four lanes of each output's sum, added across: the four sums.
        const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(sums[0], sums[1]),
                                          _mm_unpackhi_epi32(sums[0], sums[1]));
        const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(sums[2], sums[3]),
                                          _mm_unpackhi_epi32(sums[2], sums[3]));
        __m128i total = _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
        total = _mm_srai_epi32(_mm_add_epi32(total, _mm_set1_epi32(nRound)), nShift);
        const __m128i words = _mm_packs_epi32(total, total);
        const int nBytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&nBytes), kOutputBlock, pOut + o);
    }
#else
    for (int o = 0; o < nOut; ++o) {
        const std::int16_t* pSamples = pIn + filter.first[std::size_t(o)];
        const std::int16_t* pWeights = &filter.weight[std::size_t(o) * nTaps];
        std::int32_t sum = nRound;
        for (int t = 0; t < nTaps; ++t)
            sum += std::int32_t(pSamples[t]) * pWeights[t];
        pOut[o] = std::uint8_t(std::clamp(sum >> nShift, 0, 255));
    }
#endif
}

// Adds n bytes to n 16-bit sums.
void AddBytes(const std::uint8_t* pBytes, std::size_t n, std::uint16_t* pSums)
{
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + i));
        auto* pLow = reinterpret_cast<__m128i*>(pSums + i);
        auto* pHigh = reinterpret_cast<__m128i*>(pSums + i + 8);
        _mm_storeu_si128(pLow, _mm_add_epi16(_mm_loadu_si128(pLow), _mm_unpacklo_epi8(bytes, zero)));
        _mm_storeu_si128(pHigh, _mm_add_epi16(_mm_loadu_si128(pHigh), _mm_unpackhi_epi8(bytes, zero)));
    }
#endif
    for (; i < n; ++i)
        pSums[i] = std::uint16_t(pSums[i] + pBytes[i]);
}

bool IsGreyFormat(RowFormat format)
{
    return format == RowFormat::Grey8 || format == RowFormat::GreyAlpha8 ||
           format == RowFormat::GreyX8;
}

bool HasAlpha(RowFormat format)
{
    return format == RowFormat::GreyAlpha8 || format == RowFormat::Rgba8 ||
           format == RowFormat::Bgra8;
}

// v * a / 255, rounded.
std::uint8_t Composite(unsigned v, unsigned a)
{
    const unsigned t = v * a + 128;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

// The channels of a row of nBytes-byte pixels, each into its plane as 16-bit
// samples; alpha, the last byte, composited onto black; blue first when
// bSwapped.
template <int nBytes, int nChannels, bool bAlpha, bool bSwapped>
void SplitRow(const std::uint8_t* pRow, int nWidth, std::int16_t* const* pPlanes)
{
    std::int16_t* const pFirst = pPlanes[0];
    std::int16_t* const pSecond = pPlanes[nChannels > 1 ? 1 : 0];
    std::int16_t* const pThird = pPlanes[nChannels > 1 ? 2 : 0];
    int x = 0;
#ifdef __SSE2__
    if constexpr (nBytes == 4) {
        // Eight pixels at a time, their 16-bit channels transposed into planes.
        const __m128i zero = _mm_setzero_si128();
        for (; x + 8 <= nWidth; x += 8) {
            const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + 4 * x));
            const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + 4 * x + 16));
            const __m128i a = _mm_unpacklo_epi8(v0, zero), b = _mm_unpackhi_epi8(v0, zero);
            const __m128i c = _mm_unpacklo_epi8(v1, zero), d = _mm_unpackhi_epi8(v1, zero);
            const __m128i t0 = _mm_unpacklo_epi16(a, b), t1 = _mm_unpackhi_epi16(a, b);
            const __m128i t2 = _mm_unpacklo_epi16(c, d), t3 = _mm_unpackhi_epi16(c, d);
            const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
            const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
            __m128i channels[3] = {_mm_unpacklo_epi64(u0, u2), _mm_unpackhi_epi64(u0, u2),
                                   _mm_unpacklo_epi64(u1, u3)};
            if constexpr (bSwapped)
                std::swap(channels[0], channels[2]);
            if constexpr (bAlpha) {
                // v * a / 255 rounded, as Composite does.
                const __m128i alpha = _mm_unpackhi_epi64(u1, u3);
                const __m128i half = _mm_set1_epi16(128);
                for (__m128i& v : channels) {
                    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, alpha), half);
                    v = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pFirst + x), _mm_slli_epi16(channels[0], kRingBits));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSecond + x), _mm_slli_epi16(channels[1], kRingBits));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pThird + x), _mm_slli_epi16(channels[2], kRingBits));
        }
    }
#endif
    for (pRow += std::ptrdiff_t(x) * nBytes; x < nWidth; ++x, pRow += nBytes) {
        const auto Sample = [&](int c) {
            const unsigned v = pRow[bSwapped ? 2 - c : c];
            return std::int16_t((bAlpha ? Composite(v, pRow[nBytes - 1]) : v) << kRingBits);
        };
        pFirst[x] = Sample(0);
        if constexpr (nChannels > 1) {
            pSecond[x] = Sample(1);
            pThird[x] = Sample(2);
        }
    }
}

void SplitRow(RowFormat format, const std::uint8_t* pRow, int nWidth, std::int16_t* const* pPlanes)
{
    switch (format) {
    case RowFormat::Grey8: return SplitRow<1, 1, false, false>(pRow, nWidth, pPlanes);
    case RowFormat::GreyAlpha8: return SplitRow<2, 1, true, false>(pRow, nWidth, pPlanes);
    case RowFormat::GreyX8: return SplitRow<2, 1, false, false>(pRow, nWidth, pPlanes);
    case RowFormat::Rgb8: return SplitRow<3, 3, false, false>(pRow, nWidth, pPlanes);
    case RowFormat::Rgba8: return SplitRow<4, 3, true, false>(pRow, nWidth, pPlanes);
    case RowFormat::Bgra8: return SplitRow<4, 3, true, true>(pRow, nWidth, pPlanes);
    case RowFormat::Rgbx8: return SplitRow<4, 3, false, false>(pRow, nWidth, pPlanes);
    }
}

// Alpha composited onto black, in plain channels, before rows are added up.
template <int nBytes, int nChannels, bool bSwapped>
void CompositeRow(const std::uint8_t* pRow, int nWidth, std::uint8_t* pOut)
{
    for (int x = 0; x < nWidth; ++x, pRow += nBytes, pOut += nChannels)
        for (int c = 0; c < nChannels; ++c)
            pOut[c] = Composite(pRow[bSwapped ? 2 - c : c], pRow[nBytes - 1]);
}

// The box sums of a row of nBytes-byte sums: boxes of nBoxX pixels of the
// first nChannels bytes, the last box taking what is left, divided by the
// pixels in each box.
template <int nBytes, int nChannels>
void AverageBoxes(const std::uint16_t* pSums, int nWidth, int nBoxX, int nRows,
                  std::int16_t* const* pPlanes)
{
    // sum * 128 / n as a multiplication by 2^32 / n.
    const auto Reciprocal = [](std::uint64_t n) { return ((std::uint64_t(1) << 32) + n / 2) / n; };
    const std::uint64_t full = Reciprocal(std::uint64_t(nBoxX) * nRows);
    for (int b = 0, x = 0; x < nWidth; ++b, x += nBoxX) {
        const int nCount = std::min(nBoxX, nWidth - x);
        const std::uint64_t reciprocal = nCount == nBoxX ? full : Reciprocal(std::uint64_t(nCount) * nRows);
        std::uint32_t sums[nChannels] = {};
        const std::uint16_t* p = pSums + std::size_t(x) * nBytes;
        for (int k = 0; k < nCount; ++k, p += nBytes)
            for (int c = 0; c < nChannels; ++c)
                sums[c] += p[c];
        for (int c = 0; c < nChannels; ++c)
            pPlanes[c][b] = std::int16_t(
                ((std::uint64_t(sums[c]) << kRingBits) * reciprocal + (std::uint64_t(1) << 31)) >> 32);
    }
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
    int nFileWidth = 0;   // the output before it is turned upright
    int nFileHeight = 0;
    int nBoxX = 1;
    int nBoxY = 1;
    int nBoxWidth = 0;
    int nBoxHeight = 0;
    CFilter across;
    CFilter down;
    int nSumBytes = 0;                   // bytes a pixel in the sums
    std::vector<std::uint8_t> composited; // a row of an alpha format, before it is added
    std::vector<std::uint16_t> sums;      // source rows of the current box row added up
    int nSummed = 0;
    std::size_t nPlane = 0;               // samples of a plane of a box row, padded
    std::vector<std::int16_t> ring;       // box rows the filter down still needs, planes apart
    int nRing = 0;
    std::vector<const std::int16_t*> rows;
    std::vector<std::int16_t> column;     // a row filtered down, planes apart, zeros after
    std::size_t nColumnPlane = 0;
    std::vector<std::uint8_t> outRow;     // a row filtered across, planes apart
    std::size_t nOutPlane = 0;
    int nRowsIn = 0;
    int nBoxRows = 0;
    int nRowsOut = 0;
    std::unique_ptr<CPictureRecord> pRecord;

    std::int16_t* RingPlane(int nRow, int c)
    {
        return &ring[(std::size_t(nRow % nRing) * nChannels + std::size_t(c)) * nPlane];
    }
    void AddRow(const std::uint8_t* pRow);
    void AverageSums();
    void AddBoxRow();
    void PlaceRow(int y);
};

void CRowResampler::CState::AddRow(const std::uint8_t* pRow)
{
    std::int16_t* planes[3] = {};
    for (int c = 0; c < nChannels; ++c)
        planes[c] = RingPlane(nBoxRows, c);
    if (nBoxX == 1 && nBoxY == 1) {
        SplitRow(format, pRow, nSrcWidth, planes);
        AddBoxRow();
        return;
    }
    const std::uint8_t* pBytes = pRow;
    if (HasAlpha(format)) {
        std::uint8_t* pOut = composited.data();
        if (format == RowFormat::GreyAlpha8)
            CompositeRow<2, 1, false>(pRow, nSrcWidth, pOut);
        else if (format == RowFormat::Rgba8)
            CompositeRow<4, 3, false>(pRow, nSrcWidth, pOut);
        else
            CompositeRow<4, 3, true>(pRow, nSrcWidth, pOut);
        pBytes = pOut;
    }
    AddBytes(pBytes, std::size_t(nSrcWidth) * nSumBytes, sums.data());
    if (++nSummed == nBoxY || nRowsIn == nSrcHeight)
        AverageSums();
}

// The current box row is complete: its averages join the ring.
void CRowResampler::CState::AverageSums()
{
    std::int16_t* planes[3] = {};
    for (int c = 0; c < nChannels; ++c)
        planes[c] = RingPlane(nBoxRows, c);
    const std::uint16_t* pSums = sums.data();
    switch (nSumBytes * 4 + nChannels) {
    case 1 * 4 + 1: AverageBoxes<1, 1>(pSums, nSrcWidth, nBoxX, nSummed, planes); break;
    case 2 * 4 + 1: AverageBoxes<2, 1>(pSums, nSrcWidth, nBoxX, nSummed, planes); break;
    case 3 * 4 + 3: AverageBoxes<3, 3>(pSums, nSrcWidth, nBoxX, nSummed, planes); break;
    default: AverageBoxes<4, 3>(pSums, nSrcWidth, nBoxX, nSummed, planes); break;
    }
    std::fill(sums.begin(), sums.end(), std::uint16_t(0));
    nSummed = 0;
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
                rows[std::size_t(t)] = RingPlane(nFirst + t, c);
            std::int16_t* pColumn = &column[std::size_t(c) * nColumnPlane];
            FilterDown(rows.data(), pWeights, nCount, int(nPlane), pColumn);
            FilterAcross(pColumn, across, nFileWidth, &outRow[std::size_t(c) * nOutPlane]);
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
    const std::uint8_t* pPlane = outRow.data();
    if (nChannels == 1) {
        for (int x = 0; x < nWf; ++x, pPixel += step)
            *pPixel = pPlane[x];
        return;
    }
    for (int x = 0; x < nWf; ++x, pPixel += step) {
        pPixel[0] = pPlane[x];
        pPixel[1] = pPlane[nOutPlane + x];
        pPixel[2] = pPlane[2 * nOutPlane + x];
    }
}

CRowResampler::CRowResampler(int nSrcWidth, int nSrcHeight, RowFormat format, int nDstWidth,
                             int nDstHeight, int nOrientation, double srcExtentWidth,
                             double srcExtentHeight)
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
        s.nBoxY = std::clamp(nSrcHeight / (2 * s.nFileHeight), 1, kMaxBoxRows);
        s.nBoxWidth = (nSrcWidth + s.nBoxX - 1) / s.nBoxX;
        s.nBoxHeight = (nSrcHeight + s.nBoxY - 1) / s.nBoxY;
        // The filter works on the boxes' grid, where a source pixel p lies at
        // p / box: a last, partial box does not stretch the picture.
        const double extentX = srcExtentWidth > 0 ? srcExtentWidth : nSrcWidth;
        const double extentY = srcExtentHeight > 0 ? srcExtentHeight : nSrcHeight;
        const double scaleX = extentX / s.nFileWidth / s.nBoxX;
        const double scaleY = extentY / s.nFileHeight / s.nBoxY;
        s.across = LanczosFilter(s.nBoxWidth, s.nFileWidth, scaleX, kOutputBlock, kTapBlock);
        s.down = LanczosFilter(s.nBoxHeight, s.nFileHeight, scaleY, 1, 1);

        const int nC = s.nChannels;
        if (s.nBoxX > 1 || s.nBoxY > 1) {
            s.nSumBytes = HasAlpha(format) ? nC : RowFormatBytes(format);
            if (HasAlpha(format))
                s.composited.resize(std::size_t(nSrcWidth) * nC);
            s.sums.resize(std::size_t(nSrcWidth) * s.nSumBytes);
        }
        s.nPlane = std::size_t(RoundUp(s.nBoxWidth, kVector));
        s.nRing = s.down.nTaps;
        s.ring.resize(std::size_t(s.nRing) * nC * s.nPlane);
        s.rows.resize(std::size_t(s.nRing));
        s.nColumnPlane = s.nPlane + std::size_t(s.across.nTaps);
        s.column.resize(std::size_t(nC) * s.nColumnPlane);
        s.nOutPlane = std::size_t(RoundUp(s.nFileWidth, kOutputBlock));
        s.outRow.resize(std::size_t(nC) * s.nOutPlane);
        const int nUprightWidth = bTurned ? nSrcHeight : nSrcWidth;
        const int nUprightHeight = bTurned ? nSrcWidth : nSrcHeight;
        s.pRecord.reset(NewPictureRecord(nC == 1 ? PictureLayout::Grey : PictureLayout::Rgb,
                                         nDstWidth, nDstHeight, nUprightWidth, nUprightHeight));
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
    ++m_pState->nRowsIn;
    m_pState->AddRow(pRow);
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
