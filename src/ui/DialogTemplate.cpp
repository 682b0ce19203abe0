// SPDX-License-Identifier: MIT
#include "ui/DialogTemplate.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <iterator>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // Widened before multiplying, so that a large a * b does not overflow an int.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // With c positive, 7 * 6 / 4 is (42 + 2) / 4 = 11, and -7 gives (-42 - 2) / 4 = -11.
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

// The id has to be one from kAlbumDialogControls; IDOK, for one, is not in it.
const DialogControl& FindDialogControl(int nId)
{
    const auto it = std::find_if(std::begin(kAlbumDialogControls), std::end(kAlbumDialogControls),
                                 [nId](const DialogControl& c) { return c.nId == nId; });
    return *it;
}

QFont DialogFont()
{
    // The desktop's own face at the size of the Windows dialog font (8 points),
    // so that the template's proportions hold.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int nLetters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded: 338 pixels give (13 + 1) / 2 = 7.
    m_nBaseX = (nLetters / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

// Widens and heightens the units separately, one step at a time; box needs a positive cx and cy
// for the loops to end.
CDialogUnits CDialogUnits::Holding(const QFont& font, const DialogControl& box, const QSize& size)
{
    CDialogUnits units(font);
    while (units.MapRect(box).width() < size.width())
        ++units.m_nBaseX;
    while (units.MapRect(box).height() < size.height())
        ++units.m_nBaseY;
    return units;
}

int CDialogUnits::MapX(int x) const
{
    return MulDiv(x, m_nBaseX, 4);
}

int CDialogUnits::MapY(int y) const
{
    return MulDiv(y, m_nBaseY, 8);
}

QRect CDialogUnits::MapRect(const DialogControl& control) const
{
    // Both edges are mapped, not the size, so controls that touch in units touch in pixels. With a
    // base of 6, x 7 and cx 64 give edges 11 and 107; QRect includes its last pixel, hence 106.
    const int left = MapX(control.x);
    const int top = MapY(control.y);
    return QRect(QPoint(left, top), QPoint(MapX(control.x + control.cx) - 1,
                                           MapY(control.y + control.cy) - 1));
}
