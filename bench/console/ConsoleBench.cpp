// SPDX-License-Identifier: MIT
// The window's Console view: the time it takes to run and draw a frame (the
// viewer's work on the host model, the screen drawn from the model and
// painted at zoom 4), for every kind of screen, at its worst frame, against
// the 60 Hz frame it must fit in; and the frames from opening the view on a
// 700-photo album (its block made from the records the photos made as they
// loaded, as the window holds them) to its first screen shown. Goals: every frame in at
// most 0.12 of 16.7 ms, the first screen within 6 frames.
//
// Photos: the real ones `sh bench/fetch-photos.sh` fetches into the build
// folder, or those named as arguments.

#include "RealPhotos.h"
#include "cartridge/PhotosBlock.h"
#include "console/ConsoleModel.h"
#include "model/PhotoList.h"
#include "ui/ConsoleView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kGoal = 0.12;
constexpr int kAlbumPhotos = 700;

struct Timing
{
    int nFrames = 0;
    double totalMs = 0, maxMs = 0;
};

class CBench
{
public:
    explicit CBench(std::vector<std::uint8_t> block) : m_view(std::move(block), 0)
    {
        m_view.resize(CConsoleModel::kWidth * 4 + 40, CConsoleModel::kHeight * 4 + 80);
        m_view.show();
        QApplication::processEvents();
    }

    // One frame run and painted, timed into t.
    void Frame(Timing& t)
    {
        QElapsedTimer clock;
        clock.start();
        m_view.RunFrames(1);
        m_view.repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        ++t.nFrames;
        t.totalMs += ms;
        t.maxMs = std::max(t.maxMs, ms);
    }

    // The key held for two frames, then the frames until the screen it
    // brings is published (or nMax frames).
    void Press(int nQtKey, Timing& t, int nMax = 60)
    {
        const std::uint32_t serial = m_view.Console().Status().serial;
        QKeyEvent press(QEvent::KeyPress, nQtKey, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &press);
        Frame(t);
        Frame(t);
        QKeyEvent release(QEvent::KeyRelease, nQtKey, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &release);
        for (int n = 0; n < nMax && m_view.Console().Status().serial == serial; ++n)
            Frame(t);
    }

    void Idle(int nFrames, Timing& t)
    {
        for (int n = 0; n < nFrames; ++n)
            Frame(t);
    }

    const CConsoleModel& Console() const { return m_view.Console(); }

private:
    CConsoleView m_view;
};

void Print(const char* szKind, const Timing& t)
{
    const double ratio = t.maxMs / kFrameMs;
    std::printf("%-34s %6d %9.3f %9.3f %9.4f  %s\n", szKind, t.nFrames, t.totalMs / std::max(t.nFrames, 1),
                t.maxMs, ratio, ratio <= kGoal ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv)
{
#ifdef __linux__
    // One core, as the goal says: the viewer's thread, made later, inherits
    // it, and the two take turns on it.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0)
        std::printf("on one core (%d)\n", sched_getcpu());
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<std::string> paths = PhotosFromArguments(argc, argv);
    if (paths.empty())
        return 1;

    CPhotoList list;
    for (const std::string& path : paths)
        list.Add(path);
    // The records the photos made as they loaded, as the window holds them.
    std::vector<RomRecord> records;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        if (p->GetRecordBytes() != 0)
            records.push_back(p->GetRecord());
    if (records.empty())
        return 1;
    std::printf("%zu photos, their records made as they loaded\n\n", records.size());

    std::printf("%-34s %6s %9s %9s %9s  goal %.2f of a %.1f ms frame\n", "Frames of", "frames", "mean ms",
                "max ms", "max/frame", kGoal, kFrameMs);
    {
        CBench bench(MakePhotosBlock(records, 0).value());
        Timing boot, idle, paging, back, jump, caption, captionPaging, slideshow;
        bench.Idle(8, boot);
        bench.Idle(120, idle); // both neighbours inflated ahead
        for (std::size_t i = 0; i < records.size(); ++i)
            bench.Press(Qt::Key_Right, paging);
        for (int i = 0; i < 5; ++i)
            bench.Press(Qt::Key_Left, back, 60);
        for (int i = 0; i < 6; ++i)
            bench.Press(i % 2 ? Qt::Key_Up : Qt::Key_Down, jump);
        bench.Press(Qt::Key_A, caption);
        for (int i = 0; i < 5; ++i)
            bench.Press(Qt::Key_Right, captionPaging);
        bench.Press(Qt::Key_A, caption);
        bench.Press(Qt::Key_Return, slideshow);
        bench.Idle(3 * 300, slideshow);
        bench.Press(Qt::Key_Return, slideshow);
        Print("start and first photo", boot);
        Print("photo shown, neighbours inflated", idle);
        Print("paging on through all", paging);
        Print("paging back", back);
        Print("jumps of ten", jump);
        Print("caption shown and hidden", caption);
        Print("paging with the caption", captionPaging);
        Print("slideshow", slideshow);
    }
    {
        // A damaged photo between two good ones: its error screen.
        std::vector<RomRecord> damaged(records.begin(),
                                       records.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(records.size())));
        if (damaged.size() >= 2)
            damaged[1].bytes[KD_RECORD_HEADER_BYTES + 100] ^= 0x10;
        CBench bench(MakePhotosBlock(damaged, 0).value());
        Timing error;
        bench.Idle(8, error);
        for (int i = 0; i < 4; ++i)
            bench.Press(Qt::Key_Right, error);
        Print("error screens (a damaged photo)", error);
    }
    {
        CBench none(MakePhotosBlock({}, 1).value());
        Timing empty;
        none.Idle(60, empty);
        Print("error screen (no photos)", empty);
    }

    // Opening the view on 700 photos: the records the photos hold copied and
    // put in a block, as CPhotoList::MakeConsoleBlock does, the viewer
    // started, then frames until the first photo is on screen and until it
    // is shown whole (published).
    QElapsedTimer clock;
    clock.start();
    std::vector<RomRecord> album;
    for (int i = 0; i < kAlbumPhotos; ++i)
        album.push_back(records[std::size_t(i) % records.size()]);
    CBench bench(MakePhotosBlock(album, 0).value());
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    Timing first;
    int nVisible = 0, nShown = 0;
    for (int n = 1; n <= 30 && nShown == 0; ++n) {
        bench.Frame(first);
        const std::vector<std::uint16_t>& screen = bench.Console().Screen();
        if (nVisible == 0 && std::any_of(screen.begin(), screen.end(), [](std::uint16_t c) { return c != 0; }))
            nVisible = n;
        if (bench.Console().Status().serial != 0)
            nShown = n;
    }
    // The frames come at the display's pace once the view is open: the n-th
    // is on screen n frames after the opening's work.
    const double visible = openMs / kFrameMs + nVisible, shown = openMs / kFrameMs + nShown;
    std::printf("\n%d photos: the view opened (block made, viewer started) in %.1f ms, %.2f frames\n",
                kAlbumPhotos, openMs, openMs / kFrameMs);
    std::printf("first photo on screen, fading in, at frame %d: %.2f frames from opening\n", nVisible, visible);
    std::printf("first photo shown whole at frame %d: %.2f frames from opening, %.2f of the goal of 6 (%s)\n",
                nShown, shown, shown / 6.0, shown <= 6.0 ? "ok" : "OVER");
    return 0;
}
