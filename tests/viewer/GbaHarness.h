// SPDX-License-Identifier: MIT
#pragma once

// Runs a cartridge image in libmgba, frame by frame, and reads back what the
// viewer reports, its VRAM and the emulator's picture. Shared by the viewer's
// tests and its benchmark.

#include "console/ConsoleModel.h"
#include "status.h"

#include <cstdint>
#include <vector>

struct mCore;

class CGbaHarness
{
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;
    static constexpr int kPixels = kWidth * kHeight;
    static constexpr std::uint32_t kCyclesPerFrame = 280896;

    // The console's keys: libmgba numbers them as KEYINPUT does, and so does
    // the console on the host.
    using enum CConsoleModel::Key;

    CGbaHarness();
    ~CGbaHarness();
    CGbaHarness(const CGbaHarness&) = delete;
    CGbaHarness& operator=(const CGbaHarness&) = delete;

    // Loads the image and resets the console, skipping the BIOS.
    bool Boot(const std::vector<std::uint8_t>& image);
    // After Boot, before the first frame: what a flash cartridge's menu may
    // leave behind. Every display register the viewer uses gets a value from
    // the seed, and the user, IRQ and supervisor stack pointers point into the
    // frame buffer, so that a viewer relying on any of them draws wrong.
    void FillStartStateWithGarbage(std::uint32_t seed);
    // After Boot, before the first frame: what a flash cartridge's menu may
    // leave running.
    enum class Leftover {
        kTone,        // the four tone and noise channels at full volume, both sides
        kDirectSound, // DMA 1 feeding FIFO A from the cartridge at timer 0's rate
        kDmaToVram,   // DMA 3 repeating into the frame buffer at every horizontal blank
        kTimers,      // timers 0 and 1 counting, their interrupts asked for
    };
    void LeaveRunning(Leftover what);
    void RunFrames(int nFrames);
    // Runs the frames and returns the sound's swing over them: the largest
    // sample less the smallest, both sides; 0 is silence.
    int RunFramesListening(int nFrames);
    // An I/O register as the program would read it.
    std::uint16_t Io(std::uint32_t nAddress) const;
    // Holds the keys for two frames, so the viewer's once-a-frame poll sees them.
    void Press(std::uint32_t keys);
    // Holds the keys for nFrames frames, then releases them.
    void Hold(std::uint32_t keys, int nFrames);

    kd_status Status() const;
    // nBytes of IWRAM from nAddress; empty if they are not all in it.
    std::vector<std::uint8_t> Iwram(std::uint32_t nAddress, std::size_t nBytes) const;
    // Runs frames until the viewer publishes a screen after serial; false if
    // that takes more than nMaxFrames. *pFrames receives the frames run.
    bool WaitForScreen(std::uint32_t serial, int nMaxFrames, int* pFrames = nullptr);
    // Press, then wait for the screen it brings.
    bool PressAndWait(std::uint32_t keys, int nMaxFrames, int* pFrames = nullptr);

    // Mode 3's frame buffer as stored, and the picture the emulator drew, both
    // as 15-bit console colours.
    std::vector<std::uint16_t> Vram() const;
    std::vector<std::uint16_t> Screen() const;
    // The emulator's picture as 0x00BBGGRR words.
    const std::vector<std::uint32_t>& Picture() const { return m_picture; }
    std::uint64_t Frames() const { return m_nFrames; }

private:
    void Listen();

    mCore* m_pCore = nullptr;
    std::vector<short> m_samples;
    int m_nLow = 0, m_nHigh = 0;
    bool m_bHeard = false;
    std::vector<std::uint32_t> m_picture;
    std::uint64_t m_nFrames = 0;
};
