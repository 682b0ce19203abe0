// SPDX-License-Identifier: MIT
// What the window previews is what the console shows: photos added and
// coloured through the dialog, generated through its Generate button, booted
// in libmgba, give on the console's screen the preview's pixels exactly, in
// 15-bit colour, photo after photo.

#include "DialogFixture.h"
#include "GbaHarness.h"
#include "cartridge/AppDirectory.h"
#include "model/PhotoList.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The preview's 240 x 160 pixels as the console's 15-bit colours.
std::vector<std::uint16_t> ConsoleColours(const QImage& preview)
{
    // The format fixes 8 bits to each colour channel, which the shifts by 3 below rely on,
    // whatever format the preview came in.
    const QImage image = preview.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint16_t> pixels;
    // Rows from the top, each from the left: CountDifferences pairs pixels by index alone, so this
    // order must be the one the harness gives its screen in.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Red lands in bits 0 to 4, green in 5 to 9, blue in 10 to 14, each without its low 3
            // bits. RGB(10, 200, 120) gives 1, 25 and 15, so 1 + 800 + 15360 = 16161.
            pixels.push_back(std::uint16_t((qRed(c) >> 3) | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3) << 10));
        }
    }
    return pixels;
}

// Sizes that differ give -1, which fails both the checks for 0 and the check for more than 0, so a
// picture of the wrong size can't pass as a changed one.
int CountDifferences(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

QImage Landscape(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 230, 60));
    // Both radii come from the height, so the sun stays round in any shape of photo. At 300 x 900
    // it spans x from 102 to 318 and the right edge cuts it.
    painter.drawEllipse(QPointF(w * 0.7, h * 0.3), h * 0.12, h * 0.12);
    painter.fillRect(QRectF(0, h * 0.65, w, h * 0.35), QColor(20, 110, 60));
    return image;
}

// The console's screen as a PNG in the build's screenshots folder, for people.
void SaveScreen(const CGbaHarness& gba, const char* szName)
{
    QDir().mkpath(QStringLiteral(KALIDOR_SCREENSHOT_DIR));
    // This image only wraps the harness's pixels, 4 bytes each with no padding between rows, so it
    // must not outlive them.
    const QImage screen(reinterpret_cast<const uchar*>(gba.Picture().data()), CGbaHarness::kWidth,
                        CGbaHarness::kHeight, QImage::Format_RGBX8888);
    // A failure here returns from this helper only: the test is marked as failed, but its caller
    // goes on.
    QVERIFY(screen.copy().save(QStringLiteral(KALIDOR_SCREENSHOT_DIR "/") + QLatin1String(szName)));
}

} // namespace

class DialogToConsoleTest : public QObject
{
    Q_OBJECT

private slots:
    void consoleShowsWhatThePreviewShows();
};

void DialogToConsoleTest::consoleShowsWhatThePreviewShows()
{
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", KALIDOR_VIEWER_DIR);
    CDialogFixture fixture;
    fixture.Start();
    fixture.AddPhoto(fixture.SavePhoto("landscape.png", Landscape(1200, 800)));
    fixture.AddPhoto(fixture.SavePhoto("portrait.png", Landscape(300, 900)));
    fixture.AddPhoto(fixture.MakePhoto("small.png", 100, 50, QColor(200, 30, 90)));
    // The answer is queued before the click that asks for it, as is the file name for Generate
    // below.
    fixture.m_prompts.m_colors.push_back(RGB(10, 200, 120));
    fixture.Click("backgroundColor");
    QCOMPARE(fixture.RowCount(), 3);

    const std::string target = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(target);
    fixture.Click("generate");
    QCOMPARE(fixture.m_prompts.Messages().last(), QStringLiteral("Generate Over"));

    std::ifstream in(target, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    CGbaHarness gba;
    QVERIFY(gba.Boot(image));
    QVERIFY(gba.WaitForScreen(0, 600));

    // Dialog and console advance in step: ClickRow picks the row, and the Right key at the end of
    // each pass brings the console to the same entry.
    for (int row = 0; row < 3; ++row) {
        fixture.ClickRow(row);
        QCOMPARE(gba.Status().screen, std::uint32_t(KD_SCREEN_PHOTO));
        QCOMPARE(gba.Status().entry, std::uint32_t(row));
        const std::vector<std::uint16_t> preview = ConsoleColours(fixture.PreviewImage());
        QCOMPARE(CountDifferences(gba.Screen(), preview), 0);
        if (row == 0) {
            // The first A puts the caption over the photo, so the pixels must differ; the second
            // must bring back the exact picture, before Right moves on.
            QVERIFY(gba.PressAndWait(CGbaHarness::kKeyA, 600));
            QCOMPARE(gba.Status().caption, 1u);
            QVERIFY(CountDifferences(gba.Screen(), preview) > 0);
            SaveScreen(gba, "console-landscape-caption.png");
            QVERIFY(gba.PressAndWait(CGbaHarness::kKeyA, 600));
            QCOMPARE(CountDifferences(gba.Screen(), preview), 0);
        }
        QVERIFY(gba.PressAndWait(CGbaHarness::kKeyRight, 600));
    }
    // The third Right, pressed on entry 2, wraps round to the first photo.
    QCOMPARE(gba.Status().entry, 0u);
}

QTEST_MAIN(DialogToConsoleTest)
#include "DialogToConsoleTest.moc"
