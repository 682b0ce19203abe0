// SPDX-License-Identifier: MIT
#pragma once

// The console on the host: the viewer's own C code (its album, inflate,
// texts, font, video and main loop) run on a small model of what it uses of
// the console: mode 3's bitmap on BG2, the caption's 4-bit sprites over it
// in 1D mapping, the darkening fade of BLDCNT and BLDY, the vertical blank's
// interrupt, the keys and the TM2/TM3 cycle count, advanced a frame at a
// time. Not an emulator: the viewer's code runs natively, on a thread of
// its own that hands each frame back at its wait for the vertical blank, so
// that only one of the two threads ever runs at a time.
//
// There is one console a process, as the viewer's C code keeps its state in
// statics: a second model while one lives is refused (std::logic_error).

#include "status.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CConsoleModel
{
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;
    static constexpr int kPixels = kWidth * kHeight;

    // The console's keys the viewer answers, as KEYINPUT numbers them
    // (pressed = set here).
    enum Key : std::uint32_t {
        kKeyA = 1u << 0,
        kKeyStart = 1u << 3,
        kKeyRight = 1u << 4,
        kKeyLeft = 1u << 5,
        kKeyUp = 1u << 6,
        kKeyDown = 1u << 7,
        kKeyR = 1u << 8,
        kKeyL = 1u << 9,
    };

    // The cartridge's bytes from its start, the PHOTOS block at nBlockOffset
    // (0 for a block alone; at or past the end for a viewer without one).
    // The viewer starts on it at once and runs to its first wait.
    CConsoleModel(std::vector<std::uint8_t> image, std::uint32_t nBlockOffset);
    ~CConsoleModel();
    CConsoleModel(const CConsoleModel&) = delete;
    CConsoleModel& operator=(const CConsoleModel&) = delete;

    // One frame: the screen drawn from the display as it stands, the
    // vertical blank with the keys held, then the viewer's work until it
    // waits for the next one.
    void RunFrame(std::uint32_t keys);

    // The last frame drawn, as 15-bit console colours.
    const std::vector<std::uint16_t>& Screen() const { return m_screen; }
    kd_status Status() const;
    std::uint64_t Frames() const { return m_nFrames; }

    // The viewer's side, on its thread (console_model.h): hands the frame
    // back and returns once the next is due, nonzero to stop the viewer.
    int WaitFrame();

private:
    void StartViewer();
    void Draw();
    void DrawSprites(std::vector<std::uint8_t>& layer);
    void VerticalBlank(std::uint32_t keys);
    // Hands the turn to the viewer and waits until it hands it back.
    void ViewersTurn();

    std::vector<std::uint8_t> m_image;
    std::vector<std::uint16_t> m_screen;
    std::vector<std::uint8_t> m_layer; // each pixel's layer, for the fade
    std::uint64_t m_nFrames = 0;
    std::uint32_t m_nCycles = 0;

    std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    bool m_bViewersTurn = false;
    bool m_bStop = false;
    std::thread m_viewer;
};
