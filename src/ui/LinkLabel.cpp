// SPDX-License-Identifier: MIT
#include "ui/LinkLabel.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>

CLinkLabel::CLinkLabel(const QString& strText, const QString& strURL, int x, int y,
                       QWidget* pParent)
    : QLabel(pParent), m_fnOpen([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // The background keeps the dialog's face colour of this moment.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Window));
    setPalette(palette);
    setAutoFillBackground(true);
    SetTextColor(kLinkColor);
    // The dialog's own family rather than a fixed face, which most desktops
    // outside Windows lack.
    QFont font = this->font();
    font.setPointSize(8);
    font.setUnderline(true);
    setFont(font);
    move(x, y);
    SetLinkText(strText);
    SetLinkURL(strURL);
}

void CLinkLabel::SetLinkText(const QString& strText)
{
    m_strText = strText;
    setText(strText);
    setFixedSize(QFontMetrics(font()).size(Qt::TextSingleLine, strText));
}

void CLinkLabel::SetLinkURL(const QString& strURL)
{
    m_strURL = strURL;
    setToolTip(strURL);
}

void CLinkLabel::SetTextColor(QRgb rgb)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    setPalette(palette);
}

void CLinkLabel::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(pEvent);
        return;
    }
    m_fnOpen(QUrl(m_strURL));
    m_bVisited = 1;
    SetTextColor(kVisitedColor);
}

// The second press of a double click arrives here instead of as a press; it
// opens nothing, so a double click opens the address once.
void CLinkLabel::mouseDoubleClickEvent(QMouseEvent*) {}
