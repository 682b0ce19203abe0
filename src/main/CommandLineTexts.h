#pragma once

#include <QString>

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
    Written,               // %1 the image, %2 photos in it, %3 photos left out
    LogoNotUsed,           // %1 the ROM of the settings, %2 why
    ImageLanguage,         // %1 the language's name
    English,
    French,
    PhotoLine,             // %1 index, %2 width, %3 height, %4 title, %5 date, %6 colour, %7 bytes
    NoBootLogo,
    Sound,                 // %1 photos, %2 image bytes
    Damages,               // %1 photos whole, %2 the faults
    TrailingBytes,         // %1 bytes after the last record
    FaultOfImage,          // %1 the fault
    FaultOfRecord,         // %1 the record's number, from 1, %2 the fault
    FaultCannotRead,
    FaultTooLarge,         // %1 size, %2 limit
    FaultTooShort,         // %1 size, %2 header size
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
    FaultRecordsLost,      // %1 how many
    FaultStreamHeader,
    FaultStream,
    FaultPixelBytes,       // %1 found, %2 expected
    FaultPixelBytesMore,   // %1 expected
    FaultChecksum,         // %1 found, %2 expected (hex)
    FillOption,
    DateTakenOption,
    SaveListOption,
    SaveListValue,
    SaveListNeeded,
    SettingsLost,          // %1 the list
    ListNotSaved,          // %1 the list
    PathTooLong,
    CauseNoPicture,
    CauseTooLarge,         // %1 how many of the first photos fit
    CauseViewerMissing,
    CauseNotWritable,
    CauseOutOfMemory,
    OriginalGbaScreenOption,
    Count,
};

// The text in a language (0 English, 1 French; any other index is English).
QString CliString(int nLanguage, CliText id);
