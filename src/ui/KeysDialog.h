// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// The console's keys and what each does in the viewer, in the window's
// language: a window of its own that can stay open beside the main dialog.
class CKeysDialog : public QDialog
{
    Q_OBJECT

public:
    CKeysDialog(int nLanguage, QWidget* pParent);
};
