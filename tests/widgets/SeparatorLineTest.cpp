// SPDX-License-Identifier: MIT
// The separator line is two rows of pixels, shadow above and highlight below
// with a highlight right end, in the palette's colours of its creation.

#include "ui/SeparatorLine.h"

#include <QTest>

#include <memory>

namespace {

// The two colours differ in every channel, so swapped rows can't go unnoticed.
const QColor kShadow(10, 20, 30);
const QColor kHighlight(240, 230, 220);

// Sets the two roles for all colour groups at once, so the result does not depend on whether the
// window is active.
QPalette PaletteOf(const QColor& shadow, const QColor& highlight)
{
    QPalette palette;
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Light, highlight);
    return palette;
}

} // namespace

class SeparatorLineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drawsEtchedRows_data();
    void drawsEtchedRows();
    void takesPlatformColorsByDefault();
    void keepsColorsOfCreation();

private:
    CSeparatorLine* MakeLine(int nWidth);
    void VerifyRows(CSeparatorLine& line, int nWidth, QRgb shadow, QRgb highlight);

    std::unique_ptr<QWidget> m_pDialog;
};

void SeparatorLineTest::init()
{
    m_pDialog = std::make_unique<QWidget>();
    // Wide enough for the longest line, which runs from x 10 to 690.
    m_pDialog->resize(700, 60);
}

void SeparatorLineTest::cleanup()
{
    m_pDialog.reset();
}

// The line belongs to the dialog and lives until cleanup. It takes its colours when it is created,
// so a test must set the dialog's palette before calling this.
CSeparatorLine* SeparatorLineTest::MakeLine(int nWidth)
{
    auto* pLine = new CSeparatorLine(10, 40, nWidth, m_pDialog.get());
    m_pDialog->show();
    // Only a warning, since QVERIFY can't be used in a function that returns a value.
    if (!QTest::qWaitForWindowExposed(m_pDialog.get()))
        qWarning("the dialog was not exposed");
    return pLine;
}

void SeparatorLineTest::VerifyRows(CSeparatorLine& line, int nWidth, QRgb shadow,
                                   QRgb highlight)
{
    const QImage image = line.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(nWidth, 2));
    for (int x = 0; x < nWidth; ++x) {
        // Of 680 columns, 0 to 678 have shadow on top and 679 has highlight.
        const QRgb upper = x < nWidth - 1 ? shadow : highlight;
        if (image.pixel(x, 0) != upper || image.pixel(x, 1) != highlight)
            QFAIL(qPrintable(QString("column %1 is %2 over %3")
                                 .arg(x)
                                 .arg(image.pixel(x, 0), 8, 16)
                                 .arg(image.pixel(x, 1), 8, 16)));
    }
}

void SeparatorLineTest::drawsEtchedRows_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("680 in a 700 wide dialog") << 680;
    QTest::newRow("2") << 2;
    // The only column is also the right end, so no shadow is left.
    QTest::newRow("1 is all highlight") << 1;
}

void SeparatorLineTest::drawsEtchedRows()
{
    QFETCH(int, width);
    m_pDialog->setPalette(PaletteOf(kShadow, kHighlight));
    CSeparatorLine* pLine = MakeLine(width);
    QCOMPARE(pLine->geometry(), QRect(10, 40, width, 2));
    VerifyRows(*pLine, width, kShadow.rgb(), kHighlight.rgb());
}

void SeparatorLineTest::takesPlatformColorsByDefault()
{
    const QPalette palette = m_pDialog->palette();
    // With equal colours the check of the rows could not tell shadow from highlight.
    QVERIFY(palette.color(QPalette::Dark) != palette.color(QPalette::Light));
    CSeparatorLine* pLine = MakeLine(680);
    VerifyRows(*pLine, 680, palette.color(QPalette::Dark).rgb(),
               palette.color(QPalette::Light).rgb());
}

void SeparatorLineTest::keepsColorsOfCreation()
{
    m_pDialog->setPalette(PaletteOf(kShadow, kHighlight));
    CSeparatorLine* pLine = MakeLine(680);

    const QPalette later = PaletteOf(Qt::red, Qt::green);
    m_pDialog->setPalette(later);
    // Set on the line itself too, and confirmed by the next check: the old colours below then
    // prove that the line keeps its own copy, not that the new palette failed to reach it.
    pLine->setPalette(later);
    QCOMPARE(pLine->palette().color(QPalette::Dark), QColor(Qt::red));
    pLine->update();
    VerifyRows(*pLine, 680, kShadow.rgb(), kHighlight.rgb());
}

QTEST_MAIN(SeparatorLineTest)
#include "SeparatorLineTest.moc"
