// SPDX-License-Identifier: MIT
#include "app/LanguageTexts.h"
#include "app/QtTranslations.h"
#include "io/Platform.h"
#include "main/AlbumApp.h"
#include "main/CommandLine.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

// The window unless the arguments ask for a run without one; those need no
// display, so they never make the window system's application object.
int main(int argc, char** argv)
{
    CatchFileSizeLimitSignal();
    const int nTextLanguage = LanguageFromLocale(QLocale::system());
    if (RunsWithoutWindow(ArgumentsOf(argc, argv))) {
        const QCoreApplication app(argc, argv);
        const auto pQtTranslator = InstallQtTranslations(nTextLanguage);
        return RunCommandLine(ParseCommandLine(QCoreApplication::arguments(), nTextLanguage),
                              nTextLanguage);
    }
    CAlbumApp theApp(argc, argv);
    // Qt has taken its own options out of the arguments by now.
    const CommandLine command = ParseCommandLine(QCoreApplication::arguments(), nTextLanguage);
    if (command.kind != CommandKind::Window)
        return RunCommandLine(command, nTextLanguage);
    theApp.InitInstance(command.strList.toStdString());
    return 0;
}
