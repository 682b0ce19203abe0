// SPDX-License-Identifier: MIT
#include "FloatResampler.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

// The same filter as the library's resampler (Lanczos-3 after whole-pixel box
// averages beyond twice) computed in single-precision floats on a whole
// picture: the reference the fixed-point, row-fed resampler is held to.

namespace {

constexpr double kLobes = 3;

// For every output sample along one axis, the input samples it is made of and
// their weights, the same number of taps for every sample. Indices beyond the
// edges are clamped to the edge sample.
struct CTaps {
    int nTaps = 0;
    std::vector<int> index;
    std::vector<float> weight;
};

double Sinc(double x)
{
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Output sample o is centred on (o + 0.5) * scale in input samples.
CTaps LanczosTaps(int nIn, int nOut, double scale)
{
    const double stretch = std::max(1.0, scale);
    const double support = kLobes * stretch;
    CTaps taps;
    taps.nTaps = int(std::ceil(2 * support)) + 1;
    taps.index.resize(std::size_t(nOut) * taps.nTaps);
    taps.weight.resize(taps.index.size());
    for (int o = 0; o < nOut; ++o) {
        const double centre = (o + 0.5) * scale;
        const int first = int(std::floor(centre - support));
        double sum = 0;
        for (int t = 0; t < taps.nTaps; ++t) {
            const double d = (first + t + 0.5 - centre) / stretch;
            const double w = std::abs(d) < kLobes ? Sinc(d) * Sinc(d / kLobes) : 0;
            taps.weight[std::size_t(o) * taps.nTaps + t] = float(w);
            taps.index[std::size_t(o) * taps.nTaps + t] = std::clamp(first + t, 0, nIn - 1);
            sum += w;
        }
        for (int t = 0; t < taps.nTaps; ++t)
            taps.weight[std::size_t(o) * taps.nTaps + t] /= float(sum);
    }
    return taps;
}

// Averages of nFactor samples; the last box takes what is left.
CTaps BoxTaps(int nIn, int nFactor)
{
    const int nOut = (nIn + nFactor - 1) / nFactor;
    CTaps taps;
    taps.nTaps = nFactor;
    taps.index.resize(std::size_t(nOut) * nFactor);
    taps.weight.resize(taps.index.size());
    for (int o = 0; o < nOut; ++o) {
        const int nCount = std::min(nFactor, nIn - o * nFactor);
        for (int t = 0; t < nFactor; ++t) {
            taps.index[std::size_t(o) * nFactor + t] = std::min(o * nFactor + t, nIn - 1);
            taps.weight[std::size_t(o) * nFactor + t] = t < nCount ? 1.0f / float(nCount) : 0;
        }
    }
    return taps;
}

// One separable pass: each output row is first the weighted sum of input rows,
// eight values at a time in registers, which the compiler turns into vector
// code; then it is resampled across, the channels of a pixel side by side.
// Input rows are turned into floats once, into a ring of rows: the rows one
// output row needs are consecutive and fewer than the ring holds, and every
// input row serves several output rows in turn. Only the channels kept are
// turned into floats.
bool Resample(const std::uint8_t* pIn, int nInWidth, int nInBytes, const CTaps& across,
              const CTaps& down, std::uint8_t* pOut, int nOutWidth, int nOutHeight,
              int nOutChannels)
{
    const std::size_t nInRow = std::size_t(nInWidth) * nInBytes;
    const std::size_t nRow = std::size_t(nInWidth) * nOutChannels;
    const auto nRing = std::size_t(down.nTaps);
    // Four floats are read per pixel whatever its size: up to three more at the
    // end.
    std::vector<float> sum(nRow + 3);
    std::vector<float> ring(nRing * nRow);
    std::vector<int> ringRow(nRing, -1);
    std::vector<const float*> rows(nRing);
    for (int y = 0; y < nOutHeight; ++y) {
        const float* pWeights = &down.weight[std::size_t(y) * down.nTaps];
        for (int t = 0; t < down.nTaps; ++t) {
            const int nIndex = down.index[std::size_t(y) * down.nTaps + t];
            const std::size_t slot = std::size_t(nIndex) % nRing;
            float* pSlot = &ring[slot * nRow];
            if (ringRow[slot] != nIndex) {
                const std::uint8_t* pRow = pIn + nInRow * std::size_t(nIndex);
                if (nInBytes == nOutChannels)
                    std::copy(pRow, pRow + nInRow, pSlot);
                else
                    for (int x = 0; x < nInWidth; ++x)
                        for (int c = 0; c < nOutChannels; ++c)
                            pSlot[x * nOutChannels + c] = float(pRow[x * nInBytes + c]);
                ringRow[slot] = nIndex;
            }
            rows[std::size_t(t)] = pSlot;
        }
        float* pSum = sum.data();
        std::size_t i = 0;
        for (; i + 8 <= nRow; i += 8) {
            float acc[8] = {};
            for (int t = 0; t < down.nTaps; ++t) {
                const float* pRow = rows[std::size_t(t)] + i;
                for (int k = 0; k < 8; ++k)
                    acc[k] += pWeights[t] * pRow[k];
            }
            std::copy(acc, acc + 8, pSum + i);
        }
        for (; i < nRow; ++i) {
            float acc = 0;
            for (int t = 0; t < down.nTaps; ++t)
                acc += pWeights[t] * rows[std::size_t(t)][i];
            pSum[i] = acc;
        }
        std::uint8_t* pOutRow = pOut + std::size_t(y) * nOutWidth * nOutChannels;
        for (int x = 0; x < nOutWidth; ++x) {
            const int* pIndex = &across.index[std::size_t(x) * across.nTaps];
            const float* pWeight = &across.weight[std::size_t(x) * across.nTaps];
            float v[4] = {};
            for (int t = 0; t < across.nTaps; ++t) {
                const float* pPixel = pSum + std::size_t(pIndex[t]) * nOutChannels;
                for (int c = 0; c < 4; ++c)
                    v[c] += pWeight[t] * pPixel[c];
            }
            for (int c = 0; c < nOutChannels; ++c)
                pOutRow[x * nOutChannels + c] = std::uint8_t(std::clamp(v[c] + 0.5f, 0.0f, 255.0f));
        }
    }
    return true;
}

} // namespace

bool ResamplePixels(const std::uint8_t* pIn, int nInWidth, int nInHeight, int nInBytes,
                    std::uint8_t* pOut, int nOutWidth, int nOutHeight, int nOutChannels)
{
    const int nBoxX = std::max(1, nInWidth / (2 * nOutWidth));
    const int nBoxY = std::max(1, nInHeight / (2 * nOutHeight));
    const double scaleX = double(nInWidth) / nOutWidth;
    const double scaleY = double(nInHeight) / nOutHeight;
    // Every allocation here is small next to the picture itself, but a failed
    // one must still leave the picture as it was.
    try {
        if (nBoxX == 1 && nBoxY == 1)
            return Resample(pIn, nInWidth, nInBytes, LanczosTaps(nInWidth, nOutWidth, scaleX),
                            LanczosTaps(nInHeight, nOutHeight, scaleY), pOut, nOutWidth, nOutHeight,
                            nOutChannels);
        const CTaps boxAcross = BoxTaps(nInWidth, nBoxX);
        const CTaps boxDown = BoxTaps(nInHeight, nBoxY);
        const int nBoxWidth = int(boxAcross.index.size()) / nBoxX;
        const int nBoxHeight = int(boxDown.index.size()) / nBoxY;
        std::vector<std::uint8_t> boxes(std::size_t(nBoxWidth) * nBoxHeight * nOutChannels);
        // The filter works on the boxes' grid, where an input pixel s lies at
        // s / box: a last, partial box does not stretch the picture.
        return Resample(pIn, nInWidth, nInBytes, boxAcross, boxDown, boxes.data(), nBoxWidth,
                        nBoxHeight, nOutChannels) &&
               Resample(boxes.data(), nBoxWidth, nOutChannels,
                        LanczosTaps(nBoxWidth, nOutWidth, scaleX / nBoxX),
                        LanczosTaps(nBoxHeight, nOutHeight, scaleY / nBoxY), pOut, nOutWidth,
                        nOutHeight, nOutChannels);
    }
    catch (const std::bad_alloc&) {
        return false;
    }
}
