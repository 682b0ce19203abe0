// SPDX-License-Identifier: MIT
#pragma once

// The console's screen in the window: the viewer itself, run on the host
// (console/ConsoleModel.h) from the PHOTOS block in memory, as the cartridge
// will run it: its fades, caption, paging, jumps of ten and slideshow, at 60
// frames a second. The keyboard and the buttons under the screen are the
// console's keys; the screen is zoomed by whole device pixels, so that on a
// desktop scaled to 125% or 150% the console's pixels stay square and sharp.

#include "cartridge/ScreenModel.h"

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CConsoleModel;
class CConsoleScreen;
class QKeyEvent;

// Where the console's screen goes in a widget of logical size, in device
// pixels: the largest whole zoom that fits (at least 1), centred.
QRect ConsoleScreenRect(QSize logical, qreal devicePixelRatio);

// The console's key a keyboard key gives, or 0: the arrows, A, L and R (also
// Page Up and Page Down), and Enter for Start.
std::uint32_t ConsoleKeyFor(int nQtKey);

class CConsoleView : public QWidget
{
    Q_OBJECT

public:
    // The cartridge's bytes with the PHOTOS block at nBlockOffset (0 for a
    // block alone). There is one console a process: the view that runs one
    // must be gone before another is made.
    CConsoleView(std::vector<std::uint8_t> image, std::uint32_t nBlockOffset, QWidget* pParent = nullptr);
    ~CConsoleView() override;

    const CConsoleModel& Console() const { return *m_pConsole; }
    // The console's keys held now, from the keyboard and the buttons.
    std::uint32_t HeldKeys() const { return m_keyboardKeys | m_buttonKeys; }
    // The frames due by the clock since the view opened, run now: what the
    // view's timer does, at most a few frames at a time.
    void RunDueFrames();
    // Runs frames with the keys held now and shows the last.
    void RunFrames(int nFrames);
    // The screen the console's frames are shown on (Exact at first): the
    // frame shown now at once, and every frame after it.
    void SetScreenProfile(ScreenProfile profile);
    ScreenProfile GetScreenProfile() const;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    // The console runs while the view is shown, and goes on where it was.
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    std::unique_ptr<CConsoleModel> m_pConsole;
    CConsoleScreen* m_pScreen = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::int64_t m_nFramesRun = 0;
    std::uint32_t m_keyboardKeys = 0;
    std::uint32_t m_buttonKeys = 0;
    // Pressed since the last frame: held for the next one even when already
    // released, since the viewer reads the keys once a frame.
    std::uint32_t m_tappedKeys = 0;
};
