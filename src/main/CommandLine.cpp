// SPDX-License-Identifier: MIT
#include "main/CommandLine.h"

#include "app/AppTitle.h"
#include "app/CommandTexts.h"
#include "app/LanguageTexts.h"
#include "main/CommandLineTexts.h"
#include "main/Commands.h"
#include "main/HelpText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <array>

namespace {

// Decides from the arguments whether a run needs the window, reads them into a CommandLine and
// starts the runs that need none. RunsWithoutWindow looks at the raw strings and needs no
// application object; ParseCommandLine then reads them in full with QCommandLineParser and checks
// which options go together. Both take the names from kOptions, and the numbers passed to names()
// follow its order. A mistake travels as a CommandLine of kind UsageError, whose message
// RunCommandLine prints before it returns 2.
struct OptionName
{
    // Null for an option that has only a long name; both users of kOptions test it first.
    const char* szShort;
    const char* szLong;
};

// The options of the runs without a window; the positional list is the window's.
constexpr std::array<OptionName, 11> kOptions = {{
    {"g", "generate"},
    {"o", "output"},
    {"l", "language"},
    {"i", "info"},
    {"h", "help"},
    {"v", "version"},
    {nullptr, "fill"},
    {nullptr, "date-taken"},
    {nullptr, "save-list"},
    {nullptr, "original-gba-screen"},
    {nullptr, "partial"},
}};

CommandLine UsageError(QString strMessage)
{
    CommandLine command;
    command.kind = CommandKind::UsageError;
    command.strMessage = std::move(strMessage);
    return command;
}

// "en" or "fr", whatever their case; -1 for anything else.
int LanguageOfName(const QString& strName)
{
    if (strName.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        return LANGUAGE_ENGLISH;
    if (strName.compare(QLatin1String("fr"), Qt::CaseInsensitive) == 0)
        return LANGUAGE_FRENCH;
    return -1;
}

} // namespace

// Walks the raw arguments and stops at the first name from kOptions. "kalidor a.pl" has one plain
// argument and goes to the window; "kalidor a.pl b.pl" has two and no option, so the answer is
// true and ParseCommandLine words the error.
bool RunsWithoutWindow(const QStringList& arguments)
{
    qsizetype nPlain = 0;
    bool bOption = false;
    bool bOnlyPlain = false; // after "--"
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& strArgument = arguments[i];
        if (!bOnlyPlain && strArgument == QLatin1String("--")) {
            bOnlyPlain = true;
            continue;
        }
        if (bOnlyPlain || !strArgument.startsWith(QLatin1Char('-'))) {
            ++nPlain;
            continue;
        }
        bOption = true;
        // Only whole names: Qt's own options (-geometry, -style) go to the window.
        QString strLong;
        // The name alone: "--output=a.gba" gives "output". After a single dash strLong stays
        // empty, which equals no long name.
        if (strArgument.startsWith(QLatin1String("--")))
            strLong = strArgument.mid(2).section(QLatin1Char('='), 0, 0);
        for (const OptionName& option : kOptions) {
            if ((option.szShort != nullptr &&
                 strArgument == QLatin1Char('-') + QLatin1String(option.szShort)) ||
                strLong == QLatin1String(option.szLong))
                return true;
        }
    }
    // The value of one of Qt's own options counts as plain too: "-style fusion a.pl" makes nPlain
    // 2, and bOption alone keeps that run with the window.
    return nPlain > 1 && !bOption;
}

CommandLine ParseCommandLine(const QStringList& arguments, int nTextLanguage)
{
    const auto text = [nTextLanguage](CliText id) { return CliString(nTextLanguage, id); };
    // By their place in kOptions.
    const auto names = [](std::size_t k) {
        QStringList list;
        if (kOptions[k].szShort != nullptr)
            list << QLatin1String(kOptions[k].szShort);
        // The long name stays last: the message for an option used without --generate takes it
        // with constLast.
        return list << QLatin1String(kOptions[k].szLong);
    };
    const QCommandLineOption generate(names(0), text(CliText::GenerateOption), text(CliText::ListValue));
    const QCommandLineOption output(names(1), text(CliText::OutputOption), text(CliText::OutputValue));
    const QCommandLineOption language(names(2), text(CliText::LanguageOption),
                                      text(CliText::LanguageValue));
    const QCommandLineOption info(names(3), text(CliText::InfoOption), text(CliText::ImageValue));
    const QCommandLineOption help(names(4), text(CliText::HelpOption));
    const QCommandLineOption version(names(5), text(CliText::VersionOption));
    const QCommandLineOption fill(names(6), text(CliText::FillOption));
    const QCommandLineOption dateTaken(names(7), text(CliText::DateTakenOption));
    const QCommandLineOption saveList(names(8), text(CliText::SaveListOption), text(CliText::SaveListValue));
    const QCommandLineOption originalGbaScreen(names(9), text(CliText::OriginalGbaScreenOption));
    const QCommandLineOption partial(names(10), text(CliText::PartialOption));

    // The parser and the help text share this list, so an option added here is both understood and
    // handed on to the help.
    const QList<QCommandLineOption> options = {
        generate,          output,   language, info, fill,   dateTaken,
        originalGbaScreen, saveList, partial,  help, version};
    QCommandLineParser parser;
    parser.addOptions(options);
    // parse only reports a mistake; process would print it and end the program here.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());

    CommandLine command;
    // Help, then version, come before the checks on combinations: "--help --generate a --info b"
    // gives the help, not an error.
    if (parser.isSet(help)) {
        command.kind = CommandKind::Help;
        command.strMessage =
            MakeHelpText(nTextLanguage, arguments.value(0, QStringLiteral("kalidor")),
                         text(CliText::Description), options,
                         {text(CliText::SaveListValue), text(CliText::ListArgument),
                          text(CliText::ListArgumentSyntax)});
        return command;
    }
    if (parser.isSet(version)) {
        command.kind = CommandKind::Version;
        return command;
    }
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(generate) && parser.isSet(info))
        return UsageError(text(CliText::BothCommands));
    if (!parser.isSet(generate)) {
        for (const QCommandLineOption* pOption :
             {&output, &language, &fill, &dateTaken, &originalGbaScreen, &saveList, &partial}) {
            if (parser.isSet(*pOption))
                return UsageError(text(CliText::OptionNeedsGenerate)
                                      .arg(QLatin1String("--") + pOption->names().constLast()));
        }
    }
    // --generate takes every path after its own; --info takes none.
    const qsizetype nMostPositional = parser.isSet(info) ? 0 : 1;
    // With --info or the window, a path too many is a mistake: "--info a.gba b.pl" has 1
    // positional against 0, two lists for the window are 2 against 1.
    if (!parser.isSet(generate) && positional.size() > nMostPositional)
        return UsageError(text(CliText::TooManyArguments));

    if (parser.isSet(info)) {
        command.kind = CommandKind::Info;
        command.strImage = QDir::toNativeSeparators(parser.value(info));
        return command;
    }
    if (parser.isSet(generate)) {
        if (!parser.isSet(output) || parser.value(output).isEmpty())
            return UsageError(text(CliText::OutputNeeded));
        if (parser.isSet(language)) {
            command.nLanguage = LanguageOfName(parser.value(language));
            // -1 also means that --language was not given, so an unknown name has to stop here or
            // it would pass for the settings' language.
            if (command.nLanguage < 0)
                return UsageError(text(CliText::BadLanguage).arg(parser.value(language)));
        }
        if (parser.isSet(saveList) && parser.value(saveList).isEmpty())
            return UsageError(text(CliText::SaveListNeeded));
        command.kind = CommandKind::Generate;
        // The option itself takes one value and the parser hands over the rest as positional:
        // "--generate a.pl b.jpg" gives a.pl, then b.jpg.
        for (const QString& strPath : QStringList{parser.value(generate)} + positional)
            command.paths << QDir::toNativeSeparators(strPath);
        command.strOutput = QDir::toNativeSeparators(parser.value(output));
        command.bFill = parser.isSet(fill);
        command.bDateTaken = parser.isSet(dateTaken);
        command.bOriginalGbaScreen = parser.isSet(originalGbaScreen);
        command.bPartial = parser.isSet(partial);
        // Empty only when --save-list was not given, as an empty value was refused above.
        command.strSaveList = QDir::toNativeSeparators(parser.value(saveList));
        return command;
    }
    // At most one is left after the check on their number. It is made absolute against the current
    // directory now, so that a later change of directory does not change which file is meant.
    if (!positional.isEmpty())
        command.strList =
            QDir::toNativeSeparators(QFileInfo(positional.constFirst()).absoluteFilePath());
    return command;
}

int RunCommandLine(const CommandLine& command, int nTextLanguage)
{
    switch (command.kind) {
    case CommandKind::Generate:
        return RunGenerate(command, nTextLanguage);
    case CommandKind::Info:
        return RunInfo(command, nTextLanguage);
    case CommandKind::Help:
        std::fputs(command.strMessage.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandKind::Version:
        PrintLine(stdout,
                  QStringLiteral("kalidor ") + QString::fromStdString(FormatProgramVersion()));
        PrintLine(stdout, QString::fromUtf8(GetCommandText(nTextLanguage, CommandTextId::AboutLicence)));
        return 0;
    case CommandKind::UsageError:
    case CommandKind::Window:
        break;
    }
    // What remains is a usage error: the window is CAlbumApp's, never run here.
    PrintLine(stderr, QStringLiteral("kalidor: ") + command.strMessage);
    PrintLine(stderr, CliString(nTextLanguage, CliText::TryHelp).arg(QStringLiteral("kalidor")));
    return 2;
}

// UTF-8 bytes whatever the system's code page, unlike PrintLine, whose text goes out in the local
// 8-bit encoding.
std::string NativePath(const QString& strPath)
{
    return QDir::toNativeSeparators(strPath).toStdString();
}

void PrintLine(std::FILE* pStream, const QString& strLine)
{
    std::fputs((strLine + QLatin1Char('\n')).toLocal8Bit().constData(), pStream);
}
