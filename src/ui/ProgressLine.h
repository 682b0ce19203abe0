// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The line under the photo list while photos load or an image is written: a
// text, a bar and a Cancel button; afterwards, a note of what went wrong.
class CProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit CProgressLine(QWidget* pParent);

    // The bar at nDone of nTotal; the Cancel button only with bCancel.
    void ShowProgress(const QString& strText, int nDone, int nTotal, bool bCancel);
    // The text alone, until the next progress or Clear.
    void ShowNote(const QString& strText);
    void Clear();

    void SetCancelText(const QString& strText);
    QString GetText() const;
    // The line shows progress (its bar), not a note nor nothing.
    bool IsShowingProgress() const;
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QProgressBar* GetBar() const { return m_pBar; }

signals:
    void cancelClicked();

private:
    QLabel* m_pText;
    QProgressBar* m_pBar;
    QPushButton* m_pCancel;
};
