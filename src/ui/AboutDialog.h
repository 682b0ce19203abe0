// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class IDesktopServices;

// Kalidor's name, version, purpose and licence, and the link of the main
// dialog, opened through the desktop given.
class CAboutDialog : public QDialog
{
    Q_OBJECT

public:
    CAboutDialog(int nLanguage, IDesktopServices& desktop, QWidget* pParent);
};
