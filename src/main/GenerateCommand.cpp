// kalidor --generate: the window's Generate for a list named on the command
// line, with no window and no display.

#include "app/LanguageTexts.h"
#include "app/SettingsStore.h"
#include "cartridge/BootLogo.h"
#include "cartridge/RomWriter.h"
#include "cartridge/kd_format.h"
#include "main/CommandLine.h"
#include "main/CommandLineTexts.h"
#include "main/Commands.h"
#include "main/ProgressBar.h"
#include "main/StartUp.h"
#include "model/PhotoList.h"
#include "model/PhotoLoading.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <optional>

namespace {

std::string NativePath(const QString& strPath)
{
    return QFile::encodeName(strPath).toStdString();
}

CliText ReasonText(PictureStatus status)
{
    switch (status) {
    case PictureStatus::NotRegularFile:
        return CliText::NotRegularFile;
    case PictureStatus::Unsupported:
        return CliText::Unsupported;
    case PictureStatus::TooLarge:
        return CliText::TooLarge;
    case PictureStatus::Damaged:
        return CliText::Damaged;
    case PictureStatus::Loaded:
    case PictureStatus::Pending:
    case PictureStatus::NotFound:
        break;
    }
    return CliText::NotFound;
}

// The logo of the ROM the window was given for it, as Generate copies it;
// none when no ROM was chosen, and a line telling why when it cannot be used.
std::optional<BootLogo> ReadSettingsLogo(const CSettingsStore& settings, int nTextLanguage)
{
    const std::string strRom = settings.ReadWindowState().strBootLogoRom;
    if (strRom.empty())
        return std::nullopt;
    BootLogo logo{};
    const LogoCheck check = ReadBootLogo(strRom, logo);
    if (check == LogoCheck::Ok)
        return logo;
    PrintLine(stderr, CliString(nTextLanguage, CliText::LogoNotUsed)
                          .arg(QFile::decodeName(strRom.c_str()),
                               QString::fromUtf8(GetMoreText(nTextLanguage, LogoRefusalText(check)))));
    return std::nullopt;
}

} // namespace

int RunGenerate(const CommandLine& command, int nTextLanguage)
{
    const auto text = [nTextLanguage](CliText id) { return CliString(nTextLanguage, id); };
    InitProgramTexts();
    const CSettingsStore settings;
    const int nLanguage = command.nLanguage >= 0
                              ? command.nLanguage
                              : settings.ReadLanguage().value_or(LanguageFromLocale(QLocale::system()));
    const std::optional<BootLogo> logo = ReadSettingsLogo(settings, nTextLanguage);

    // Opening a list makes its folder the working folder: the image's path is
    // settled before.
    const std::string strOutput = NativePath(QFileInfo(command.strOutput).absoluteFilePath());
    CPhotoList list;
    if (!list.Open(NativePath(command.strList), false)) {
        PrintLine(stderr, text(CliText::ListCannotBeRead).arg(command.strList));
        return 1;
    }
    {
        CProgressBar bar(text(CliText::Loading));
        LoadPendingPictures(
            list, [&bar](std::size_t nDone, std::size_t nTotal) { bar.Show(nDone, nTotal); }, true);
    }

    std::size_t nLeftOut = 0;
    std::size_t nPhotos = 0;
    for (const CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext()) {
        ++nPhotos;
        if (pPhoto->GetPicture() != nullptr)
            continue;
        ++nLeftOut;
        PrintLine(stderr, text(CliText::PhotoLeftOut)
                              .arg(QFile::decodeName(pPhoto->GetFullPath().c_str()),
                                   text(ReasonText(pPhoto->GetStatus()))));
    }

    int bWritten = 0;
    {
        CProgressBar bar(text(CliText::Writing));
        RomOptions options;
        options.pLogo = logo ? &*logo : nullptr;
        options.progress = [&bar](std::size_t nDone, std::size_t nTotal) { bar.Show(nDone, nTotal); };
        bWritten = list.GenerateRom(strOutput, nLanguage, options);
    }
    if (!bWritten) {
        PrintLine(stderr, text(CliText::NotWritten).arg(command.strOutput));
        return 1;
    }
    PrintLine(stderr, text(CliText::Written)
                          .arg(command.strOutput, QString::number(nPhotos - nLeftOut),
                               QString::number(nLeftOut)));
    return 0;
}
