// SPDX-License-Identifier: MIT
// The main window adding 100 photos of 6000 x 4000 through its Add button,
// with its event loop running: the longest gap between two ticks of a 10 ms
// timer (how long the window stops answering) and the time until every photo
// is in, on all cores against one worker thread. Goals: a gap of at most
// 100 ms, and at most 0.25 times the one-thread time on 8 cores or more.
//
// Then a folder of 10,000 small photos dropped onto the list: the longest gap
// until its rows are in (while the folder is read) and until they have
// loaded. Goal: the gap while the folder is read at most the gap while the
// 100 photos load.

#include "BenchPrompts.h"
#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

namespace {

constexpr int kPhotoCount = 100;
constexpr int kDistinctPhotos = 4;
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kDroppedFolders = 100;
constexpr int kDroppedPerFolder = 100;

// A photo-like picture: gradients, shapes and grain, so that the JPEG holds
// as much detail as a camera's.
QImage MakePicture(int nSeed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator random(quint32(nSeed + 1));
    QPainter painter(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 200, 90));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(256)),
                                         int(random.bounded(256)), 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(int(random.bounded(kWidth)), int(random.bounded(kHeight))),
                            int(random.bounded(400)) + 10, int(random.bounded(300)) + 10);
    }
    painter.end();
    for (int y = 0; y < kHeight; ++y) {
        auto* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = int(random.bounded(24)) - 12;
            const auto grain = [n](int c) { return std::clamp(c + n, 0, 255); };
            pRow[x] = qRgb(grain(qRed(pRow[x])), grain(qGreen(pRow[x])), grain(qBlue(pRow[x])));
        }
    }
    return image;
}

// The 100 files, made on the first run: a few distinct JPEGs, the rest hard
// links to them, so that the disk holds only the few.
std::vector<std::string> MakePhotos(const QString& strFolder)
{
    QDir().mkpath(strFolder);
    std::vector<std::string> paths;
    for (int i = 0; i < kPhotoCount; ++i) {
        const QString strPath = strFolder + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        paths.push_back(QFile::encodeName(strPath).toStdString());
        if (QFile::exists(strPath))
            continue;
        if (i < kDistinctPhotos) {
            std::fprintf(stderr, "writing %s\n", qPrintable(strPath));
            if (!MakePicture(i).save(strPath, "JPEG", 90))
                qFatal("cannot write %s", qPrintable(strPath));
        }
        else {
            std::error_code error;
            std::filesystem::create_hard_link(paths[std::size_t(i % kDistinctPhotos)], paths.back(), error);
            if (error && !QFile::copy(QFile::decodeName(paths[std::size_t(i % kDistinctPhotos)].c_str()), strPath))
                qFatal("cannot make %s", qPrintable(strPath));
        }
    }
    return paths;
}

// The window's thread watched by a 10 ms timer: the longest gap between its
// ticks is the longest the window did not answer.
class CStallWatch
{
public:
    // Runs start from the event loop, as a user's action comes, then the
    // loop until done, asked at each tick with the time since the start.
    void Run(const std::function<void()>& start, const std::function<bool(double)>& done)
    {
        QEventLoop loop;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 nNow = m_clock.nsecsElapsed();
            m_nLongestGap = std::max(m_nLongestGap, nNow - m_nLastTick);
            m_nLastTick = nNow;
            if (done(double(nNow) / 1e6))
                loop.quit();
        });
        QTimer::singleShot(0, [&] {
            m_clock.start();
            m_nLastTick = 0;
            ticks.start();
            start();
        });
        loop.exec();
    }
    double ElapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    // The longest gap so far; the next one is counted afresh.
    double TakeLongestGapMs() { return double(std::exchange(m_nLongestGap, 0)) / 1e6; }

private:
    QElapsedTimer m_clock;
    qint64 m_nLastTick = 0;
    qint64 m_nLongestGap = 0;
};

struct Run
{
    double dTotalMs;
    double dLongestGapMs;
    int nLoaded;
};

Run AddThroughWindow(const std::vector<std::string>& paths, unsigned nThreads)
{
    QTemporaryDir settings;
    CBenchPrompts prompts(paths, std::nullopt);
    CAlbumDlg dlg(CSettingsStore(settings.filePath(QStringLiteral("Kalidor.conf"))), &prompts,
                  nullptr, nThreads);
    dlg.Create();
    dlg.show();
    QApplication::processEvents();

    CStallWatch watch;
    watch.Run([&] { dlg.findChild<QPushButton*>(QStringLiteral("add"))->click(); },
              [&](double) { return !dlg.IsBusy(); });
    const double dTotalMs = watch.ElapsedMs();
    int nLoaded = 0;
    for (const CPhotoItem* pPhoto = dlg.GetPhotoList()->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext())
        nLoaded += pPhoto->GetPicture() != nullptr;
    dlg.GetPhotoList()->SetModified(0);
    return {dTotalMs, watch.TakeLongestGapMs(), nLoaded};
}

// The folder dropped: sub-folders of small photos, hard links to one JPEG.
QString MakeDropFolder(const QString& strFolder)
{
    const QString strRoot = strFolder + QStringLiteral("/dropped");
    const QString strSource = strFolder + QStringLiteral("/small.jpg");
    if (!QFile::exists(strSource) && !MakePicture(0).scaled(320, 240).save(strSource, "JPEG", 90))
        qFatal("cannot write %s", qPrintable(strSource));
    for (int f = 0; f < kDroppedFolders; ++f) {
        const QString strSub = strRoot + QStringLiteral("/day%1").arg(f, 3, 10, QLatin1Char('0'));
        QDir().mkpath(strSub);
        for (int i = 0; i < kDroppedPerFolder; ++i) {
            const QString strPath = strSub + QStringLiteral("/img%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            if (QFile::exists(strPath))
                continue;
            std::error_code error;
            std::filesystem::create_hard_link(QFile::encodeName(strSource).toStdString(),
                                              QFile::encodeName(strPath).toStdString(), error);
            if (error && !QFile::copy(strSource, strPath))
                qFatal("cannot make %s", qPrintable(strPath));
        }
    }
    return strRoot;
}

struct DropRun
{
    double dRowsMs;       // until every row is in
    double dRowsGapMs;    // the longest gap until then
    double dLoadedMs;     // until every photo has loaded
    double dLoadedGapMs;  // the longest gap from the rows' arrival until then
    int nRows;
};

// The folder dropped below the rows, as a file manager drops it.
DropRun DropThroughWindow(const QString& strFolder)
{
    QTemporaryDir settings;
    CBenchPrompts prompts({}, std::nullopt);
    CAlbumDlg dlg(CSettingsStore(settings.filePath(QStringLiteral("Kalidor.conf"))), &prompts);
    dlg.Create();
    dlg.show();
    QApplication::processEvents();
    const int nExpected = kDroppedFolders * kDroppedPerFolder;

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(strFolder)});
    QWidget* pViewport = dlg.GetListView()->viewport();
    const QPoint pos = pViewport->rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    double dRowsMs = -1;
    double dRowsGapMs = 0;
    CStallWatch watch;
    watch.Run(
        [&] {
            QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pViewport, &enter);
            QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pViewport, &move);
            QDropEvent drop(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pViewport, &drop);
        },
        [&](double dNowMs) {
            if (dRowsMs < 0 && dlg.GetListModel()->rowCount() >= nExpected) {
                dRowsMs = dNowMs;
                dRowsGapMs = watch.TakeLongestGapMs();
            }
            return dRowsMs >= 0 && !dlg.IsBusy();
        });
    const double dLoadedMs = watch.ElapsedMs();
    const int nRows = dlg.GetListModel()->rowCount();
    dlg.GetPhotoList()->SetModified(0);
    return {dRowsMs, dRowsGapMs, dLoadedMs, watch.TakeLongestGapMs(), nRows};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString strFolder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                       : QStringLiteral(KALIDOR_BENCH_PHOTO_DIR);
    const std::vector<std::string> paths = MakePhotos(strFolder);

    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    // One run each way to warm the page cache and the decoders, then the measures.
    AddThroughWindow(paths, 0);
    const Run one = AddThroughWindow(paths, 1);
    const Run all = AddThroughWindow(paths, 0);

    std::printf("cores: %u\n", nCores);
    std::printf("%d photos of %dx%d added through the window\n", kPhotoCount, kWidth, kHeight);
    std::printf("  one worker:   %8.1f ms, longest gap of the 10 ms timer %6.1f ms, %d loaded\n",
                one.dTotalMs, one.dLongestGapMs, one.nLoaded);
    std::printf("  all cores:    %8.1f ms, longest gap of the 10 ms timer %6.1f ms, %d loaded\n",
                all.dTotalMs, all.dLongestGapMs, all.nLoaded);
    std::printf("longest gap: %.1f ms (goal <= 100 ms): %s\n", all.dLongestGapMs,
                all.dLongestGapMs <= 100 ? "met" : "missed");
    const double dRatio = all.dTotalMs / one.dTotalMs;
    std::printf("all cores / one worker: %.3f (goal <= 0.25 on 8 cores or more): %s\n", dRatio,
                nCores < 8 ? "not judged, fewer than 8 cores" : dRatio <= 0.25 ? "met" : "missed");

    const QString strDropFolder = MakeDropFolder(strFolder);
    DropThroughWindow(strDropFolder); // the folder's entries into the cache
    const DropRun drop = DropThroughWindow(strDropFolder);
    std::printf("a folder of %d photos in %d sub-folders dropped onto the list\n",
                kDroppedFolders * kDroppedPerFolder, kDroppedFolders);
    std::printf("  rows in:      %8.1f ms, longest gap of the 10 ms timer %6.1f ms, %d rows\n",
                drop.dRowsMs, drop.dRowsGapMs, drop.nRows);
    std::printf("  loaded:       %8.1f ms, longest gap of the 10 ms timer %6.1f ms after the rows\n",
                drop.dLoadedMs, drop.dLoadedGapMs);
    const double dStallRatio = drop.dRowsGapMs / all.dLongestGapMs;
    std::printf("longest gap while the folder is read / while 100 photos load: %.1f / %.1f ms = "
                "%.3f (goal <= 1): %s\n",
                drop.dRowsGapMs, all.dLongestGapMs, dStallRatio, dStallRatio <= 1 ? "met" : "missed");
    const bool bDropped = drop.nRows == kDroppedFolders * kDroppedPerFolder;
    return all.nLoaded == kPhotoCount && one.nLoaded == kPhotoCount && bDropped ? 0 : 1;
}
