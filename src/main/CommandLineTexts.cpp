// SPDX-License-Identifier: MIT
#include "main/CommandLineTexts.h"

#include "app/LanguageTexts.h"

#include <iterator>

namespace {

// Gives the texts of the runs without a window in English or French, in the singular or plural
// form their counts ask for. The texts lie in one flat table, the English ones first and the
// French ones after them in the same order, so that a language and an id make one index. The short
// form of CliString looks a text up; the longer one starts from that and settles its {%n:one|many}
// choices. Both leave the places %1, %2 and so on unfilled, so a caller takes the text first and
// fills it with arg afterwards.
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
    "%1: written, %2 {%2:photo|photos} in the image, %3 left out.",
    "%1: not used for the boot logo: %2",
    "Language: %1",
    "English",
    "French",
    "%1  %2 x %3  \"%4\"  %5  colour %6  %7 bytes",
    "Boot logo: none (the image runs in emulators, not on a console).",
    "Intact: %1 {%1:photo|photos}, %2 bytes.",
    "Damaged: %1 whole {%1:photo|photos}; faults: %2.",
    "%1 {%1:byte follows|bytes follow} the last photo.",
    "Fault: %1",
    "Fault in photo %1: %2",
    "the file cannot be read",
    "%1 bytes, more than the %2 the console addresses",
    "%1 {%1:byte|bytes}, shorter than the %2-byte cartridge header",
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
    "{%1:the photo after it cannot|the %1 photos after it cannot} be reached",
    "the stream does not begin with a zlib header of deflate data",
    "the pixels do not inflate: the stream is damaged or cut short",
    "the pixels inflate to %1 {%1:byte|bytes} instead of %2",
    "the pixels inflate to more than %1 bytes",
    "the pixels' Adler-32 is %1 instead of %2",
    "With --generate: every photo whose framing is the default fills the screen, "
    "cropped at its centre.",
    "With --generate: each photo's record carries the date it was taken (its EXIF "
    "date), where the photo has one.",
    "With --generate: also writes the photo list built, to <list>.",
    "list",
    "--save-list needs the list to write.",
    "%1: the photos' framing, captions and the list's settings cannot be read (the "
    "bytes from byte %2 on); every photo read, %3 in all, is taken with its defaults.",
    "%1: the photo list cannot be written.",
    "the path is too long for a photo list",
    "no photo with a picture",
    "the image is larger than the 32 MiB cartridge; {%1:only the first photo fits|the first %1 "
    "photos fit}",
    "the viewer KD.BIN is missing from the program's folder",
    "the file cannot be written",
    "not enough memory",
    "With --generate: turns the list setting \"Original GBA screen\" on: colours "
    "chosen for the unlit screen of the first Game Boy Advance.",
    "With --generate: writes the image even of a damaged photo list, from the photos "
    "read before the damage.",
    "%1: the photo list is damaged at byte %2; {%3:the photo before the damage was|the "
    "%3 photos before the damage were} read.",
    "%1: not written: a photo list is damaged (--partial writes the photos read).",
    "%1: read from %2, the photo list's own name.",
    "%1: written to %2, the photo list's own name.",
    "-o %1 names the photo list %2, which --generate reads: choose another image file.",
    "-o %1 names the viewer %2, which every image is made from: choose another image file.",
    "-o %1 names the photo %2 of the image: choose another image file.",
    "Usage: %1",
    "Options:",
    "Arguments:",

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
    "%1 : écrite, %2 {%2:photo|photos} dans l'image, %3 {%3:laissée|laissées} de côté.",
    "%1 : pas utilisée pour le logo de démarrage : %2",
    "Langue : %1",
    "anglais",
    "français",
    "%1  %2 x %3  « %4 »  %5  couleur %6  %7 octets",
    "Logo de démarrage : aucun (l'image fonctionne dans les émulateurs, pas sur une console).",
    "Intacte : %1 {%1:photo|photos}, %2 octets.",
    "Abîmée : %1 {%1:photo entière|photos entières} ; défauts : %2.",
    "%1 {%1:octet suit|octets suivent} la dernière photo.",
    "Défaut : %1",
    "Défaut de la photo %1 : %2",
    "le fichier ne peut pas être lu",
    "%1 octets, plus que les %2 que la console adresse",
    "%1 {%1:octet|octets}, moins que l'en-tête de cartouche de %2 octets",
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
    "{%1:la photo qui le suit ne peut pas être atteinte|les %1 photos qui le suivent ne peuvent "
    "pas être atteintes}",
    "le flux ne commence pas par un en-tête zlib de données deflate",
    "les pixels ne se décompressent pas : le flux est abîmé ou coupé",
    "les pixels se décompressent en %1 {%1:octet|octets} au lieu de %2",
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
    "peuvent pas être lus (les octets à partir de l'octet %2) ; chaque photo lue, %3 en "
    "tout, est prise avec ses valeurs par défaut.",
    "%1 : la liste de photos ne peut pas être écrite.",
    "le chemin est trop long pour une liste de photos",
    "aucune photo avec image",
    "l'image dépasse la cartouche de 32 Mio ; {%1:seule la première photo tient|les %1 premières "
    "photos tiennent}",
    "le visionneur KD.BIN manque dans le dossier du programme",
    "le fichier ne peut pas être écrit",
    "pas assez de mémoire",
    "Avec --generate : active le réglage de la liste « Écran GBA d'origine » : des "
    "couleurs choisies pour l'écran non éclairé de la première Game Boy Advance.",
    "Avec --generate : écrit l'image même d'une liste de photos abîmée, à partir des "
    "photos lues avant le dommage.",
    "%1 : la liste de photos est abîmée à l'octet %2 ; {%3:la photo qui le précède a été "
    "lue|les %3 photos qui le précèdent ont été lues}.",
    "%1 : non écrite : une liste de photos est abîmée (--partial écrit les photos lues).",
    "%1 : lue dans %2, le nom propre de la liste de photos.",
    "%1 : écrite dans %2, le nom propre de la liste de photos.",
    "-o %1 désigne la liste de photos %2, que lit --generate : choisissez un autre "
    "fichier d'image.",
    "-o %1 désigne le visionneur %2, dont chaque image est faite : choisissez un autre "
    "fichier d'image.",
    "-o %1 désigne la photo %2 de l'image : choisissez un autre fichier d'image.",
    "Utilisation : %1",
    "Options :",
    "Arguments :",
};
// Catches a text left out of one language, or a missing comma that joins two texts into one. It
// only counts: two texts exchanged within one language still compile and then answer to each
// other's id, so a new id needs its text at the same place in both halves.
static_assert(std::size(kTexts) == LANGUAGE_COUNT * kCount, "every text in both languages");

} // namespace

// Settles the choices of a text, each count being the value that will later fill place nArg. With
// 1 for place 2, "%2 {%2:photo|photos} in the image" becomes "%2 photo in the image". Pass a count
// wherever either language has a choice for it: the French text on a written image has one for %3
// where the English has none. A choice whose count is not passed stays in the text, braces and
// all.
QString CliString(int nLanguage, CliText id, std::initializer_list<CliCount> counts)
{
    // The choices are settled on the bare text, before any arg: arg would also replace the number
    // inside "{%2:", so that the search below found nothing, and a file name filled in could bring
    // braces of its own.
    QString strText = CliString(nLanguage, id);
    // Each count goes over the whole text in turn. Choices must stand side by side, not nested:
    // the first bar and the first brace after an opening are taken as its own.
    for (const CliCount& count : counts) {
        // Only the %1 after the first per cent sign is a place, so arg makes "{%2:" of this for
        // nArg 2.
        const QString strOpen = QStringLiteral("{%%1:").arg(count.nArg);
        for (qsizetype i = strText.indexOf(strOpen); i >= 0; i = strText.indexOf(strOpen, i)) {
            const qsizetype nBar = strText.indexOf(QLatin1Char('|'), i);
            const qsizetype nClose = strText.indexOf(QLatin1Char('}'), nBar);
            // An opening without its bar or brace is left as it stands; going on would find the
            // same i again without end. The next count still gets its turn.
            if (nBar < 0 || nClose < 0)
                break;
            const bool bOne = TakesFormForOne(nLanguage, qint64(count.n));
            // In "{%1:photo|photos}" at i = 0 the opening takes 4 characters, nBar is 9 and nClose
            // 16: the form for one is mid(4, 5), "photo", the other mid(10, 6), "photos".
            const qsizetype nFrom = bOne ? i + strOpen.size() : nBar + 1;
            const QString strChoice = strText.mid(nFrom, (bOne ? nBar : nClose) - nFrom);
            // The whole choice goes, closing brace included, hence the + 1: 17 characters in that
            // example. nBar and nClose no longer fit the text after this and are found anew in the
            // next round.
            strText.replace(i, nClose + 1 - i, strChoice);
            // The search resumes behind the form put in. That form may hold the plain place, as in
            // "the first %1 photos fit", which stays for the caller's arg.
            i += strChoice.size();
        }
    }
    return strText;
}

// Looks up one text with its places and choices untouched; a text that holds "{%n:" needs the form
// with counts, or its braces are shown.
QString CliString(int nLanguage, CliText id)
{
    const int k = int(id);
    // CliText::Count, or a number outside the list cast to CliText, gives an empty string instead
    // of a read past the table. The form with counts then finds nothing to settle and returns it
    // empty too.
    if (k < 0 || k >= kCount)
        return QString();
    // Every number but French reads the English half, -1 included, so nLanguage itself is never
    // used as an index. A further language needs a case here as well as its texts; the size check
    // above would not notice its absence.
    const int nTable = nLanguage == LANGUAGE_FRENCH ? LANGUAGE_FRENCH : LANGUAGE_ENGLISH;
    // Id 2 is entry 2 in English, "[list]", and entry kCount + 2 in French, "[liste]". fromUtf8
    // matters for the accented letters: é is two bytes in the table and would come out as two
    // characters if read as Latin-1.
    return QString::fromUtf8(kTexts[nTable * kCount + k]);
}
