// SPDX-License-Identifier: MIT
// The link label is exactly as large as its underlined text, shows a hand
// cursor and the address as its tooltip, opens the address once per press or
// double click and turns from blue to purple at the first click.

#include "ui/LinkLabel.h"

#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

const QString kText = "Orvanta";
const QString kURL = "https://example.org/kalidor";

// Counts exact matches, so blended pixels at the edges of smoothed letters are left out. The
// comparison yields 0 or 1, which is added up directly.
int CountPixels(const QImage& image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == rgb;
    return n;
}

} // namespace

// init() and cleanup() run around each test, so each one gets a fresh dialog with an unvisited
// label, while the test object itself lives through the whole run.
class LinkLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void isSizedToItsUnderlinedText();
    void resizesToNewText();
    void showsHandCursor();
    void keepsBackgroundOfCreation();
    void tooltipShowsAddressWhileHovered();
    void setLinkUrlChangesTooltipAndTarget();
    void pressOpensOnceAndTurnsPurple();
    void staysPurpleAfterMoreClicks();
    void doubleClickOpensOnce();
    void otherButtonsOpenNothing();
    void clickBesideTextIsNotOnLabel();

private:
    // In RGB32 pixel() returns a fully opaque value, which makes the exact comparison with the
    // colour constants possible.
    QImage Pixels() { return m_pLabel->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Clicks through the window, as the platform delivers a user's click.
    void ClickAt(QPoint posInDialog, Qt::MouseButton button = Qt::LeftButton);

    // Owns the label through Qt's parent relation, so m_pLabel must not be used once the dialog is
    // reset.
    std::unique_ptr<QWidget> m_pDialog;
    CLinkLabel* m_pLabel = nullptr;
    // The addresses handed to the opener, in order; its size is the number of times the link was
    // opened.
    QList<QUrl> m_opened;
};

void LinkLabelTest::init()
{
    // The test object is the same for all tests, so addresses from the last one would still be
    // here.
    m_opened.clear();
    m_pDialog = std::make_unique<QWidget>();
    m_pDialog->resize(300, 100);
    m_pLabel = new CLinkLabel(kText, kURL, 10, 60, m_pDialog.get());
    // Stands in for the real opening of an address, so that clicks are recorded.
    m_pLabel->SetOpener([this](const QUrl& url) { m_opened.append(url); });
    m_pDialog->show();
    // The clicks go through windowHandle(), which exists only after the native window has been
    // created by show().
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog.get()));
}

void LinkLabelTest::cleanup()
{
    // A tooltip is a window of its own and could still be visible when the next test starts, where
    // tooltipShowsAddressWhileHovered() expects none.
    QToolTip::hideText();
    m_pDialog.reset();
}

void LinkLabelTest::ClickAt(QPoint posInDialog, Qt::MouseButton button)
{
    // Sent to the window rather than to the label, so Qt itself finds the widget under the point.
    // That is what lets clickBesideTextIsNotOnLabel() miss the label.
    QTest::mouseClick(m_pDialog->windowHandle(), button, {}, posInDialog);
}

void LinkLabelTest::isSizedToItsUnderlinedText()
{
    const QFont font = m_pLabel->font();
    QCOMPARE(font.pointSize(), 8);
    QVERIFY(font.underline());
    QCOMPARE(m_pLabel->text(), kText);
    QCOMPARE(m_pLabel->GetLinkText(), kText);
    QCOMPARE(m_pLabel->pos(), QPoint(10, 60));
    QCOMPARE(m_pLabel->size(), QFontMetrics(font).size(Qt::TextSingleLine, kText));

    // The underline, a row in the link colour under the whole text, lies
    // inside the label.
    const QImage image = Pixels();
    // Each row is cut out as an image one pixel high. A row counts if at most one pixel lacks the
    // link colour: with a width of 40, 39 matches are enough.
    int nRows = 0;
    for (int y = 0; y < image.height(); ++y)
        nRows += CountPixels(image.copy(0, y, image.width(), 1), CLinkLabel::kLinkColor) >=
                 image.width() - 1;
    // A thicker underline fills more than one row, so the exact number is left open.
    QVERIFY(nRows >= 1);
}

void LinkLabelTest::resizesToNewText()
{
    const QString text = "A much longer link text";
    m_pLabel->SetLinkText(text);
    QCOMPARE(m_pLabel->text(), text);
    QCOMPARE(m_pLabel->pos(), QPoint(10, 60));
    QCOMPARE(m_pLabel->size(), QFontMetrics(m_pLabel->font()).size(Qt::TextSingleLine, text));
    // Shows that the label really grew, which the comparison with the new text's own metrics does
    // not say.
    QVERIFY(m_pLabel->width() >
            QFontMetrics(m_pLabel->font()).size(Qt::TextSingleLine, kText).width());
}

void LinkLabelTest::showsHandCursor()
{
    QCOMPARE(m_pLabel->cursor().shape(), Qt::PointingHandCursor);
}

void LinkLabelTest::keepsBackgroundOfCreation()
{
    // Read before the palette changes, as the colour the label must go on showing.
    const QRgb face = m_pDialog->palette().color(QPalette::Window).rgb();
    QCOMPARE(Pixels().pixel(0, 0), face);
    QPalette later = m_pDialog->palette();
    // A child normally takes over palette changes of its parent, so without a colour of its own
    // the label would turn red.
    later.setColor(QPalette::Window, Qt::red);
    m_pDialog->setPalette(later);
    QCOMPARE(Pixels().pixel(0, 0), face);
}

void LinkLabelTest::tooltipShowsAddressWhileHovered()
{
    QWindow* pWindow = m_pDialog->windowHandle();
    const QPoint onLabel = m_pLabel->geometry().center();
    const QPoint offLabel(250, 20);
    // The pointer starts beside the label, so that the first move in the loop really enters it.
    QTest::mouseMove(pWindow, offLabel);
    QVERIFY(!QToolTip::isVisible());

    // The second pass shows that the tooltip comes back after it was hidden.
    for (int nPass = 0; nPass < 2; ++nPass) {
        QTest::mouseMove(pWindow, onLabel);
        // Tooltips appear and vanish after a delay, so both states are awaited rather than checked
        // at once.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), kURL);
        QTest::mouseMove(pWindow, offLabel);
        QTRY_VERIFY(!QToolTip::isVisible());
    }
}

void LinkLabelTest::setLinkUrlChangesTooltipAndTarget()
{
    const QString url = "https://example.com/other";
    m_pLabel->SetLinkURL(url);
    QCOMPARE(m_pLabel->GetLinkURL(), url);
    QCOMPARE(m_pLabel->toolTip(), url);
    ClickAt(m_pLabel->geometry().center());
    // Comparing the whole list also rules out that the old address was opened as well.
    QCOMPARE(m_opened, QList<QUrl>{QUrl(url)});
}

void LinkLabelTest::pressOpensOnceAndTurnsPurple()
{
    // The state before the click is checked in full, as otherwise a label that was purple from the
    // start would pass.
    QVERIFY(!m_pLabel->IsVisited());
    QVERIFY(CountPixels(Pixels(), CLinkLabel::kLinkColor) > 0);
    QCOMPARE(CountPixels(Pixels(), CLinkLabel::kVisitedColor), 0);

    // The press alone opens the address; the release adds nothing.
    QTest::mousePress(m_pDialog->windowHandle(), Qt::LeftButton, {}, m_pLabel->geometry().center());
    QCOMPARE(m_opened, QList<QUrl>{QUrl(kURL)});
    QTest::mouseRelease(m_pDialog->windowHandle(), Qt::LeftButton, {},
                        m_pLabel->geometry().center());
    QCOMPARE(m_opened.size(), 1);

    QVERIFY(m_pLabel->IsVisited());
    QVERIFY(CountPixels(Pixels(), CLinkLabel::kVisitedColor) > 0);
    // No blue may be left, so text and underline must both have changed colour.
    QCOMPARE(CountPixels(Pixels(), CLinkLabel::kLinkColor), 0);
}

void LinkLabelTest::staysPurpleAfterMoreClicks()
{
    // n is both the click and the expected total: after the second click two addresses are
    // recorded, so a visited link still opens.
    for (int n = 1; n <= 3; ++n) {
        ClickAt(m_pLabel->geometry().center());
        QCOMPARE(m_opened.size(), n);
        QVERIFY(m_pLabel->IsVisited());
        QVERIFY(CountPixels(Pixels(), CLinkLabel::kVisitedColor) > 0);
    }
}

void LinkLabelTest::doubleClickOpensOnce()
{
    // A widget receives a double click as press, release, double click and release. QWidget's
    // default double-click handler calls mousePressEvent, which would open the address a second
    // time.
    QTest::mouseDClick(m_pDialog->windowHandle(), Qt::LeftButton, {},
                       m_pLabel->geometry().center());
    QCOMPARE(m_opened, QList<QUrl>{QUrl(kURL)});
    QVERIFY(m_pLabel->IsVisited());
}

void LinkLabelTest::otherButtonsOpenNothing()
{
    ClickAt(m_pLabel->geometry().center(), Qt::RightButton);
    ClickAt(m_pLabel->geometry().center(), Qt::MiddleButton);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!m_pLabel->IsVisited());
}

void LinkLabelTest::clickBesideTextIsNotOnLabel()
{
    // QRect::right() and bottom() are the last pixels inside: with left 10 and width 40, right()
    // is 49, so 50 and 9 are the nearest points outside.
    const QRect rect = m_pLabel->geometry();
    for (const QPoint pos : {QPoint(rect.right() + 1, rect.center().y()),
                             QPoint(rect.center().x(), rect.bottom() + 1),
                             QPoint(rect.left() - 1, rect.center().y()),
                             QPoint(rect.center().x(), rect.top() - 1)}) {
        ClickAt(pos);
        QVERIFY2(m_opened.isEmpty(), qPrintable(QString("click at %1, %2").arg(pos.x()).arg(pos.y())));
    }
    // The last pixel inside must react, which together with the misses above pins the clickable
    // area to the exact rectangle.
    ClickAt(rect.bottomRight());
    QCOMPARE(m_opened.size(), 1);
}

QTEST_MAIN(LinkLabelTest)
#include "LinkLabelTest.moc"
