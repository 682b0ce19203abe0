#include "main/CommandLineTexts.h"

#include "app/LanguageTexts.h"

#include <iterator>

namespace {

constexpr int kCount = int(CliText::Count);

// Language-major: entry language * kCount + id.
constexpr const char* kTexts[] = {
    "Turns an ordered list of photos into a Game Boy Advance cartridge image.\n"
    "Without options it opens the window, with the photo list given if any.",
    "The photo list (.pl) to open in the window.",
    "[list]",
    "Builds the cartridge image of <path> and of the paths after it, in their "
    "order, without a window: photo lists (.pl), photos, and folders (their "
    "pictures and those of their sub-folders, sorted by path).",
    "path",
    "The cartridge image (.gba) that --generate writes.",
    "image",
    "The image's language, en or fr (by default the language of the settings).",
    "language",
    "Checks the cartridge image <image> as the console reads it and lists its photos.",
    "image",
    "Shows this help.",
    "Shows the version.",
    "Try '%1 --help' for more information.",
    "--generate and --info cannot be used together.",
    "--generate needs the image to write: -o <image>.",
    "%1 is only used with --generate.",
    "Unknown language '%1': en or fr.",
    "Too many arguments: one photo list at most.",
    "%1: the photo list cannot be read.",
    "%1: left out: %2.",
    "file not found",
    "not a regular file",
    "not a picture Kalidor can read",
    "too large",
    "damaged",
    "Loading",
    "Writing",
    "%1: not written: %2.",
    "%1: written, %2 photos in the image, %3 left out.",
    "%1: not used for the boot logo: %2",
    "Language: %1",
    "English",
    "French",
    "%1  %2 x %3  \"%4\"  %5  colour %6  %7 bytes",
    "Boot logo: none (the image runs in emulators, not on a console).",
    "Sound: %1 photos, %2 bytes.",
    "Damaged: %1 whole photos; faults: %2.",
    "%1 bytes follow the last photo.",
    "Fault: %1",
    "Fault in photo %1: %2",
    "the file cannot be read",
    "%1 bytes, more than the %2 the console addresses",
    "%1 bytes, shorter than the %2-byte cartridge header",
    "the header's fixed byte at 0xB2 is %1 instead of %2",
    "the header's complement check is %1 instead of %2",
    "no end of Kalidor's viewer: not an image Kalidor made",
    "no PHOTOS block after the viewer: the viewer alone",
    "the language word is %1, neither 0 nor 1",
    "the PHOTOS block holds no photos",
    "width %1, not 1 to %2",
    "height %1, not 1 to %2",
    "raw size %1 instead of width x height x 2 = %2",
    "stream size %1, zero or beyond the image",
    "stored size %1 instead of %2",
    "the record at offset %1 goes past the end of the image",
    "the %1 photos after it cannot be reached",
    "the stream does not begin with a zlib header of deflate data",
    "the pixels do not inflate: the stream is damaged or cut short",
    "the pixels inflate to %1 bytes instead of %2",
    "the pixels inflate to more than %1 bytes",
    "the pixels' Adler-32 is %1 instead of %2",
    "With --generate: every photo whose framing is the default fills the screen, "
    "cropped at its centre.",
    "With --generate: each photo's record carries the date it was taken (its EXIF "
    "date), where the photo has one.",
    "With --generate: also writes the photo list built, to <list>.",
    "list",
    "--save-list needs the list to write.",
    "%1: the photos' framing, captions and the list's settings cannot be read; every "
    "photo is taken with its defaults.",
    "%1: the photo list cannot be written.",
    "the path is too long for a photo list",
    "no photo with a picture",
    "the image is larger than the 32 MiB cartridge; the first %1 photos fit",
    "the viewer KD.BIN is missing from the program's folder",
    "the file cannot be written",
    "not enough memory",
    "With --generate: turns the list setting \"Original GBA screen\" on: colours "
    "chosen for the unlit screen of the first Game Boy Advance.",

    "Transforme une liste ordonnée de photos en image de cartouche Game Boy Advance.\n"
    "Sans option, ouvre la fenêtre, avec la liste de photos donnée s'il y en a une.",
    "La liste de photos (.pl) à ouvrir dans la fenêtre.",
    "[liste]",
    "Construit l'image de cartouche de <chemin> et des chemins qui le suivent, dans "
    "leur ordre, sans fenêtre : listes de photos (.pl), photos et dossiers (leurs "
    "images et celles de leurs sous-dossiers, triées par chemin).",
    "chemin",
    "L'image de cartouche (.gba) qu'écrit --generate.",
    "image",
    "La langue de l'image, en ou fr (par défaut la langue des réglages).",
    "langue",
    "Vérifie l'image de cartouche <image> comme la console la lit et liste ses photos.",
    "image",
    "Affiche cette aide.",
    "Affiche la version.",
    "Essayez « %1 --help » pour plus d'informations.",
    "--generate et --info ne peuvent pas servir ensemble.",
    "--generate a besoin de l'image à écrire : -o <image>.",
    "%1 ne sert qu'avec --generate.",
    "Langue « %1 » inconnue : en ou fr.",
    "Trop d'arguments : une liste de photos au plus.",
    "%1 : la liste de photos ne peut pas être lue.",
    "%1 : laissée de côté : %2.",
    "fichier introuvable",
    "pas un fichier ordinaire",
    "pas une image que Kalidor sait lire",
    "trop grande",
    "abîmée",
    "Chargement",
    "Écriture",
    "%1 : non écrite : %2.",
    "%1 : écrite, %2 photos dans l'image, %3 laissées de côté.",
    "%1 : pas utilisée pour le logo de démarrage : %2",
    "Langue : %1",
    "anglais",
    "français",
    "%1  %2 x %3  « %4 »  %5  couleur %6  %7 octets",
    "Logo de démarrage : aucun (l'image fonctionne dans les émulateurs, pas sur une console).",
    "Saine : %1 photos, %2 octets.",
    "Abîmée : %1 photos entières ; défauts : %2.",
    "%1 octets suivent la dernière photo.",
    "Défaut : %1",
    "Défaut de la photo %1 : %2",
    "le fichier ne peut pas être lu",
    "%1 octets, plus que les %2 que la console adresse",
    "%1 octets, moins que l'en-tête de cartouche de %2 octets",
    "l'octet fixe de l'en-tête en 0xB2 vaut %1 au lieu de %2",
    "le complément de contrôle de l'en-tête vaut %1 au lieu de %2",
    "pas de fin du visionneur de Kalidor : pas une image faite par Kalidor",
    "pas de bloc PHOTOS après le visionneur : le visionneur seul",
    "le mot de langue vaut %1, ni 0 ni 1",
    "le bloc PHOTOS ne contient aucune photo",
    "largeur %1, pas de 1 à %2",
    "hauteur %1, pas de 1 à %2",
    "taille brute %1 au lieu de largeur x hauteur x 2 = %2",
    "taille du flux %1, nulle ou au-delà de l'image",
    "taille rangée %1 au lieu de %2",
    "l'enregistrement à la position %1 dépasse la fin de l'image",
    "les %1 photos qui le suivent ne peuvent pas être atteintes",
    "le flux ne commence pas par un en-tête zlib de données deflate",
    "les pixels ne se décompressent pas : le flux est abîmé ou coupé",
    "les pixels se décompressent en %1 octets au lieu de %2",
    "les pixels se décompressent en plus de %1 octets",
    "l'Adler-32 des pixels vaut %1 au lieu de %2",
    "Avec --generate : chaque photo dont le cadrage est celui par défaut remplit "
    "l'écran, recadrée en son centre.",
    "Avec --generate : l'enregistrement de chaque photo porte la date de la prise de "
    "vue (sa date EXIF), quand la photo en a une.",
    "Avec --generate : écrit aussi la liste de photos construite, dans <liste>.",
    "liste",
    "--save-list a besoin de la liste à écrire.",
    "%1 : le cadrage des photos, leurs légendes et les réglages de la liste ne "
    "peuvent pas être lus ; chaque photo est prise avec ses valeurs par défaut.",
    "%1 : la liste de photos ne peut pas être écrite.",
    "le chemin est trop long pour une liste de photos",
    "aucune photo avec image",
    "l'image dépasse la cartouche de 32 Mio ; les %1 premières photos tiennent",
    "le visionneur KD.BIN manque dans le dossier du programme",
    "le fichier ne peut pas être écrit",
    "pas assez de mémoire",
    "Avec --generate : active le réglage de la liste « Écran GBA d'origine » : des "
    "couleurs choisies pour l'écran non éclairé de la première Game Boy Advance.",
};
static_assert(std::size(kTexts) == LANGUAGE_COUNT * kCount, "every text in both languages");

} // namespace

QString CliString(int nLanguage, CliText id)
{
    const int k = int(id);
    if (k < 0 || k >= kCount)
        return QString();
    const int nTable = nLanguage == LANGUAGE_FRENCH ? LANGUAGE_FRENCH : LANGUAGE_ENGLISH;
    return QString::fromUtf8(kTexts[nTable * kCount + k]);
}
