// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

// A web link drawn as underlined text: blue until the first click, purple for
// the rest of the run, with a hand cursor and the address as its tooltip. A
// left button press opens the address; the label is exactly as large as its
// text, so a click beside the text is not a click on the link.
class CLinkLabel : public QLabel
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl&)>;

    static constexpr QRgb kLinkColor = 0xff0000ff;
    static constexpr QRgb kVisitedColor = 0xff7f007f;

    // x and y place the label's top-left corner in the parent.
    CLinkLabel(const QString& strText, const QString& strURL, int x, int y, QWidget* pParent);

    void SetLinkText(const QString& strText);
    void SetLinkURL(const QString& strURL);

    // Replaces what a click does with the address (the desktop's browser by
    // default), so that tests can watch clicks without opening anything.
    void SetOpener(Opener fnOpen) { m_fnOpen = std::move(fnOpen); }

    QString GetLinkText() const { return m_strText; }
    QString GetLinkURL() const { return m_strURL; }
    int IsVisited() const { return m_bVisited; }

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    void SetTextColor(QRgb rgb);

    Opener m_fnOpen;
    QString m_strText;
    QString m_strURL;
    int m_bVisited = 0;
};
