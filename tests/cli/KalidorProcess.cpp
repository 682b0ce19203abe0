// SPDX-License-Identifier: MIT
#include "KalidorProcess.h"

#include "app/SettingsStore.h"

#include <QProcess>
#include <QProcessEnvironment>

// Runs a program in an environment stripped of display and locale settings, and writes the
// settings file that such a run reads; the two meet in strConfigDir, which is XDG_CONFIG_HOME for
// the one and the parent of Kalidor/Kalidor.conf for the other.
ProcessResult RunProcess(const QString& strProgram, const QStringList& arguments,
                         const std::string& strConfigDir, const QString& strLang,
                         const std::function<void()>& childSetUp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* szName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES",
                               "LANGUAGE"})
        env.remove(QString::fromLatin1(szName));
    env.insert(QStringLiteral("LANG"), strLang);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(strConfigDir));

    QProcess process;
    process.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    if (childSetUp)
        process.setChildProcessModifier(childSetUp);
#endif
    process.start(strProgram, arguments);
    ProcessResult result;
    // Also false when the program could not be started. Either way the result keeps its defaults,
    // nExit -1 and empty texts.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.strOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.strErr = QString::fromLocal8Bit(process.readAllStandardError());
    // After a crash nExit stays -1, but the output read so far is kept.
    if (process.exitStatus() == QProcess::NormalExit)
        result.nExit = process.exitCode();
    return result;
}

void WriteSettings(const std::string& strConfigDir, int nLanguage, const std::string& strLogoRom)
{
    // The path is simply joined on, so strConfigDir must end with a slash.
    const CSettingsStore settings(QString::fromStdString(strConfigDir + "Kalidor/Kalidor.conf"));
    settings.Write(nLanguage, {});
    CSettingsStore::WindowState state;
    state.strBootLogoRom = strLogoRom;
    settings.WriteWindowState(state);
}
