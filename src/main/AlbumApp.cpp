// SPDX-License-Identifier: MIT
#include "main/AlbumApp.h"

#include "app/QtTranslations.h"
#include "app/SettingsStore.h"
#include "main/StartUp.h"
#include "ui/AlbumDlg.h"

#include <QTimer>
#include <QTranslator>

// Runs the window's session in order: texts, dialog, Qt's translations in the dialog's language,
// then the modal run.
CAlbumApp::CAlbumApp(int& argc, char** argv) : m_app(argc, argv) {}

CAlbumApp::~CAlbumApp() = default;

int CAlbumApp::InitInstance(const std::string& strListPath)
{
    InitProgramTexts();

    CAlbumDlg dlg{CSettingsStore()};
    m_pQtTranslator = InstallQtTranslations(dlg.GetLanguage());
    // The zero timer needs a running event loop, so the list opens during DoModal, not before.
    if (!strListPath.empty())
        QTimer::singleShot(0, &dlg, [&dlg, strListPath] { dlg.OpenListFile(strListPath); });
    dlg.DoModal();
    return 1;
}
