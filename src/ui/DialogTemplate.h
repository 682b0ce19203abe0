// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The main dialog's layout at its first size, in dialog units: a quarter of
// the font's average character width across, an eighth of its height down.
// The numbers are the controls' ids, which the window looks them up by.

enum : int {
    IDD_ALBUM_DIALOG = 105,
    IDOK = 1,
    IDCANCEL = 2,
    IDC_PHOTO_LIST = 1001,
    IDC_ADD = 1002,
    IDC_DELETE = 1003,
    IDC_UP = 1004,
    IDC_DOWN = 1005,
    IDC_PREVIEW_PLACE = 1006,
    IDC_GENERATE = 1007,
    IDC_BACKGROUND_COLOR = 1008,
};

struct DialogControl
{
    int nId;
    int x, y, cx, cy;
};

inline constexpr int kAlbumDialogWidth = 463;
inline constexpr int kAlbumDialogHeight = 197;

// In tab order.
inline constexpr DialogControl kAlbumDialogControls[] = {
    {IDCANCEL, 406, 175, 50, 14},
    {IDC_PHOTO_LIST, 7, 7, 280, 114},
    {IDC_ADD, 7, 128, 64, 14},
    {IDC_DELETE, 78, 128, 64, 14},
    {IDC_UP, 152, 128, 64, 14},
    {IDC_DOWN, 223, 128, 64, 14},
    {IDC_PREVIEW_PLACE, 294, 7, 162, 101},
    {IDC_GENERATE, 115, 149, 64, 14},
    {IDC_BACKGROUND_COLOR, 343, 113, 64, 14},
};

const DialogControl& FindDialogControl(int nId);

// The font of the dialog and its controls.
QFont DialogFont();

// Dialog units to pixels through a font's base units, the way Windows does it:
// the average width of the 52 letters and the character height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);
    CDialogUnits(int nBaseX, int nBaseY) : m_nBaseX(nBaseX), m_nBaseY(nBaseY) {}

    // The font's units, made as much larger as it takes for box to map to
    // size at least: for a box that holds something sized in pixels, so that
    // the template's proportions keep every other control clear of it.
    static CDialogUnits Holding(const QFont& font, const DialogControl& box, const QSize& size);

    int MapX(int x) const;
    int MapY(int y) const;
    QRect MapRect(const DialogControl& control) const;

    int GetBaseX() const { return m_nBaseX; }
    int GetBaseY() const { return m_nBaseY; }

private:
    int m_nBaseX;
    int m_nBaseY;
};
