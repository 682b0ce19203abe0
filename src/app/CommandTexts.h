// SPDX-License-Identifier: MIT
#pragma once

// The texts of the commands around the image: the buttons and File menu items
// for the image written last, the boot logo's box, the Help menu and its two
// windows. UTF-8; those with %1, %2... take their values through QString::arg.
enum class CommandTextId : int {
    OpenInEmulator,   // a button of the message after Generate, and a File menu item
    ShowInFolder,     // likewise
    ImageGone,        // %1 the image
    NoHandler,        // %1 the file or folder the desktop could not open
    BootLogoChosen,   // %1 the ROM
    BootLogoUnusable, // %1 the ROM, %2 why
    BootLogoNone,
    BootLogoWhy,
    ChooseRom,
    RemoveBootLogo,
    BootLogoTaken,    // %1 the ROM
    BootLogoStays,    // %1 the ROM kept
    HelpMenu,
    KeysCommand,
    AboutCommand,
    KeysTitle,
    KeysIntro,
    KeyColumn,
    DoesColumn,
    KeyRight,
    KeyRightDoes,
    KeyLeft,
    KeyLeftDoes,
    KeyDown,
    KeyDownDoes,
    KeyUp,
    KeyUpDoes,
    KeyA,
    KeyADoes,
    KeyStart,
    KeyStartDoes,
    AboutTitle,
    AboutVersion,     // %1 Kalidor's version, %2 Qt's
    AboutPurpose,
    AboutLicence,
    Count,
};

// The text of a language; "" for an id outside the table or for a language
// index other than 0 and 1.
const char* GetCommandText(int nLanguage, CommandTextId id);

// The commands' numbers, apart from those of the File menu's own table.
enum : int {
    ID_FILE_OPEN_IN_EMULATOR = 140,
    ID_FILE_SHOW_IN_FOLDER = 141,
    ID_HELP_KEYS = 150,
    ID_HELP_ABOUT = 151,
};
