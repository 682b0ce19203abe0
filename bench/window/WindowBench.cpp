// The main window adding 100 photos of 6000 x 4000 through its Add button,
// with its event loop running: the longest gap between two ticks of a 10 ms
// timer (how long the window stops answering) and the time until every photo
// is in, on all cores against one worker thread. Goals: a gap of at most
// 100 ms, and at most 0.25 times the one-thread time on 8 cores or more.

#include "BenchPrompts.h"
#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr int kPhotoCount = 100;
constexpr int kDistinctPhotos = 4;
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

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

    QElapsedTimer clock;
    qint64 nLastTick = 0;
    qint64 nLongestGap = 0;
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 nNow = clock.nsecsElapsed();
        nLongestGap = std::max(nLongestGap, nNow - nLastTick);
        nLastTick = nNow;
        if (!dlg.IsBusy())
            loop.quit();
    });
    // The click comes from the event loop, as a user's would.
    QTimer::singleShot(0, [&] {
        clock.start();
        nLastTick = 0;
        ticks.start();
        dlg.findChild<QPushButton*>(QStringLiteral("add"))->click();
    });
    loop.exec();
    const double dTotalMs = double(clock.nsecsElapsed()) / 1e6;
    int nLoaded = 0;
    for (const CPhotoItem* pPhoto = dlg.GetPhotoList()->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext())
        nLoaded += pPhoto->GetPicture() != nullptr;
    dlg.GetPhotoList()->SetModified(0);
    return {dTotalMs, double(nLongestGap) / 1e6, nLoaded};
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
    return all.nLoaded == kPhotoCount && one.nLoaded == kPhotoCount ? 0 : 1;
}
