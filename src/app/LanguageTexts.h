// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <span>

class QLocale;
enum class LogoCheck;

// The two languages of the user interface and their texts. The language index
// is 0 for English and 1 for French; the texts are UTF-8.
enum : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH = 1,
    LANGUAGE_COUNT = 2,
};

// The window's numbered texts: its buttons, columns and first messages.
enum class TextId : int {
    Quit,
    Name,
    Size,
    Path,
    Add,
    Delete,
    Up,
    Down,
    BackgroundColor,
    Generate,
    GenerateOver,
    GenerateError,
    ListModified,
    ListSaved,
    Count,
};

// The text of a language; "" for an id outside the table or for a language
// index other than 0 and 1.
const char* GetLanguageText(int nLanguage, TextId id);

// Texts that came after the numbered table. Those with %1, %2... take their
// numbers and paths through QString::arg. Counted texts, %n the count, are
// shown through GetCountedText, which picks the form for one where there is
// one (the ...One texts at the end).
enum class MoreTextId : int {
    ListNotSaved,
    Loading,           // %1 photos done of %n
    NotRead,           // %n photos of %1 could not be read
    Cancel,
    Writing,           // %1 photos written of %n
    PathTooLong,       // %1 the limit in bytes, %2 the paths refused, one a line
    GenerateDetails,   // %1 the file, %2 photos written, %3 photos left out
    NoBootLogo,
    BootLogoRefused,   // %1 the path, %2 the reason
    LogoCannotRead,
    LogoTooSmall,
    LogoNotGbaRom,
    LogoBadComplement,
    // A photo's row: its picture still loading, or why it has none.
    PhotoLoading,
    PhotoNotFound,
    PhotoNotRegularFile,
    PhotoUnsupported,
    PhotoTooLarge,
    PhotoDamaged,
    NotPictures,       // %n dropped files that are not pictures
    AlreadyInList,     // %n photos added that the list holds already
    // The capacity gauge: %n photos, %1 mebibytes; %n the photos that fit.
    GaugeOnePhoto,     // the form for one of GaugePhotos
    GaugePhotos,
    GaugeNearlyFull,
    GaugeTooLarge,
    // Generate: %1 mebibytes, %n photos that fit of %2.
    FirstPhotosFit,
    // Why Generate wrote nothing, under its error message.
    CauseNoPhotos,
    CauseNoPicture,
    CauseTooLarge,
    CauseViewerMissing,
    CauseNotWritable,  // %1 the file
    CauseOutOfMemory,
    // Find Missing Photos: %1 photos found, %2 the folder.
    MissingFound,
    // The list file's settings block could not be read: %1 the offset of
    // its damaged bytes, %2 the photos read.
    SettingsLost,
    // The View menu's Screen submenu, the screens the preview, the thumbnails
    // and the console are shown on.
    ScreenMenu,
    ScreenExact,
    ScreenGameBoyAdvance,
    ScreenGameBoyAdvanceSp,
    ScreenGameBoyMicro,
    ConsoleTitle,      // %1 the list's title
    // The folders of a drop being read.
    ReadingDrop,
    TakenOut,          // %n photos Cancel took out
    // The forms for one of the counted texts.
    LoadingOne,
    NotReadOne,
    WritingOne,
    NotPicturesOne,
    AlreadyInListOne,
    GaugeTooLargeOne,
    FirstPhotosFitOne,
    TakenOutOne,
    // A list file damaged: %1 the offset of the damage, %2 the photos read.
    ListDamaged,
    ReplaceDamaged,    // %1 the list file opened damaged
    // Why Generate refused the file chosen: %1 the file it would replace.
    CauseImageIsList,
    CauseImageIsViewer,
    CauseImageIsPhoto,
    Count,
};

// The text of a language; "" for an id outside the table or for a language
// index other than 0 and 1.
const char* GetMoreText(int nLanguage, MoreTextId id);

// Whether a count takes a text's form for one: 1 in English, 0 and 1 in French.
bool TakesFormForOne(int nLanguage, qint64 nCount);
// A counted text for nCount, %n replaced by it: its form for one where the
// language takes it, else the text itself (any text without such a form too).
QString GetCountedText(int nLanguage, MoreTextId id, qint64 nCount);

// Why a ROM's boot logo cannot be used, for any check but Ok.
MoreTextId LogoRefusalText(LogoCheck check);

// Entry id of a language-major table of nCount texts per language; "" for an
// id outside it or for a language index other than 0 and 1.
const char* GetTableText(const char* const* pTable, int nCount, int nLanguage, int id);

// 1 for French in any region, else 0.
int LanguageFromLocale(const QLocale& locale);

// One item of a menu: its text and command; a null text is a separator.
struct MenuItemText
{
    const char* szText;
    int nCommand;
};

enum : int {
    ID_FILE_NEW = 106,
    ID_FILE_OPEN = 107,
    ID_FILE_SAVE = 108,
    ID_FILE_SAVE_AS = 109,
    ID_FILE_QUIT = 110,
    ID_FILE_BOOT_LOGO = 111,
    ID_EDIT_UNDO = 120,
    ID_EDIT_REDO = 121,
    ID_EDIT_SELECT_ALL = 122,
    ID_EDIT_SORT_BY_DATE = 123,
    ID_EDIT_SORT_BY_NAME = 124,
    ID_FILE_FIND_MISSING = 112,
    ID_PHOTO_FIT = 130,
    ID_PHOTO_FILL = 131,
    ID_PHOTO_TURN_LEFT = 132,
    ID_PHOTO_TURN_RIGHT = 133,
    ID_PHOTO_CAPTION = 134,
    ID_LIST_DATE_TAKEN = 135,
    ID_LIST_ORIGINAL_GBA_SCREEN = 136,
    ID_VIEW_CONSOLE = 160, // past the numbers of CommandTexts.h
    // The row commands of the buttons, for the rows' menu.
    ID_PHOTO_DELETE = 1003,
    ID_PHOTO_UP = 1004,
    ID_PHOTO_DOWN = 1005,
    ID_PHOTO_BACKGROUND_COLOR = 1008,
};

// The window's menus, in the menu bar's order.
enum class MenuId : int { File, Edit, Photo, View, Count };

struct MenuText
{
    const char* szPopup;
    std::span<const MenuItemText> items;
};

// A menu of a language; every index other than 1 gives English.
const MenuText& GetMenuText(int nLanguage, MenuId menu = MenuId::File);
