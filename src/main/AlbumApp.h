// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <memory>
#include <string>

class QTranslator;

// The application: owns Qt's application object, prepares the program's
// directory and title, and runs the main dialog until it closes.
class CAlbumApp
{
public:
    CAlbumApp(int& argc, char** argv);
    ~CAlbumApp();
    CAlbumApp(const CAlbumApp&) = delete;
    CAlbumApp& operator=(const CAlbumApp&) = delete;

    // The whole run; always returns 1. A list path given is opened as the
    // Open command opens it, once the window is up.
    int InitInstance(const std::string& strListPath = {});

private:
    QApplication m_app;
    std::unique_ptr<QTranslator> m_pQtTranslator;
};
