// SPDX-License-Identifier: MIT
#include "main/HelpText.h"

#include "main/CommandLineTexts.h"

#include <QStringList>
#include <algorithm>

namespace {

// Qt's own layout: lines of at most 79 columns, option names at most 50 wide.
constexpr qsizetype kLineWidth = 79;
constexpr qsizetype kMostNameWidth = 50;

// A space where a line may break: not the one French puts before its
// high punctuation and closing quote or after its opening quote.
bool MayBreakAt(const QString& strText, qsizetype i)
{
    if (strText[i] != QLatin1Char(' '))
        return false;
    if (i + 1 < strText.size() && QStringLiteral(":;!?\u00BB").contains(strText[i + 1]))
        return false;
    return i == 0 || strText[i - 1] != QChar(0x00AB);
}

// The text in lines of at most nWidth columns where it can break, every line
// after the first indented by nIndent.
QString Wrapped(const QString& strText, qsizetype nIndent, qsizetype nWidth)
{
    QString strOut;
    for (const QString& strParagraph : strText.split(QLatin1Char('\n'))) {
        qsizetype nStart = 0;
        while (nStart < strParagraph.size()) {
            qsizetype nEnd = strParagraph.size();
            if (nEnd - nStart > nWidth) {
                // The last break within the width, else the first one after it.
                qsizetype nBreak = -1;
                for (qsizetype i = nStart;
                     i < strParagraph.size() && (i - nStart <= nWidth || nBreak < 0); ++i)
                    if (MayBreakAt(strParagraph, i))
                        nBreak = i;
                if (nBreak > nStart)
                    nEnd = nBreak;
            }
            if (!strOut.isEmpty())
                strOut += QLatin1Char('\n') + QString(nIndent, QLatin1Char(' '));
            strOut += strParagraph.mid(nStart, nEnd - nStart);
            nStart = nEnd < strParagraph.size() ? nEnd + 1 : nEnd;
        }
    }
    return strOut;
}

QString NamesOf(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& strName : option.names())
        names << (strName.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + strName;
    QString strNames = names.join(QLatin1String(", "));
    if (!option.valueName().isEmpty())
        strNames += QLatin1String(" <") + option.valueName() + QLatin1Char('>');
    return strNames;
}

} // namespace

QString MakeHelpText(int nLanguage, const QString& strProgram, const QString& strDescription,
                     const QList<QCommandLineOption>& options, const HelpArgument& argument)
{
    QStringList names;
    qsizetype nNameWidth = argument.strName.size();
    for (const QCommandLineOption& option : options) {
        names << NamesOf(option);
        nNameWidth = std::max(nNameWidth, names.constLast().size());
    }
    nNameWidth = std::min(nNameWidth, kMostNameWidth);
    const qsizetype nIndent = 2 + nNameWidth + 2;
    const auto Entry = [&](const QString& strName, const QString& strText) {
        QString strLine =
            QLatin1String("  ") + strName.leftJustified(nNameWidth) + QLatin1String("  ");
        if (strName.size() > nNameWidth)
            strLine += QLatin1Char('\n') + QString(nIndent, QLatin1Char(' '));
        return strLine + Wrapped(strText, nIndent, kLineWidth - nIndent) + QLatin1Char('\n');
    };

    QString strHelp = CliString(nLanguage, CliText::HelpUsage)
                          .arg(strProgram + QLatin1String(" [options] ") + argument.strSyntax) +
                      QLatin1Char('\n') + strDescription + QLatin1String("\n\n") +
                      CliString(nLanguage, CliText::HelpOptions) + QLatin1Char('\n');
    for (qsizetype i = 0; i < options.size(); ++i)
        strHelp += Entry(names[i], options[i].description());
    strHelp += QLatin1Char('\n') + CliString(nLanguage, CliText::HelpArguments) +
               QLatin1Char('\n') + Entry(argument.strName, argument.strDescription);
    return strHelp;
}
