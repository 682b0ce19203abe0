// SPDX-License-Identifier: MIT
// Which arguments need no window, so that no display is asked for, and what
// they are read into; Qt's own options are left to the window.

#include "main/CommandLine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// Checks the two calls that read a command line, each by its own route. A table of argument lists
// goes through RunsWithoutWindow as a parameterised test, which needs no application object. The
// ParseTest cases go through ParseCommandLine and compare the fields of the CommandLine it
// returns, while the fixture holds a QCoreApplication. The lists in the tests hold only what
// follows the program's name, so both routes put that name in front. The help test calls
// ParseCommandLine itself, because it has to choose the language that Parse fixes at 0.
struct WindowCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only, as GoogleTest requires.
    const char* szName;
    QStringList arguments; // after the program
    bool bWithoutWindow;
};

class RunsWithoutWindowTest : public testing::TestWithParam<WindowCase>
{
};

TEST_P(RunsWithoutWindowTest, Decides)
{
    EXPECT_EQ(RunsWithoutWindow(QStringList{QStringLiteral("kalidor")} + GetParam().arguments),
              GetParam().bWithoutWindow);
}

// One list is the window's to open, while two need no window. In "-style fusion a.pl" the word
// "fusion" must count as the option's value: taken for a list, it would make two and turn the
// answer to true. "-geometry" must likewise not be read as "-g" with a value attached. After "--"
// nothing is an option, so "-g" there is one list and leaves the window, and two names there are
// again two lists.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RunsWithoutWindowTest,
    testing::Values(WindowCase{"Nothing", {}, false}, WindowCase{"OneList", {"a.pl"}, false},
                    WindowCase{"TwoLists", {"a.pl", "b.pl"}, true},
                    WindowCase{"QtStyleAndAList", {"-style", "fusion", "a.pl"}, false},
                    WindowCase{"QtGeometry", {"-geometry", "100x100"}, false},
                    WindowCase{"Generate", {"-g", "a.pl", "-o", "a.gba"}, true},
                    WindowCase{"GenerateWithEquals", {"--generate=a.pl"}, true},
                    WindowCase{"Info", {"--info", "a.gba"}, true}, WindowCase{"Help", {"-h"}, true},
                    WindowCase{"Fill", {"--fill", "a.pl"}, true},
                    WindowCase{"SaveList", {"--save-list=b.pl"}, true},
                    WindowCase{"Version", {"--version"}, true},
                    WindowCase{"OriginalGbaScreen", {"--original-gba-screen", "a.pl"}, true},
                    WindowCase{"ListNamedLikeAnOption", {"--", "-g"}, false},
                    WindowCase{"TwoListsAfterDashes", {"--", "a.pl", "b.pl"}, true}),
    [](const auto& info) { return std::string(info.param.szName); });

class ParseTest : public testing::Test
{
protected:
    // Language 0 is the English of the help test's table. Tests that look at the help's text
    // through here therefore expect English words.
    CommandLine Parse(const QStringList& arguments)
    {
        return ParseCommandLine(QStringList{QStringLiteral("kalidor")} + arguments, 0);
    }

    // These four stand in the order they are built: QCoreApplication takes argc by reference and
    // uses argv for its whole life, so m_app must come last, to be made after them and destroyed
    // before them. The array of 8 holds the 7 letters and the closing zero, and argv ends with the
    // null pointer expected after its last argument.
    int m_argc = 1;
    char m_szProgram[8] = "kalidor";
    char* m_argv[2] = {m_szProgram, nullptr};
    QCoreApplication m_app{m_argc, m_argv};
};

TEST_F(ParseTest, TheWindowsListIsMadeWhole)
{
    // A relative name is resolved against the current folder. With no list given, the field has to
    // stay empty rather than turn into the path of that folder.
    const CommandLine command = Parse({QStringLiteral("summer.pl")});
    EXPECT_EQ(command.kind, CommandKind::Window);
    EXPECT_EQ(command.strList, QDir::current().absoluteFilePath(QStringLiteral("summer.pl")));
    EXPECT_TRUE(Parse({}).strList.isEmpty());
}

TEST_F(ParseTest, GenerateTakesItsValuesInEveryForm)
{
    // The same request in short options, in long ones with '=', and in long ones with separate
    // values and another order. The language is accepted in either case: "FR" and "fr" both give
    // 1.
    for (const QStringList& arguments :
         {QStringList{"-g", "a.pl", "-o", "a.gba", "-l", "FR"},
          QStringList{"--generate=a.pl", "--output=a.gba", "--language=fr"},
          QStringList{"--language", "fr", "--output", "a.gba", "--generate", "a.pl"}}) {
        const CommandLine command = Parse(arguments);
        EXPECT_EQ(command.kind, CommandKind::Generate) << arguments.join(' ').toStdString();
        // The path stays as typed, unlike the window's list, which is made absolute.
        EXPECT_EQ(command.paths, QStringList{QStringLiteral("a.pl")});
        EXPECT_FALSE(command.bFill);
        EXPECT_FALSE(command.bDateTaken);
        EXPECT_TRUE(command.strSaveList.isEmpty());
        EXPECT_EQ(command.strOutput, QStringLiteral("a.gba"));
        EXPECT_EQ(command.nLanguage, 1);
    }
    // -1 means that no language was named, which differs from 0, a language of its own.
    EXPECT_EQ(Parse({"-g", "a.pl", "-o", "a.gba"}).nLanguage, -1) << "the settings' language";
    EXPECT_FALSE(Parse({"-g", "a.pl", "-o", "a.gba"}).bOriginalGbaScreen);
    EXPECT_TRUE(Parse({"-g", "a.pl", "-o", "a.gba", "--original-gba-screen"}).bOriginalGbaScreen);
}

TEST_F(ParseTest, HelpIsTakenBeforeTheOtherOptions)
{
    // The unknown option decides over --help, so this line gives a usage error. Without it the
    // same arguments give the help, although -g has no -o beside it: what is missing is not
    // complained of once help is asked for.
    const CommandLine command = Parse({"-g", "a.pl", "--help", "--bogus-is-not-reached"});
    EXPECT_EQ(command.kind, CommandKind::UsageError) << "an unknown option is wrong even beside --help";
    const CommandLine help = Parse({"-g", "a.pl", "--help"});
    EXPECT_EQ(help.kind, CommandKind::Help);
    EXPECT_TRUE(help.strMessage.contains(QLatin1String("--generate <path>")));
    EXPECT_TRUE(help.strMessage.contains(QLatin1String("--save-list <list>")));
}

TEST_F(ParseTest, GenerateTakesManyPathsAndItsOwnOptions)
{
    // The value of -g is the first path, and the free arguments after it join it in the order
    // given. Options that follow do not end or reorder that list.
    const CommandLine command = Parse({"-g", "a.pl", "photos", "b.jpg", "--fill", "-o", "a.gba",
                                       "--date-taken", "--save-list", "all.pl"});
    EXPECT_EQ(command.kind, CommandKind::Generate);
    EXPECT_EQ(command.paths, (QStringList{"a.pl", "photos", "b.jpg"}));
    EXPECT_TRUE(command.bFill);
    EXPECT_TRUE(command.bDateTaken);
    EXPECT_EQ(command.strSaveList, QStringLiteral("all.pl"));
}

TEST_F(ParseTest, GenerateOptionsAreWrongWithoutGenerate)
{
    // The first five have no -g, and --info does not stand in for it. The last has -g and -o but
    // gives --save-list an empty value, which is a usage error too and not the same as leaving the
    // option out.
    for (const QStringList& arguments :
         {QStringList{"--fill"}, QStringList{"--date-taken", "a.pl"},
          QStringList{"--save-list", "b.pl"}, QStringList{"--partial"},
          QStringList{"--info", "a.gba", "--fill"},
          QStringList{"-g", "a.pl", "-o", "a.gba", "--save-list="}})
        EXPECT_EQ(Parse(arguments).kind, CommandKind::UsageError) << arguments.join(' ').toStdString();
}

TEST_F(ParseTest, PartialGoesWithGenerate)
{
    EXPECT_FALSE(Parse({"-g", "a.pl", "-o", "a.gba"}).bPartial);
    EXPECT_TRUE(Parse({"-g", "a.pl", "-o", "a.gba", "--partial"}).bPartial);
}

// The help reads as the language is written: its headings and the argument's
// name in that language, and no line broken at a space that French typography
// holds to its neighbour (before ':', ';', '!', '?', '»', after '«').
TEST_F(ParseTest, HelpReadsProperlyInEitherLanguage)
{
    const struct {
        int nLanguage;
        const char* szParts[4];
    } cases[] = {
        {0,
         {"Usage: kalidor [options] [list]\n", "\nOptions:\n", "\nArguments:\n  list  ",
          "  -g, --generate <path>  "}},
        {1,
         {"Utilisation : kalidor [options] [liste]\n", "\nOptions :\n", "\nArguments :\n  liste  ",
          "  -g, --generate <chemin>  "}},
    };
    for (const auto& c : cases) {
        const CommandLine help =
            ParseCommandLine({QStringLiteral("kalidor"), QStringLiteral("-h")}, c.nLanguage);
        ASSERT_EQ(help.kind, CommandKind::Help);
        for (const char* szPart : c.szParts)
            EXPECT_TRUE(help.strMessage.contains(QString::fromUtf8(szPart)))
                << szPart << "\n"
                << help.strMessage.toStdString();
        // The length is taken from the whole line, indentation included, so 79 is the width really
        // printed. The first and last characters are looked at after trimming, because a wrapped
        // description starts with spaces that would hide a ':' carried over to the new line. The
        // two code points are the closing and the opening French quotation mark.
        for (const QString& strLine : help.strMessage.split(QLatin1Char('\n'))) {
            const QString strText = strLine.trimmed();
            EXPECT_LE(strLine.size(), 79) << strLine.toStdString();
            EXPECT_FALSE(strText.startsWith(QLatin1Char(':')) ||
                         strText.startsWith(QLatin1Char(';')) ||
                         strText.startsWith(QChar(0x00BB)) || strText.endsWith(QChar(0x00AB)))
                << strLine.toStdString();
        }
    }
}

} // namespace
