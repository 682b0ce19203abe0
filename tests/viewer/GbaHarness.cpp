/*
 * Drives a libmgba console through the core's function pointers, so that a test can play a
 * cartridge image without a window. Boot must succeed before any method that touches the core is
 * called. Emulated time passes only in RunFrames, which Press, Hold and WaitForScreen go through,
 * so the frame count covers them too. The viewer answers through a status block in memory, whose
 * serial tells one screen from the next.
 */
#include "GbaHarness.h"

#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gba/core.h>
#include <mgba/internal/arm/arm.h>

#include <cstdarg>
#include <cstring>
#include <random>

namespace {

void IgnoreLog(mLogger*, int, mLogLevel, const char*, va_list) {}

mLogger g_silentLogger = {IgnoreLog, nullptr};

} // namespace

CGbaHarness::CGbaHarness() : m_picture(kPixels, 0)
{
    mLogSetDefaultLogger(&g_silentLogger);
}

CGbaHarness::~CGbaHarness()
{
    // The configuration is part of the core, so it goes first, while the core still exists.
    if (m_pCore) {
        mCoreConfigDeinit(&m_pCore->config);
        m_pCore->deinit(m_pCore);
    }
}

bool CGbaHarness::Boot(const std::vector<std::uint8_t>& image)
{
    m_pCore = GBACoreCreate();
    if (!m_pCore || !m_pCore->init(m_pCore))
        return false;
    mCoreInitConfig(m_pCore, nullptr);
    m_pCore->opts.skipBios = true;
    // The core draws straight into m_picture, which must therefore never be resized. The stride is
    // in pixels, not bytes.
    m_pCore->setVideoBuffer(m_pCore, reinterpret_cast<color_t*>(m_picture.data()), kWidth);
    VFile* pRom = VFileMemChunk(image.data(), image.size());
    if (!pRom || !m_pCore->loadROM(m_pCore, pRom))
        return false;
    m_pCore->reset(m_pCore);
    return true;
}

void CGbaHarness::FillStartStateWithGarbage(std::uint32_t seed)
{
    // Setting bit 0 of each halfword keeps all these registers from being zero: a draw ending in
    // 0000 is written as 0001.
    std::mt19937 rng(seed);
    // DISPCNT, GREENSWAP, BG2CNT, BG2's matrix, the windows, mosaic and blending.
    for (const std::uint32_t address : {0x04000000u, 0x04000002u, 0x0400000Cu, 0x04000020u, 0x04000022u,
                                        0x04000024u, 0x04000026u, 0x04000040u, 0x04000042u, 0x04000044u,
                                        0x04000046u, 0x04000048u, 0x0400004Au, 0x0400004Cu, 0x04000050u,
                                        0x04000052u, 0x04000054u})
        m_pCore->busWrite16(m_pCore, address, std::uint16_t(rng() | 1));
    // BG2's reference point.
    m_pCore->busWrite32(m_pCore, 0x04000028, rng() & 0x0FFFFFFF);
    m_pCore->busWrite32(m_pCore, 0x0400002C, rng() & 0x0FFFFFFF);
    // The viewer starts in system mode; the other two stacks are banked.
    ARMCore* pCpu = static_cast<ARMCore*>(m_pCore->cpu);
    // The mask 0xFFC keeps the pointer word-aligned and below 0x0600A000, so the three stacks
    // start in separate ranges.
    pCpu->gprs[ARM_SP] = std::int32_t(0x06009000 + (rng() & 0xFFC));
    pCpu->bankedRegisters[BANK_IRQ][0] = std::int32_t(0x06006000 + (rng() & 0xFFC));
    pCpu->bankedRegisters[BANK_SUPERVISOR][0] = std::int32_t(0x06003000 + (rng() & 0xFFC));
}

void CGbaHarness::RunFrames(int nFrames)
{
    for (int i = 0; i < nFrames; ++i) {
        m_pCore->runFrame(m_pCore);
        ++m_nFrames;
    }
}

void CGbaHarness::Press(std::uint32_t keys)
{
    m_pCore->setKeys(m_pCore, keys);
    RunFrames(2);
    // The viewer sees the release only once another frame runs; a second Press before that looks
    // like one longer hold.
    m_pCore->setKeys(m_pCore, 0);
}

void CGbaHarness::Hold(std::uint32_t keys, int nFrames)
{
    m_pCore->setKeys(m_pCore, keys);
    RunFrames(nFrames);
    m_pCore->setKeys(m_pCore, 0);
}

kd_status CGbaHarness::Status() const
{
    kd_status status{};
    std::size_t nSize = 0;
    const void* pIwram = mCoreGetMemoryBlock(m_pCore, KD_STATUS_ADDRESS, &nSize);
    if (pIwram && nSize >= sizeof status)
        std::memcpy(&status, pIwram, sizeof status);
    return status;
}

std::vector<std::uint8_t> CGbaHarness::Iwram(std::uint32_t nAddress, std::size_t nBytes) const
{
    // Comparing offsets rather than end addresses avoids wrap-around: with 0x8000 bytes, offset
    // 0x7FF0 leaves 0x10, so asking for 0x20 gives nothing.
    constexpr std::uint32_t kIwram = 0x03000000;
    std::size_t nSize = 0;
    const auto* pIwram = static_cast<const std::uint8_t*>(mCoreGetMemoryBlock(m_pCore, kIwram, &nSize));
    if (!pIwram || nAddress < kIwram || nAddress - kIwram > nSize || nBytes > nSize - (nAddress - kIwram))
        return {};
    return std::vector<std::uint8_t>(pIwram + (nAddress - kIwram), pIwram + (nAddress - kIwram) + nBytes);
}

bool CGbaHarness::WaitForScreen(std::uint32_t serial, int nMaxFrames, int* pFrames)
{
    int n = 0;
    while (Status().serial == serial) {
        if (n == nMaxFrames) {
            if (pFrames)
                *pFrames = n;
            return false;
        }
        RunFrames(1);
        ++n;
    }
    if (pFrames)
        *pFrames = n;
    return Status().magic == KD_STATUS_MAGIC;
}

bool CGbaHarness::PressAndWait(std::uint32_t keys, int nMaxFrames, int* pFrames)
{
    // Taken before the press, since the new screen may come during the two frames Press runs.
    const std::uint32_t serial = Status().serial;
    Press(keys);
    int n = 0;
    const bool bShown = WaitForScreen(serial, nMaxFrames, &n);
    if (pFrames)
        *pFrames = n + 2;
    return bShown;
}

std::vector<std::uint16_t> CGbaHarness::Vram() const
{
    std::vector<std::uint16_t> pixels(kPixels, 0);
    std::size_t nSize = 0;
    const void* pVram = mCoreGetMemoryBlock(m_pCore, 0x06000000, &nSize);
    if (pVram && nSize >= kPixels * 2)
        std::memcpy(pixels.data(), pVram, kPixels * 2);
    return pixels;
}

std::vector<std::uint16_t> CGbaHarness::Screen() const
{
    std::vector<std::uint16_t> pixels(kPixels);
    for (int i = 0; i < kPixels; ++i) {
        // Each channel loses its low three bits: 0x00FF8040 gives red 8, green 16 and blue 31,
        // packed as 0x7E08. Bit 15 stays clear.
        const std::uint32_t c = m_picture[std::size_t(i)];
        pixels[std::size_t(i)] = std::uint16_t(((c & 0xFF) >> 3) | (((c >> 8) & 0xFF) >> 3) << 5 |
                                               (((c >> 16) & 0xFF) >> 3) << 10);
    }
    return pixels;
}
