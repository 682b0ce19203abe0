#include "app/LanguageTexts.h"

#include <QLocale>

namespace {

// Language-major: entry language * TEXT_COUNT + k.
constexpr const char* kTexts[LANGUAGE_COUNT * TEXT_COUNT] = {
    "Quit",
    "Name",
    "Size",
    "Path",
    "Add",
    "Delete",
    "Up",
    "Down",
    "Background Color",
    "Generate",
    "Generate Over",
    "Error During Generate",
    "Photos List Modified\n\nDo You Want To Save It?",
    "Photos List Saved",

    "Quitter",
    "Nom",
    "Taille",
    "Chemin",
    "Ajouter",
    "Supprimer",
    "Monter",
    "Descendre",
    "Couleur Fond",
    "Génère",
    "Génération Terminée",
    "Erreur Durant La Génération",
    "Liste Photos Modifiée\n\nVoulez-Vous l'Enregistrer ?",
    "Liste Photos Enregistrée",
};

constexpr const char* kNotSavedTexts[LANGUAGE_COUNT] = {
    "Photos List Not Saved",
    "Liste Photos Non Enregistrée",
};

const MenuText kMenus[LANGUAGE_COUNT] = {
    {"&File",
     {{{"&New (Ctrl+N)", ID_FILE_NEW},
       {"&Open... (Ctrl+O)", ID_FILE_OPEN},
       {nullptr, 0},
       {"&Save (Ctrl+S)", ID_FILE_SAVE},
       {"Save &As...", ID_FILE_SAVE_AS},
       {nullptr, 0},
       {"&Quit", ID_FILE_QUIT}}}},
    {"&Fichier",
     {{{"&Nouveau (Ctrl+N)", ID_FILE_NEW},
       {"&Ouvrir... (Ctrl+O)", ID_FILE_OPEN},
       {nullptr, 0},
       {"&Enregistrer (Ctrl+S)", ID_FILE_SAVE},
       {"Enregistrer &Sous...", ID_FILE_SAVE_AS},
       {nullptr, 0},
       {"&Quitter", ID_FILE_QUIT}}}},
};

bool IsLanguage(int nLanguage)
{
    return nLanguage == LANGUAGE_ENGLISH || nLanguage == LANGUAGE_FRENCH;
}

} // namespace

const char* GetLanguageText(int nLanguage, int k)
{
    if (!IsLanguage(nLanguage) || k < 0 || k >= TEXT_COUNT)
        return "";
    return kTexts[nLanguage * TEXT_COUNT + k];
}

const char* GetNotSavedText(int nLanguage)
{
    return IsLanguage(nLanguage) ? kNotSavedTexts[nLanguage] : "";
}

int LanguageFromLocale(const QLocale& locale)
{
    return locale.language() == QLocale::French ? LANGUAGE_FRENCH : LANGUAGE_ENGLISH;
}

const MenuText& GetMenuText(int nLanguage)
{
    return kMenus[nLanguage == LANGUAGE_FRENCH ? LANGUAGE_FRENCH : LANGUAGE_ENGLISH];
}
