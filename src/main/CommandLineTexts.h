// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>

// The command line's texts, in the two languages of the window. Those with
// %1, %2... take their values through QString::arg.
enum class CliText : int {
    Description,
    ListArgument,
    ListArgumentSyntax,
    GenerateOption,
    ListValue,
    OutputOption,
    OutputValue,
    LanguageOption,
    LanguageValue,
    InfoOption,
    ImageValue,
    HelpOption,
    VersionOption,
    TryHelp,               // %1 the program
    BothCommands,
    OutputNeeded,
    OptionNeedsGenerate,   // %1 the option
    BadLanguage,           // %1 the value given
    TooManyArguments,
    ListCannotBeRead,      // %1 the list
    PhotoLeftOut,          // %1 the photo's path, %2 the reason
    NotFound,
    NotRegularFile,
    Unsupported,
    TooLarge,
    Damaged,
    Loading,               // the progress bar's name while photos load
    Writing,               // and while the image is written
    NotWritten,            // %1 the image, %2 why
    Written,               // %1 the image, %2 photos in it, %3 photos left out (counts %2, %3)
    LogoNotUsed,           // %1 the ROM of the settings, %2 why
    ImageLanguage,         // %1 the language's name
    English,
    French,
    PhotoLine,             // %1 index, %2 width, %3 height, %4 title, %5 date, %6 colour, %7 bytes
    NoBootLogo,
    Intact,                // %1 photos (count), %2 image bytes
    Damages,               // %1 photos whole (count), %2 the faults
    TrailingBytes,         // %1 bytes after the last record (count)
    FaultOfImage,          // %1 the fault
    FaultOfRecord,         // %1 the record's number, from 1, %2 the fault
    FaultCannotRead,
    FaultTooLarge,         // %1 size, %2 limit
    FaultTooShort,         // %1 size (count), %2 header size
    FaultFixedByte,        // %1 found, %2 expected (hex)
    FaultComplement,       // %1 found, %2 expected (hex)
    FaultNoViewerEnd,
    FaultNoBlock,
    FaultLanguage,         // %1 the word
    FaultEmpty,
    FaultWidth,            // %1 found, %2 limit
    FaultHeight,           // %1 found, %2 limit
    FaultRawSize,          // %1 found, %2 expected
    FaultStreamSize,       // %1 found
    FaultStoredSize,       // %1 found, %2 expected
    FaultRecordOutside,    // %1 offset
    FaultRecordsLost,      // %1 how many (count)
    FaultStreamHeader,
    FaultStream,
    FaultPixelBytes,       // %1 found (count), %2 expected
    FaultPixelBytesMore,   // %1 expected
    FaultChecksum,         // %1 found, %2 expected (hex)
    FillOption,
    DateTakenOption,
    SaveListOption,
    SaveListValue,
    SaveListNeeded,
    SettingsLost,          // %1 the list, %2 the offset of its damaged bytes, %3 photos read
    ListNotSaved,          // %1 the list
    PathTooLong,
    CauseNoPicture,
    CauseTooLarge,         // %1 how many of the first photos fit (count)
    CauseViewerMissing,
    CauseNotWritable,
    CauseOutOfMemory,
    OriginalGbaScreenOption,
    PartialOption,
    ListDamaged,           // %1 the list, %2 the offset of the damage, %3 photos read (count)
    DamagedNotWritten,     // %1 the image
    ListReadAs,            // %1 the list given, %2 the file read
    ListSavedAs,           // %1 the list given, %2 the file written
    OutputIsList,          // %1 the image given, %2 the list
    OutputIsViewer,        // %1 the image given, %2 the viewer
    OutputIsPhoto,         // %1 the image given, %2 the photo
    // The help's own lines, which QCommandLineParser would give in Qt's words.
    HelpUsage,             // %1 the program and its syntax
    HelpOptions,
    HelpArguments,
    Count,
};

// The text in a language (0 English, 1 French; any other index is English).
QString CliString(int nLanguage, CliText id);

// A number that a text's %N stands for, deciding its choices "{%N:one|many}".
struct CliCount {
    int nArg;
    std::uint64_t n;
};

// The same, each choice "{%N:one|many}" made as the language says for the
// count of %N (English: one for 1; French: one for 0 and 1); the %N
// themselves are left for QString::arg.
QString CliString(int nLanguage, CliText id, std::initializer_list<CliCount> counts);
