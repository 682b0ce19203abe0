// SPDX-License-Identifier: MIT
#include "app/LanguageTexts.h"

#include "cartridge/BootLogo.h"

#include <QLocale>

#include <iterator>
#include <utility>

namespace {

// Keeps the English and French interface texts in flat tables and turns a language index, an id
// and, for some texts, a count into the text to show. Plain lookups go through GetTableText, which
// answers "" for anything outside a table. GetCountedText first swaps a text for its form for one,
// then puts the count in. Menus are looked up apart, as references into kMenus, where a bad index
// falls back to English or to the File menu. The tables are constant, so no call has to come
// before another, but each entry's place must match its enumerator.
constexpr int kTextCount = int(TextId::Count);
// Count must stay the last enumerator, without explicit values before it, for this to be the
// number of texts per language.
constexpr int kMoreTextCount = int(MoreTextId::Count);

// Language-major: entry language * kTextCount + id.
constexpr const char* kTexts[] = {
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

// Entries follow MoreTextId, English block first. A text and its form for one are not neighbours
// by rule: GaugeOnePhoto stands just before GaugePhotos, while LoadingOne and the others are
// grouped far below. That is why kCountedTexts pairs them by id and not by position.
constexpr const char* kMoreTexts[] = {
    "Photos List Not Saved",
    "Loading %1 of %n photos",
    "%n photos of %1 could not be read",
    "Cancel",
    "Writing %1 of %n photos",
    "Not added: a photos list holds paths of at most %1 bytes, and these are longer:\n%2",
    "File written: %1\nPhotos in the image: %2\nPhotos without picture, left out: %3",
    "This image runs in emulators. A console starts it only when its header holds the "
    "boot logo: choose a cartridge ROM of your own with File > Console Boot Logo..., and "
    "every image generated from then on carries its logo.",
    "Refused as boot logo:\n%1\n\n%2",
    "It cannot be read.",
    "It is too small to be a Game Boy Advance ROM (less than 192 bytes).",
    "It is not a Game Boy Advance ROM (its header lacks the value 0x96 at 0xB2).",
    "Its header's complement check is wrong: the ROM is damaged.",
    "Loading...",
    "File not found",
    "Not a file but a folder or a device",
    "Not a picture Kalidor can read",
    "Picture too large to load",
    "Damaged picture file",
    "%n dropped files are not pictures and were passed over",
    "%n of these photos are already in the list.\n\nLeave them out?",
    "%n photo · %1 of 32 MiB",
    "%n photos · %1 of 32 MiB",
    " — nearly full: flash cartridges write into the last 8 KiB",
    " — too large: the first %n photos fit",
    "The image would take %1 MiB, more than the cartridge's 32 MiB: only the first %n of the "
    "%2 photos fit.\n\nWrite the image of these %n photos?",
    "The list has no photos.",
    "No photo of the list has a picture.",
    "The image would be larger than the cartridge's 32 MiB.",
    "The viewer KD.BIN is missing from the program's folder, or cannot be read.",
    "The file cannot be written: %1",
    "There was not enough memory.",
    "Photos without a file found in %2: %1",
    "The end of this list file, from byte %1 on, is damaged, or was written by a newer "
    "Kalidor: the photos read (%2) open with their default framing and caption, and the "
    "list with its default settings.\n\nSave asks before it replaces the file.",
    "&Screen",
    "Exact (PC)",
    "Game Boy Advance",
    "Game Boy Advance SP (backlit)",
    "Game Boy Micro",
    "Console: %1",
    "Reading the dropped files and folders...",
    "Cancel took out %n photos",
    "Loading %1 of %n photo",
    "%n photo of %1 could not be read",
    "Writing %1 of %n photo",
    "%n dropped file is not a picture and was passed over",
    "%n of these photos is already in the list.\n\nLeave it out?",
    " — too large: only %n photo fits",
    "The image would take %1 MiB, more than the cartridge's 32 MiB: only the first of the %2 "
    "photos fits.\n\nWrite the image of this photo?",
    "Cancel took out %n photo",
    "This list file is damaged at byte %1: only the photos before the damage could be "
    "read (%2). The rest of the file is not in the list.\n\nSave asks before it replaces "
    "the file.",
    "%1 was damaged when it was opened: replacing it loses what could not be read of it."
    "\n\nReplace it?",
    "The file chosen is this list's own file: choose another file for the image.",
    "The file chosen is the viewer KD.BIN, which every image is made from: choose another "
    "file for the image.",
    "The file chosen is a photo of the list: %1\nChoose another file for the image.",

    "Liste Photos Non Enregistrée",
    "Chargement : %1 sur %n photos",
    "%n photos sur %1 n'ont pas pu être lues",
    "Annuler",
    "Écriture : %1 sur %n photos",
    "Non ajoutés : une liste de photos garde des chemins d'au plus %1 octets, et ceux-ci "
    "sont plus longs :\n%2",
    "Fichier écrit : %1\nPhotos dans l'image : %2\nPhotos sans image, laissées de côté : %3",
    "Cette image fonctionne dans les émulateurs. Une console ne la démarre que si son en-tête "
    "porte le logo de démarrage : choisissez une ROM de cartouche qui vous appartient avec "
    "Fichier > Logo De Démarrage Console..., et chaque image générée ensuite portera son logo.",
    "Refusé comme logo de démarrage :\n%1\n\n%2",
    "Il ne peut pas être lu.",
    "Il est trop petit pour être une ROM Game Boy Advance (moins de 192 octets).",
    "Ce n'est pas une ROM Game Boy Advance (son en-tête n'a pas la valeur 0x96 en 0xB2).",
    "Le complément de contrôle de son en-tête est faux : la ROM est abîmée.",
    "Chargement...",
    "Fichier introuvable",
    "Pas un fichier mais un dossier ou un périphérique",
    "Pas une image que Kalidor sait lire",
    "Image trop grande pour être chargée",
    "Fichier image endommagé",
    "%n fichiers déposés ne sont pas des images et ont été laissés de côté",
    "%n de ces photos sont déjà dans la liste.\n\nLes laisser de côté ?",
    "%n photo · %1 sur 32 Mio",
    "%n photos · %1 sur 32 Mio",
    " — presque pleine : les cartouches flash écrivent dans les 8 derniers Kio",
    " — trop grande : les %n premières photos tiennent",
    "L'image prendrait %1 Mio, plus que les 32 Mio de la cartouche : seules les %n premières "
    "des %2 photos tiennent.\n\nÉcrire l'image de ces %n photos ?",
    "La liste n'a aucune photo.",
    "Aucune photo de la liste n'a d'image.",
    "L'image dépasserait les 32 Mio de la cartouche.",
    "Le visualiseur KD.BIN manque dans le dossier du programme, ou ne peut pas être lu.",
    "Le fichier ne peut pas être écrit : %1",
    "La mémoire a manqué.",
    "Photos sans fichier retrouvées dans %2 : %1",
    "La fin de ce fichier de liste, à partir de l'octet %1, est abîmée, ou a été écrite par "
    "un Kalidor plus récent : les photos lues (%2) s'ouvrent avec leur cadrage et leur "
    "légende par défaut, et la liste avec ses réglages par défaut.\n\nEnregistrer demande "
    "avant de remplacer le fichier.",
    "É&cran",
    "Exact (PC)",
    "Game Boy Advance",
    "Game Boy Advance SP (rétroéclairée)",
    "Game Boy Micro",
    "Console : %1",
    "Lecture des fichiers et dossiers déposés...",
    "Annuler a retiré %n photos",
    "Chargement : %1 sur %n photo",
    "%n photo sur %1 n'a pas pu être lue",
    "Écriture : %1 sur %n photo",
    "%n fichier déposé n'est pas une image et a été laissé de côté",
    "%n de ces photos est déjà dans la liste.\n\nLa laisser de côté ?",
    " — trop grande : seule %n photo tient",
    "L'image prendrait %1 Mio, plus que les 32 Mio de la cartouche : seule la première des %2 "
    "photos tient.\n\nÉcrire l'image de cette photo ?",
    "Annuler a retiré %n photo",
    "Ce fichier de liste est abîmé à l'octet %1 : seules les photos qui précèdent le "
    "dommage ont pu être lues (%2). Le reste du fichier n'est pas dans la liste.\n\n"
    "Enregistrer demande avant de remplacer le fichier.",
    "%1 était abîmé à son ouverture : le remplacer perd ce qui n'a pas pu en être lu.\n\n"
    "Le remplacer ?",
    "Le fichier choisi est le fichier de cette liste : choisissez un autre fichier pour "
    "l'image.",
    "Le fichier choisi est le visionneur KD.BIN, dont chaque image est faite : choisissez "
    "un autre fichier pour l'image.",
    "Le fichier choisi est une photo de la liste : %1\nChoisissez un autre fichier pour "
    "l'image.",
};

// A text missing from a language would shift every text after it.
static_assert(std::size(kTexts) == LANGUAGE_COUNT * kTextCount);
// A comma lost between two texts joins them into one literal, and the lower total fails here.
// Texts in the wrong order keep the total and pass.
static_assert(std::size(kMoreTexts) == LANGUAGE_COUNT * kMoreTextCount);

// The menus name their keys in their texts, as the desktop's menus did.
constexpr MenuItemText kFileItems[LANGUAGE_COUNT][11] = {
    {{"&New (Ctrl+N)", ID_FILE_NEW},
     {"&Open... (Ctrl+O)", ID_FILE_OPEN},
     {nullptr, 0},
     {"&Save (Ctrl+S)", ID_FILE_SAVE},
     {"Save &As...", ID_FILE_SAVE_AS},
     {nullptr, 0},
     {"Find &Missing Photos...", ID_FILE_FIND_MISSING},
     {nullptr, 0},
     {"Console Boot &Logo...", ID_FILE_BOOT_LOGO},
     {nullptr, 0},
     {"&Quit", ID_FILE_QUIT}},
    {{"&Nouveau (Ctrl+N)", ID_FILE_NEW},
     {"&Ouvrir... (Ctrl+O)", ID_FILE_OPEN},
     {nullptr, 0},
     {"&Enregistrer (Ctrl+S)", ID_FILE_SAVE},
     {"Enregistrer &Sous...", ID_FILE_SAVE_AS},
     {nullptr, 0},
     {"Retrouver Les Photos &Manquantes...", ID_FILE_FIND_MISSING},
     {nullptr, 0},
     {"&Logo De Démarrage Console...", ID_FILE_BOOT_LOGO},
     {nullptr, 0},
     {"&Quitter", ID_FILE_QUIT}},
};

// The bound 7 holds for both languages. An item left out of one would still compile: the last
// place would be filled with a null text and 0, which reads as a separator.
constexpr MenuItemText kEditItems[LANGUAGE_COUNT][7] = {
    {{"&Undo (Ctrl+Z)", ID_EDIT_UNDO},
     {"&Redo (Ctrl+Shift+Z)", ID_EDIT_REDO},
     {nullptr, 0},
     {"Select &All (Ctrl+A)", ID_EDIT_SELECT_ALL},
     {nullptr, 0},
     {"Sort by &Date Taken", ID_EDIT_SORT_BY_DATE},
     {"Sort by &Name", ID_EDIT_SORT_BY_NAME}},
    {{"&Annuler (Ctrl+Z)", ID_EDIT_UNDO},
     {"&Rétablir (Ctrl+Maj+Z)", ID_EDIT_REDO},
     {nullptr, 0},
     {"&Tout Sélectionner (Ctrl+A)", ID_EDIT_SELECT_ALL},
     {nullptr, 0},
     {"Trier Par &Date De Prise De Vue", ID_EDIT_SORT_BY_DATE},
     {"Trier Par &Nom", ID_EDIT_SORT_BY_NAME}},
};

// Both languages list the same commands in the same order, so only the texts differ and a choice
// means the same number in either. The letter after & is the item's key in the open menu; no two
// items of a language share one here, and a new item should keep it so.
constexpr MenuItemText kPhotoItems[LANGUAGE_COUNT][9] = {
    {{"&Fit", ID_PHOTO_FIT},
     {"F&ill", ID_PHOTO_FILL},
     {nullptr, 0},
     {"Turn &Left", ID_PHOTO_TURN_LEFT},
     {"Turn &Right", ID_PHOTO_TURN_RIGHT},
     {"Edit &Caption (F2)", ID_PHOTO_CAPTION},
     {nullptr, 0},
     {"Use &Date Taken", ID_LIST_DATE_TAKEN},
     {"Original &GBA Screen", ID_LIST_ORIGINAL_GBA_SCREEN}},
    {{"&Ajuster", ID_PHOTO_FIT},
     {"&Remplir", ID_PHOTO_FILL},
     {nullptr, 0},
     {"Tourner À &Gauche", ID_PHOTO_TURN_LEFT},
     {"Tourner À &Droite", ID_PHOTO_TURN_RIGHT},
     {"Modifier La &Légende (F2)", ID_PHOTO_CAPTION},
     {nullptr, 0},
     {"Utiliser La Date De &Prise De Vue", ID_LIST_DATE_TAKEN},
     {"Écran GBA D'&origine", ID_LIST_ORIGINAL_GBA_SCREEN}},
};

// Screen, a submenu, follows the separator.
constexpr MenuItemText kViewItems[LANGUAGE_COUNT][2] = {
    {{"&Console (F5)", ID_VIEW_CONSOLE}, {nullptr, 0}},
    {{"&Console (F5)", ID_VIEW_CONSOLE}, {nullptr, 0}},
};

// Indexed by language, then by MenuId, so the rows must keep that enum's order. Each span takes
// its length from the array it is given (11, 7, 9 and 2 items) and points into it without copying.
// The index after an item table must be that of the row's own language, or a French menu would
// open with English items.
const MenuText kMenus[LANGUAGE_COUNT][int(MenuId::Count)] = {
    {{"&File", kFileItems[0]},
     {"&Edit", kEditItems[0]},
     {"&Photo", kPhotoItems[0]},
     {"&View", kViewItems[0]}},
    {{"&Fichier", kFileItems[1]},
     {"É&dition", kEditItems[1]},
     {"&Photo", kPhotoItems[1]},
     {"&Affichage", kViewItems[1]}},
};

// Each counted text with its form for one.
constexpr std::pair<MoreTextId, MoreTextId> kCountedTexts[] = {
    {MoreTextId::Loading, MoreTextId::LoadingOne},
    {MoreTextId::NotRead, MoreTextId::NotReadOne},
    {MoreTextId::Writing, MoreTextId::WritingOne},
    {MoreTextId::NotPictures, MoreTextId::NotPicturesOne},
    {MoreTextId::AlreadyInList, MoreTextId::AlreadyInListOne},
    {MoreTextId::GaugePhotos, MoreTextId::GaugeOnePhoto},
    {MoreTextId::GaugeTooLarge, MoreTextId::GaugeTooLargeOne},
    {MoreTextId::FirstPhotosFit, MoreTextId::FirstPhotosFitOne},
    {MoreTextId::TakenOut, MoreTextId::TakenOutOne},
};

// LANGUAGE_COUNT is a size and not a language, so 2 is refused like any other number.
bool IsLanguage(int nLanguage)
{
    return nLanguage == LANGUAGE_ENGLISH || nLanguage == LANGUAGE_FRENCH;
}

} // namespace

// The one lookup behind GetLanguageText, GetMoreText and GetCommandText. It cannot see how long
// the table is: the caller must pass one with LANGUAGE_COUNT * nCount entries, and nCount must be
// the count per language, not the total.
const char* GetTableText(const char* const* pTable, int nCount, int nLanguage, int id)
{
    // The id is held to one language's count because a larger one could still fall inside the
    // table: with 14 texts per language, English id 14 would read the French "Quitter", and French
    // id -1 the English "Photos List Saved".
    if (!IsLanguage(nLanguage) || id < 0 || id >= nCount)
        return "";
    // French BackgroundColor, id 8 in the table of 14, reads entry 1 * 14 + 8 = 22, "Couleur
    // Fond".
    return pTable[nLanguage * nCount + id];
}

// The pointer is to a literal of the table and stays valid for the whole run.
const char* GetLanguageText(int nLanguage, TextId id)
{
    return GetTableText(kTexts, kTextCount, nLanguage, int(id));
}

// Returns a counted text as it stands, with %n still in it and in the form the id names;
// GetCountedText is the way to show one.
const char* GetMoreText(int nLanguage, MoreTextId id)
{
    return GetTableText(kMoreTexts, kMoreTextCount, nLanguage, int(id));
}

// Answers for the language's grammar alone, whether or not a given text has a form for one.
bool TakesFormForOne(int nLanguage, qint64 nCount)
{
    // A count of 0 gives "0 photos" in English but "0 photo" in French. Any language index other
    // than French follows the English rule.
    return nCount == 1 || (nLanguage == LANGUAGE_FRENCH && nCount == 0);
}

// Chooses the id first, then looks up its text, then fills in the count. NotRead with 1 in English
// becomes NotReadOne and gives "1 photo of %1 could not be read"; the %1 is left for the caller's
// arg.
QString GetCountedText(int nLanguage, MoreTextId id, qint64 nCount)
{
    // Stays as it is when the count takes the usual form or when no pair lists the id, so a text
    // without a form for one is still shown. The loop needs no early end, as each id stands at
    // most once on the left of the pairs.
    MoreTextId shown = id;
    if (TakesFormForOne(nLanguage, nCount))
        for (const auto& [many, one] : kCountedTexts)
            if (many == id)
                shown = one;
    // Every %n is replaced, which FirstPhotosFit needs as it holds two; FirstPhotosFitOne holds
    // none in English and is left unchanged. Since this comes before the caller's arg, a "%n"
    // inside a path put in later is not touched.
    return QString::fromUtf8(GetMoreText(nLanguage, shown))
        .replace(QLatin1String("%n"), QString::number(nCount));
}

// Gives only the reason; it is an id, so the caller still picks the language through GetMoreText.
MoreTextId LogoRefusalText(LogoCheck check)
{
    // There is no default case, so a compiler that warns of unhandled enumerators will point here
    // when LogoCheck gains a value.
    switch (check) {
    case LogoCheck::TooSmall:
        return MoreTextId::LogoTooSmall;
    case LogoCheck::NotGbaRom:
        return MoreTextId::LogoNotGbaRom;
    case LogoCheck::BadComplement:
        return MoreTextId::LogoBadComplement;
    case LogoCheck::Ok:
    case LogoCheck::CannotRead:
        break;
    }
    // Reached by CannotRead, and also by Ok, which has no text of its own: callers must test for
    // Ok first, or a good ROM would be reported as unreadable.
    return MoreTextId::LogoCannotRead;
}

// Compares the language and ignores the territory, so fr_FR and fr_CA both give French, while
// de_DE gives English.
int LanguageFromLocale(const QLocale& locale)
{
    return locale.language() == QLocale::French ? LANGUAGE_FRENCH : LANGUAGE_ENGLISH;
}

// Returns a reference, so it must have an entry to give for any input, where the text lookups can
// answer "". The entry lives in kMenus and stays valid for the whole run.
const MenuText& GetMenuText(int nLanguage, MenuId menu)
{
    // Count and values outside the enum become 0, the File menu, before they can index the row.
    const int nMenu = int(menu) >= 0 && menu < MenuId::Count ? int(menu) : 0;
    // The language is compared and not used as an index, so -1 or 2 reads the English row instead
    // of memory outside the table.
    return kMenus[nLanguage == LANGUAGE_FRENCH ? LANGUAGE_FRENCH : LANGUAGE_ENGLISH][nMenu];
}
