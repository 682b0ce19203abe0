// SPDX-License-Identifier: MIT
#include "ConsoleModel.h"

#include "console_model.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

extern "C" volatile struct kd_status kd_status;

namespace {

// The one model the viewer's wait hands its frames to.
std::atomic<CConsoleModel*> g_pRunning{nullptr};

constexpr std::uint32_t kCyclesPerFrame = 280896;

// Registers, as halfword indexes into the model's I/O.
constexpr std::size_t Io(std::uint32_t address) { return (address - 0x04000000u) / 2; }
constexpr std::size_t kDispcnt = Io(0x04000000);
constexpr std::size_t kDispstat = Io(0x04000004);
constexpr std::size_t kBldcnt = Io(0x04000050);
constexpr std::size_t kBldy = Io(0x04000054);
constexpr std::size_t kTm2Count = Io(0x04000108);
constexpr std::size_t kTm2Control = Io(0x0400010A);
constexpr std::size_t kTm3Count = Io(0x0400010C);
constexpr std::size_t kTm3Control = Io(0x0400010E);
constexpr std::size_t kKeyInput = Io(0x04000130);
constexpr std::size_t kIe = Io(0x04000200);
constexpr std::size_t kIf = Io(0x04000202);
constexpr std::size_t kIme = Io(0x04000208);

constexpr std::uint16_t kForcedBlank = 0x0080;
constexpr std::uint16_t kBg2 = 0x0400;
constexpr std::uint16_t kObj = 0x1000;
constexpr std::uint16_t kWhite = 0x7FFF;

// Which layer a pixel's colour came from, as BLDCNT's first-target bits name them.
enum Layer : std::uint8_t { kLayerBg2 = 0x04, kLayerObj = 0x10, kLayerBackdrop = 0x20 };

// Sprite sizes by shape (square, wide, tall) and size, in pixels.
constexpr int kSpriteSizes[3][4][2] = {
    {{8, 8}, {16, 16}, {32, 32}, {64, 64}},
    {{16, 8}, {32, 8}, {32, 16}, {64, 32}},
    {{8, 16}, {8, 32}, {16, 32}, {32, 64}},
};

// The fade to black: each 5-bit channel less its share evy/16, as the
// console's colour special effect computes it.
std::uint16_t Darken(std::uint16_t c, unsigned evy)
{
    std::uint16_t out = 0;
    for (int shift = 0; shift < 15; shift += 5) {
        const unsigned v = (c >> shift) & 31u;
        out = std::uint16_t(out | (v - v * evy / 16) << shift);
    }
    return out;
}

} // namespace

extern "C" int kd_model_wait_frame()
{
    return g_pRunning.load()->WaitFrame();
}

CConsoleModel::CConsoleModel(std::vector<std::uint8_t> image, std::uint32_t nBlockOffset)
    : m_image(std::move(image)), m_screen(kPixels, 0), m_layer(kPixels, 0)
{
    CConsoleModel* pNone = nullptr;
    if (!g_pRunning.compare_exchange_strong(pNone, this))
        throw std::logic_error("one console model at a time");
    // The console at power-on: memories cleared, no key pressed.
    std::memset(&kd_model, 0, sizeof kd_model);
    kd_model.io[kKeyInput] = 0x03FF;
    kd_model.rom = m_image.data();
    kd_model.rom_bytes = std::uint32_t(std::min<std::size_t>(m_image.size(), UINT32_MAX));
    kd_model.block_offset = nBlockOffset;
    try {
        StartViewer();
    }
    catch (...) {
        g_pRunning.store(nullptr);
        throw;
    }
    ViewersTurn();
}

void CConsoleModel::StartViewer()
{
    m_viewer = std::thread([this] {
        {
            std::unique_lock lock(m_mutex);
            m_turnChanged.wait(lock, [this] { return m_bViewersTurn; });
        }
        kd_model_run();
        const std::lock_guard lock(m_mutex);
        m_bViewersTurn = false;
        m_turnChanged.notify_all();
    });
}

CConsoleModel::~CConsoleModel()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_bViewersTurn = true;
    }
    m_turnChanged.notify_all();
    m_viewer.join();
    g_pRunning.store(nullptr);
}

void CConsoleModel::ViewersTurn()
{
    std::unique_lock lock(m_mutex);
    m_bViewersTurn = true;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return !m_bViewersTurn; });
}

int CConsoleModel::WaitFrame()
{
    std::unique_lock lock(m_mutex);
    m_bViewersTurn = false;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return m_bViewersTurn; });
    return m_bStop ? 1 : 0;
}

void CConsoleModel::RunFrame(std::uint32_t keys)
{
    Draw();
    VerticalBlank(keys);
    ViewersTurn();
}

void CConsoleModel::Draw()
{
    const std::uint16_t dispcnt = kd_model.io[kDispcnt];
    if (dispcnt & kForcedBlank) {
        std::fill(m_screen.begin(), m_screen.end(), kWhite);
        return;
    }
    // Mode 3's bitmap when BG2 is on, else the backdrop.
    std::vector<std::uint8_t>& layer = m_layer;
    if ((dispcnt & 7) == 3 && (dispcnt & kBg2)) {
        for (int i = 0; i < kPixels; ++i)
            m_screen[std::size_t(i)] = kd_model.vram[i] & kWhite;
        std::fill(layer.begin(), layer.end(), kLayerBg2);
    }
    else {
        std::fill(m_screen.begin(), m_screen.end(), std::uint16_t(kd_model.palette[0] & kWhite));
        std::fill(layer.begin(), layer.end(), kLayerBackdrop);
    }
    if (dispcnt & kObj)
        DrawSprites(layer);

    const std::uint16_t bldcnt = kd_model.io[kBldcnt];
    const unsigned evy = std::min(kd_model.io[kBldy] & 31u, 16u);
    if (((bldcnt >> 6) & 3) == 3 && evy > 0) {
        for (int i = 0; i < kPixels; ++i) {
            if (bldcnt & layer[std::size_t(i)])
                m_screen[std::size_t(i)] = Darken(m_screen[std::size_t(i)], evy);
        }
    }
}

// Regular 4-bit sprites, 1D mapping, over BG2 (whose priority the viewer
// leaves at 0, which sprites of priority 0 win); the lower OAM entry wins
// where two overlap.
void CConsoleModel::DrawSprites(std::vector<std::uint8_t>& layer)
{
    const auto* tiles = reinterpret_cast<const std::uint8_t*>(kd_model.vram) + 0x10000;
    const std::uint16_t* palette = kd_model.palette + 256;
    for (int n = 127; n >= 0; --n) {
        const std::uint16_t* attr = kd_model.oam + n * 4;
        const unsigned shape = attr[0] >> 14, size = attr[1] >> 14;
        if ((attr[0] & 0x0300) != 0 || (attr[0] & 0x2000) != 0 || shape == 3)
            continue; // hidden, affine or 8-bit: not the viewer's
        const int w = kSpriteSizes[shape][size][0], h = kSpriteSizes[shape][size][1];
        int y0 = attr[0] & 0xFF, x0 = attr[1] & 0x1FF;
        if (y0 >= kHeight)
            y0 -= 256;
        if (x0 >= kWidth)
            x0 -= 512;
        const unsigned tile = attr[2] & 0x3FF, bank = (attr[2] >> 12) * 16u;
        for (int y = std::max(0, -y0); y < h && y0 + y < kHeight; ++y) {
            for (int x = std::max(0, -x0); x < w && x0 + x < kWidth; ++x) {
                const unsigned t = tile + unsigned(y / 8 * (w / 8) + x / 8);
                const std::uint8_t byte = tiles[(t * 32 + unsigned(y % 8) * 4 + unsigned(x % 8) / 2) & 0x7FFF];
                const unsigned index = (x & 1) ? byte >> 4 : byte & 15u;
                if (index == 0)
                    continue;
                const std::size_t at = std::size_t((y0 + y) * kWidth + x0 + x);
                m_screen[at] = palette[bank + index] & kWhite;
                layer[at] = kLayerObj;
            }
        }
    }
}

void CConsoleModel::VerticalBlank(std::uint32_t keys)
{
    ++m_nFrames;
    // TM2 counts cycles and TM3 its overflows, a frame's at a time.
    if (kd_model.io[kTm2Control] & 0x80) {
        m_nCycles += kCyclesPerFrame;
        kd_model.io[kTm2Count] = std::uint16_t(m_nCycles);
        if (kd_model.io[kTm3Control] & 0x80)
            kd_model.io[kTm3Count] = std::uint16_t(m_nCycles >> 16);
    }
    kd_model.io[kKeyInput] = std::uint16_t(~keys & 0x03FF);
    if (kd_model.io[kDispstat] & 0x0008)
        kd_model.io[kIf] |= 1;
    if ((kd_model.io[kIme] & 1) && (kd_model.io[kIe] & kd_model.io[kIf]) && kd_model.irq_handler)
        kd_model.irq_handler();
    // The handler wrote the flags it served, which acknowledges them.
    kd_model.io[kIf] = 0;
}

struct kd_status CConsoleModel::Status() const
{
    struct kd_status status;
    std::memcpy(&status, const_cast<const struct kd_status*>(&kd_status), sizeof status);
    return status;
}
