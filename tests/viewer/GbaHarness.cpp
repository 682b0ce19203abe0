// SPDX-License-Identifier: MIT
#include "GbaHarness.h"

#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gba/core.h>
#include <mgba/internal/arm/arm.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <random>

// blip_buf's reading end, which libmgba exports without a header.
extern "C" {
struct blip_t;
int blip_samples_avail(const blip_t* pBuffer);
int blip_read_samples(blip_t* pBuffer, short* pOut, int nCount, int bStereo);
}

namespace {

void IgnoreLog(mLogger*, int, mLogLevel, const char*, va_list) {}

// The default logger is set for the whole process and kept by pointer, so this object has static
// storage and outlives every harness.
mLogger g_silentLogger = {IgnoreLog, nullptr};

} // namespace

CGbaHarness::CGbaHarness() : m_picture(kPixels, 0)
{
    mLogSetDefaultLogger(&g_silentLogger);
}

CGbaHarness::~CGbaHarness()
{
    if (m_pCore) {
        // The config lives inside the core, and deinit frees the core itself, so the config has to
        // be released first.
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
    // The reset below reads this option, so it has to be set before that call.
    m_pCore->opts.skipBios = true;
    // The core keeps this pointer and draws later frames through it, so m_picture must not be
    // resized from here on. The stride is in pixels, not bytes.
    m_pCore->setVideoBuffer(m_pCore, reinterpret_cast<color_t*>(m_picture.data()), kWidth);
    VFile* pRom = VFileMemChunk(image.data(), image.size());
    if (!pRom || !m_pCore->loadROM(m_pCore, pRom))
        return false;
    m_pCore->reset(m_pCore);
    return true;
}

void CGbaHarness::FillStartStateWithGarbage(std::uint32_t seed)
{
    // The same seed gives the same garbage on each run. The 16-bit writes force bit 0 on, so none
    // of those registers is left at zero.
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
    // The mask 0xFFC keeps the pointer word-aligned within 4 KiB, here 0x06009000 to 0x06009FFC.
    // The three stack ranges do not overlap, and they all lie below 0x06012C00, where the
    // 76800-byte frame buffer ends.
    pCpu->gprs[ARM_SP] = std::int32_t(0x06009000 + (rng() & 0xFFC));
    pCpu->bankedRegisters[BANK_IRQ][0] = std::int32_t(0x06006000 + (rng() & 0xFFC));
    pCpu->bankedRegisters[BANK_SUPERVISOR][0] = std::int32_t(0x06003000 + (rng() & 0xFFC));
}

void CGbaHarness::LeaveRunning(Leftover what)
{
    const auto write = [this](std::uint32_t nAddress, std::uint32_t value) {
        m_pCore->busWrite16(m_pCore, nAddress, std::uint16_t(value));
    };
    const auto write32 = [this](std::uint32_t nAddress, std::uint32_t value) {
        m_pCore->busWrite32(m_pCore, nAddress, value);
    };
    switch (what) {
    case Leftover::kTone:
        // The master switch comes first, because the hardware ignores writes to the tone and noise
        // registers while it is off.
        write(0x04000084, 0x0080); // master on
        write(0x04000080, 0xFF77); // every channel to both sides, full volume
        write(0x04000082, 0x0002); // the channels at 100%
        write(0x04000062, 0xF080); // channel 1: volume 15, no envelope, half duty
        // The low 11 bits are 0x600 = 1536, which gives 131072 / (2048 - 1536) = 256 Hz. Bit 15
        // restarts the channel, so the volume and duty are written before it.
        write(0x04000064, 0x8600); // its frequency, restarted, no length
        write(0x04000068, 0xF0C0);
        write(0x0400006C, 0x8500);
        for (std::uint32_t i = 0; i < 16; i += 2)
            write(0x04000090 + i, i < 8 ? 0xFFFF : 0x0000); // a square wave
        write(0x04000070, 0x0080); // channel 3's output on
        write(0x04000072, 0x2000); // at full volume
        write(0x04000074, 0x8400);
        write(0x04000078, 0xF000); // noise: volume 15
        write(0x0400007C, 0x8020);
        break;
    case Leftover::kDirectSound:
        write(0x04000084, 0x0080);
        write(0x04000082, 0x0304); // FIFO A at 100% to both sides, timer 0
        write32(0x040000BC, 0x08000000);
        write32(0x040000C0, 0x040000A0);
        // Setting the enable bit latches the source and destination, so both are written before
        // this.
        write(0x040000C6, 0xB640); // DMA 1: on, at the FIFO's request, 32-bit, repeat, fixed destination
        // The timer counts up from 0xFC00 and overflows after 0x400 = 1024 cycles: 16777216 / 1024
        // = 16384 times a second.
        write(0x04000100, 0xFC00); // timer 0 at 16 kHz
        write(0x04000102, 0x0080);
        break;
    case Leftover::kDmaToVram:
        write32(0x040000D4, 0x08000000);
        write32(0x040000D8, 0x06004B00); // the frame buffer's middle rows
        // 64 halfwords for each transfer. The destination is 0x4B00 = 19200 bytes in, or 40 rows
        // of 480 bytes, and is reloaded each time, so the first 64 pixels of row 40 are
        // overwritten again and again.
        write(0x040000DC, 0x0040);
        write(0x040000DE, 0xA260); // DMA 3: on, at each horizontal blank, repeat, reloaded destination
        break;
    case Leftover::kTimers:
        // From 0xFF00, timer 0 overflows every 256 cycles. Timer 1 counts those overflows up from
        // 0, so its own interrupt comes after 65536 of them, about once a second.
        write(0x04000100, 0xFF00);
        write(0x04000102, 0x00C0); // running, its overflow interrupt on
        write(0x04000106, 0x00C4); // cascaded
        write(0x04000200, 0x0018); // both interrupts enabled
        write(0x04000208, 0x0001);
        break;
    }
}

std::uint16_t CGbaHarness::Io(std::uint32_t nAddress) const
{
    return std::uint16_t(m_pCore->busRead16(m_pCore, nAddress));
}

int CGbaHarness::RunFramesListening(int nFrames)
{
    // Clearing the flag is enough to start a new range: Listen then overwrites both the low and
    // the high with the first sample it reads.
    m_bHeard = false;
    RunFrames(nFrames);
    return m_bHeard ? m_nHigh - m_nLow : 0;
}

// Both sides' samples, taken every frame so that the buffers never fill.
void CGbaHarness::Listen()
{
    for (int ch = 0; ch < 2; ++ch) {
        blip_t* pBuffer = m_pCore->getAudioChannel(m_pCore, ch);
        const int n = blip_samples_avail(pBuffer);
        // At least one element, so that data() is a usable pointer even when no samples are
        // waiting.
        m_samples.resize(std::size_t(std::max(n, 1)));
        // The last argument, 0, packs the samples one after another instead of leaving every
        // second slot free for the other side.
        const int nRead = blip_read_samples(pBuffer, m_samples.data(), n, 0);
        for (int k = 0; k < nRead; ++k) {
            const int v = m_samples[std::size_t(k)];
            m_nLow = m_bHeard ? std::min(m_nLow, v) : v;
            m_nHigh = m_bHeard ? std::max(m_nHigh, v) : v;
            m_bHeard = true;
        }
    }
}

void CGbaHarness::RunFrames(int nFrames)
{
    for (int i = 0; i < nFrames; ++i) {
        m_pCore->runFrame(m_pCore);
        Listen();
        ++m_nFrames;
    }
}

void CGbaHarness::Press(std::uint32_t keys)
{
    m_pCore->setKeys(m_pCore, keys);
    // The release after this is only seen by the next frame that runs. Two presses of the same key
    // with no frame between them look like one hold of four frames.
    RunFrames(2);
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
    // Stays all zero if the memory block is missing or too short, so callers then read serial 0.
    kd_status status{};
    std::size_t nSize = 0;
    const void* pIwram = mCoreGetMemoryBlock(m_pCore, KD_STATUS_ADDRESS, &nSize);
    if (pIwram && nSize >= sizeof status)
        std::memcpy(&status, pIwram, sizeof status);
    return status;
}

std::vector<std::uint8_t> CGbaHarness::Iwram(std::uint32_t nAddress, std::size_t nBytes) const
{
    constexpr std::uint32_t kIwram = 0x03000000;
    std::size_t nSize = 0;
    const auto* pIwram = static_cast<const std::uint8_t*>(mCoreGetMemoryBlock(m_pCore, kIwram, &nSize));
    // The order of these tests keeps the unsigned subtractions from wrapping. With a 32 KiB block
    // and address 0x03007FFC the offset is 32764 and 4 bytes remain: asking for 4 succeeds, asking
    // for 5 returns empty.
    if (!pIwram || nAddress < kIwram || nAddress - kIwram > nSize || nBytes > nSize - (nAddress - kIwram))
        return {};
    return std::vector<std::uint8_t>(pIwram + (nAddress - kIwram), pIwram + (nAddress - kIwram) + nBytes);
}

bool CGbaHarness::WaitForScreen(std::uint32_t serial, int nMaxFrames, int* pFrames)
{
    int n = 0;
    // The status is read before any frame is run, so a screen already published costs 0 frames.
    // Any change of the serial ends the wait, not just an increase.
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
    // Taken before the press, because the new screen may already appear during the two frames that
    // Press runs.
    const std::uint32_t serial = Status().serial;
    Press(keys);
    int n = 0;
    const bool bShown = WaitForScreen(serial, nMaxFrames, &n);
    // Adds the two frames of Press, which nMaxFrames does not count, so a timeout reports
    // nMaxFrames + 2.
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
        const std::uint32_t c = m_picture[std::size_t(i)];
        // Keeps the top 5 bits of each 8-bit channel, with red lowest. For example 0x00F88008
        // gives red 1, green 16 and blue 31, which is 0x7E01.
        pixels[std::size_t(i)] = std::uint16_t(((c & 0xFF) >> 3) | (((c >> 8) & 0xFF) >> 3) << 5 |
                                               (((c >> 16) & 0xFF) >> 3) << 10);
    }
    return pixels;
}
