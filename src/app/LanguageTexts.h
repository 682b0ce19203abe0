#pragma once

#include <array>

class QLocale;

// The two languages of the user interface and their texts. The language index
// is 0 for English and 1 for French; the texts are UTF-8.
enum : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH = 1,
    LANGUAGE_COUNT = 2,
    TEXT_COUNT = 14,
};

// Text k of a language, for k from 0 to 13; "" for any other k or for a
// language index other than 0 and 1.
const char* GetLanguageText(int nLanguage, int k);

// Told when a list could not be written; not part of the numbered table.
const char* GetNotSavedText(int nLanguage);

// 1 for French in any region, else 0.
int LanguageFromLocale(const QLocale& locale);

// One item of the File menu: its text and command; a null text is a separator.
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
};

struct MenuText
{
    const char* szPopup;
    std::array<MenuItemText, 7> items;
};

// Menu 101 for English, 102 for French; every index other than 1 is English.
const MenuText& GetMenuText(int nLanguage);
