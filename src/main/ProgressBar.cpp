// SPDX-License-Identifier: MIT
#include "main/ProgressBar.h"

#include "io/Platform.h"

#include <algorithm>
#include <cstdio>

namespace {

// Redraws a single line in place: each Show starts with a carriage return and writes no newline,
// which is left to the destructor.
constexpr std::size_t kBarWidth = 30;

} // namespace

CProgressBar::CProgressBar(QString strName)
    : m_strName(std::move(strName)), m_bTerminal(IsTerminal(stderr))
{
}

CProgressBar::~CProgressBar()
{
    if (m_bDrawn)
        std::fputc('\n', stderr);
}

void CProgressBar::Show(std::size_t nDone, std::size_t nTotal)
{
    // A zero total would divide by zero below. The repeat test needs m_bDrawn, or a first call
    // with nDone 0 would match the initial m_nLastDone and draw nothing.
    if (!m_bTerminal || nTotal == 0 || (m_bDrawn && nDone == m_nLastDone))
        return;
    // Multiplying first keeps the fraction: 5 of 20 fills 5 * 30 / 20 = 7 cells.
    const std::size_t nFilled = std::min(nDone, nTotal) * kBarWidth / nTotal;
    const QString strLine = QStringLiteral("\r%1 [%2%3] %4/%5")
                                .arg(m_strName)
                                .arg(QString(qsizetype(nFilled), QLatin1Char('#')))
                                .arg(QString(qsizetype(kBarWidth - nFilled), QLatin1Char('.')))
                                .arg(nDone)
                                .arg(nTotal);
    std::fputs(strLine.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_bDrawn = true;
    m_nLastDone = nDone;
}
