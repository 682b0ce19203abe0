// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstddef>

// A bar on standard error while a long step runs, drawn only when standard
// error is a terminal, so that a log or a pipe receives none of it.
class CProgressBar
{
public:
    explicit CProgressBar(QString strName);
    // Ends the bar's line, if one was drawn.
    ~CProgressBar();
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void Show(std::size_t nDone, std::size_t nTotal);

private:
    QString m_strName;
    bool m_bTerminal;
    bool m_bDrawn = false;
    std::size_t m_nLastDone = 0;
};
