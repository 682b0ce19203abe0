// SPDX-License-Identifier: MIT
#include "ui/ProgressLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// Switches one row of label, bar and button between progress, a note and hidden with no text. The
// state is kept only in which widgets are hidden, and IsShowingProgress reads it back from them,
// so there is no separate flag to keep in step.
CProgressLine::CProgressLine(QWidget* pParent)
    : QWidget(pParent), m_pText(new QLabel(this)), m_pBar(new QProgressBar(this)),
      m_pCancel(new QPushButton(this))
{
    m_pText->setObjectName(QStringLiteral("progressText"));
    // A note longer than the list is wide goes on as many lines as it needs.
    m_pText->setWordWrap(true);
    m_pBar->setObjectName(QStringLiteral("progressBar"));
    m_pBar->setTextVisible(false);
    m_pCancel->setObjectName(QStringLiteral("cancelLoading"));
    m_pCancel->setAutoDefault(false);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pText, 1);
    pLayout->addWidget(m_pBar, 1);
    pLayout->addWidget(m_pCancel);
    connect(m_pCancel, &QPushButton::clicked, this, &CProgressLine::cancelClicked);
    Clear();
}

void CProgressLine::ShowProgress(const QString& strText, int nDone, int nTotal, bool bCancel)
{
    m_pText->setText(strText);
    // The range goes first because QProgressBar ignores a value outside its current range; a total
    // of 0 turns the bar into a busy indicator.
    m_pBar->setRange(0, nTotal);
    m_pBar->setValue(nDone);
    m_pBar->show();
    m_pCancel->setVisible(bCancel);
    show();
}

void CProgressLine::ShowNote(const QString& strText)
{
    m_pText->setText(strText);
    m_pBar->hide();
    m_pCancel->hide();
    show();
}

void CProgressLine::Clear()
{
    m_pText->clear();
    hide();
}

void CProgressLine::SetCancelText(const QString& strText)
{
    m_pCancel->setText(strText);
}

bool CProgressLine::IsShowingProgress() const
{
    // isHidden tells of an explicit hide, so the answer holds even while the parent window is not
    // visible.
    return !isHidden() && !m_pBar->isHidden();
}

QString CProgressLine::GetText() const
{
    return m_pText->text();
}
