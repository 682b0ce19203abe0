#pragma once

#include <QApplication>

#include <memory>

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

    // The whole run; always returns 1.
    int InitInstance();

private:
    QApplication m_app;
    std::unique_ptr<QTranslator> m_pQtTranslator;
};
