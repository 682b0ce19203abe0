// SPDX-License-Identifier: MIT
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
#include "main/GenerateList.h"
#include "main/ProgressBar.h"
#include "main/StartUp.h"
#include "model/ImageClash.h"
#include "model/PhotoList.h"
#include "model/PhotoLoading.h"

#include <QFileInfo>
#include <QLocale>
#include <optional>

namespace {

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
    PrintLine(stderr,
              CliString(nTextLanguage, CliText::LogoNotUsed)
                  .arg(QString::fromStdString(strRom),
                       QString::fromUtf8(GetMoreText(nTextLanguage, LogoRefusalText(check)))));
    return std::nullopt;
}

QString TooLargeText(std::size_t nFitting, int nTextLanguage)
{
    return CliString(nTextLanguage, CliText::CauseTooLarge, {{1, nFitting}})
        .arg(QString::number(nFitting));
}

// The line that refuses an image written over a file Generate reads; empty
// when there is none.
QString ClashText(const ImageClashReport& clash, const QString& strImage, int nTextLanguage)
{
    CliText id = CliText::OutputIsPhoto;
    switch (clash.clash) {
    case ImageClash::None:
        return QString();
    case ImageClash::List:
        id = CliText::OutputIsList;
        break;
    case ImageClash::Viewer:
        id = CliText::OutputIsViewer;
        break;
    case ImageClash::Photo:
        break;
    }
    return CliString(nTextLanguage, id).arg(strImage, QString::fromStdString(clash.strFile));
}

// Why GenerateRom wrote nothing, in words.
QString CauseText(const GenerateReport& report, int nTextLanguage)
{
    switch (report.error) {
    case RomError::NoPicture:
        return CliString(nTextLanguage, CliText::CauseNoPicture);
    case RomError::TooLarge:
        return TooLargeText(report.nFitting, nTextLanguage);
    case RomError::ViewerMissing:
        return CliString(nTextLanguage, CliText::CauseViewerMissing);
    case RomError::OutOfMemory:
        return CliString(nTextLanguage, CliText::CauseOutOfMemory);
    case RomError::NotWritable:
    case RomError::None:
        break;
    }
    return CliString(nTextLanguage, CliText::CauseNotWritable);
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
    const GenerateListReport built = BuildGenerateList(command.paths, list, nTextLanguage);
    if (!built.bRead)
        return 1;
    if (built.bDamaged && !command.bPartial) {
        PrintLine(stderr, text(CliText::DamagedNotWritten).arg(command.strOutput));
        return 1;
    }
    // The image must not take the place of what it is made from: refused as
    // wrong arguments are.
    if (const QString strClash = ClashText(FindImageClash(strOutput, list, built.listFiles),
                                           command.strOutput, nTextLanguage);
        !strClash.isEmpty()) {
        PrintLine(stderr, QStringLiteral("kalidor: ") + strClash);
        return 2;
    }
    if (command.bFill)
        for (CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext())
            if (pPhoto->GetFrame().IsDefault())
                pPhoto->SetFrame({FrameMode::Fill});
    if (command.bDateTaken)
        list.SetDateTaken(true);
    if (command.bOriginalGbaScreen)
        list.SetOriginalGbaScreen(true);
    if (!command.strSaveList.isEmpty()) {
        list.SaveAs(NativePath(QFileInfo(command.strSaveList).absoluteFilePath()));
        if (list.IsModified()) {
            PrintLine(stderr, text(CliText::ListNotSaved).arg(command.strSaveList));
            return 1;
        }
        if (const QString strFile = QString::fromStdString(list.GetFilePath());
            strFile !=
            QString::fromStdString(NativePath(QFileInfo(command.strSaveList).absoluteFilePath())))
            PrintLine(stderr, text(CliText::ListSavedAs).arg(command.strSaveList, strFile));
    }

    {
        CProgressBar bar(text(CliText::Loading));
        LoadPendingPictures(
            list, [&bar](std::size_t nDone, std::size_t nTotal) { bar.Show(nDone, nTotal); },
            LoadFor::Image);
    }
    // The loading stopped there: the photos after the last that fits were not loaded.
    if (const CartridgeUse use = list.GetCartridgeUse(); use.level == CartridgeLevel::TooLarge) {
        PrintLine(stderr, text(CliText::NotWritten)
                              .arg(command.strOutput, TooLargeText(use.nFitting, nTextLanguage)));
        return 1;
    }

    std::size_t nLeftOut = 0;
    std::size_t nPhotos = 0;
    for (const CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext()) {
        ++nPhotos;
        // Loaded for the image: the record is held, the picture was let go.
        if (pPhoto->GetStatus() == PictureStatus::Loaded)
            continue;
        ++nLeftOut;
        PrintLine(stderr, text(CliText::PhotoLeftOut)
                              .arg(QString::fromStdString(pPhoto->GetFullPath()),
                                   text(ReasonText(pPhoto->GetStatus()))));
    }

    GenerateReport report;
    int bWritten = 0;
    {
        CProgressBar bar(text(CliText::Writing));
        RomOptions options;
        options.pLogo = logo ? &*logo : nullptr;
        options.progress = [&bar](std::size_t nDone, std::size_t nTotal) { bar.Show(nDone, nTotal); };
        bWritten = list.GenerateRom(strOutput, nLanguage, options, &report);
    }
    if (!bWritten) {
        PrintLine(stderr, text(CliText::NotWritten).arg(command.strOutput, CauseText(report, nTextLanguage)));
        return 1;
    }
    PrintLine(stderr,
              CliString(nTextLanguage, CliText::Written, {{2, nPhotos - nLeftOut}, {3, nLeftOut}})
                  .arg(command.strOutput, QString::number(nPhotos - nLeftOut),
                       QString::number(nLeftOut)));
    return 0;
}
