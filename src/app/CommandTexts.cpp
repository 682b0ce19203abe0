// SPDX-License-Identifier: MIT
#include "app/CommandTexts.h"

#include "app/LanguageTexts.h"

#include <iterator>

namespace {

// Holds the command, boot logo, help and about texts in one flat array and looks them up by
// language and id. The whole English block comes first and the French one repeats its order, which
// is that of CommandTextId: an entry's place is its only link to its id. This count is the length
// of one block. The static_assert checks the total alone, so two texts swapped within a language
// would compile and show under each other's id. A new id therefore needs its text at the same
// place in both blocks.
constexpr int kCount = int(CommandTextId::Count);

// Language-major, as the other tables. The keys are those of viewer/README.md.
constexpr const char* kCommandTexts[] = {
    "Open in &Emulator",
    "Show in &Folder",
    "This image is no longer there:\n%1",
    "The desktop could not open:\n%1",
    "The images generated carry the console boot logo of this ROM:\n%1",
    "The boot logo's ROM cannot be used now, and the images generated run in emulators "
    "only:\n%1\n\n%2",
    "No boot logo is chosen: the images generated run in emulators only.",
    "A console starts an image only when its header holds the boot logo. Kalidor copies "
    "it from a cartridge ROM of your own.",
    "&Choose ROM...",
    "&Remove",
    "Boot logo taken from:\n%1\n\nThe images generated from now on will start on a console.",
    "The boot logo stays that of:\n%1",
    "&Help",
    "Console &Keys...",
    "&About Kalidor...",
    "The Console's Keys",
    "On the console, or in an emulator with its keys set to the console's:",
    "Key",
    "Does",
    "Right or R",
    "next photo (after the last, the first); held, it pages on after half a second, up to 5 "
    "photos a second",
    "Left or L",
    "previous photo (before the first, the last); held, likewise",
    "Down",
    "ten photos on, around the end",
    "Up",
    "ten photos back, around the start",
    "A",
    "show or hide the caption: title, date and \"n / N\"; it follows the paging",
    "Start",
    "slideshow on or off, a photo every 5 seconds; any key stops it",
    "About Kalidor",
    "Version %1, with Qt %2",
    "Kalidor turns an ordered list of photos into a Game Boy Advance cartridge image that "
    "shows them on the console or in an emulator.",
    "Copyright (C) 2026 the Kalidor authors. Kalidor, with its console viewer KD.BIN, is "
    "free software under the MIT licence. It uses Qt 6, zlib, GraphicsMagick, libjpeg, "
    "libpng and libwebp, each under its own licence.",

    "Ouvrir Dans L'É&mulateur",
    "Afficher Dans Le &Dossier",
    "Cette image n'est plus là :\n%1",
    "Le bureau n'a pas pu ouvrir :\n%1",
    "Les images générées portent le logo de démarrage console de cette ROM :\n%1",
    "La ROM du logo de démarrage ne peut pas servir maintenant, et les images générées ne "
    "fonctionnent que dans les émulateurs :\n%1\n\n%2",
    "Aucun logo de démarrage n'est choisi : les images générées ne fonctionnent que dans les "
    "émulateurs.",
    "Une console ne démarre une image que si son en-tête porte le logo de démarrage. Kalidor "
    "le copie d'une ROM de cartouche qui vous appartient.",
    "&Choisir Une ROM...",
    "&Retirer",
    "Logo de démarrage pris dans :\n%1\n\nLes images générées désormais démarreront sur une "
    "console.",
    "Le logo de démarrage reste celui de :\n%1",
    "&Aide",
    "&Touches De La Console...",
    "À &Propos De Kalidor...",
    "Les Touches De La Console",
    "Sur la console, ou dans un émulateur dont les touches sont réglées sur celles de la "
    "console :",
    "Touche",
    "Effet",
    "Droite ou R",
    "photo suivante (après la dernière, la première) ; maintenue, elle fait défiler après une "
    "demi-seconde, jusqu'à 5 photos par seconde",
    "Gauche ou L",
    "photo précédente (avant la première, la dernière) ; maintenue, de même",
    "Bas",
    "dix photos plus loin, en repartant du début après la fin",
    "Haut",
    "dix photos en arrière, en repartant de la fin avant le début",
    "A",
    "montre ou cache la légende : titre, date et « n / N » ; elle suit le défilement",
    "Start",
    "diaporama en marche ou arrêté, une photo toutes les 5 secondes ; toute touche l'arrête",
    "À Propos De Kalidor",
    "Version %1, avec Qt %2",
    "Kalidor fait d'une liste ordonnée de photos une image de cartouche Game Boy Advance qui "
    "les montre sur la console ou dans un émulateur.",
    "Copyright (C) 2026 les auteurs de Kalidor. Kalidor, avec son visualiseur console "
    "KD.BIN, est un logiciel libre sous licence MIT. Il utilise Qt 6, zlib, GraphicsMagick, "
    "libjpeg, libpng et libwebp, chacun sous sa propre licence.",
};

// A text missing from a language would shift every text after it.
static_assert(std::size(kCommandTexts) == LANGUAGE_COUNT * kCount);

} // namespace

// Leaves the bounds checks to GetTableText, which the tables of LanguageTexts.cpp use too, so a
// bad id or language never reads outside the array. The result points to a string literal: it
// stays valid for the whole run and must not be freed. Its %1 and %2 are still in place for the
// caller to fill.
const char* GetCommandText(int nLanguage, CommandTextId id)
{
    // ChooseRom is id 8 and a language has 35 texts, so English reads entry 8, "&Choose ROM...",
    // and French entry 35 + 8 = 43, "&Choisir Une ROM...". Count itself, 35, is refused as an id.
    return GetTableText(kCommandTexts, kCount, nLanguage, int(id));
}
