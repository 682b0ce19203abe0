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

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <atomic>
#include <new>
#include <optional>
#include <vector>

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

// Each photo's record, made on the worker that loaded its picture while the
// others still load, so that the image is written from ready records. What
// they hold together is bounded by the largest cartridge: beyond it the image
// is refused anyway, and the records made after are not kept.
class CRecordMaker
{
public:
    explicit CRecordMaker(const CPhotoList& list)
    {
        for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
            m_photos.push_back({nullptr, p->GetColor(), p->GetTitle(), p->GetFullPath()});
        m_records.resize(m_photos.size());
    }

    // On any thread, once for each place.
    void Make(std::size_t nPlace, const PPL_Picture* pPicture)
    {
        RomRecord& record = m_records[nPlace];
        if (m_bOver.load()) {
            record.bOk = false;
            return;
        }
        try {
            RomPhoto photo = m_photos[nPlace];
            photo.pPicture = pPicture;
            record = EncodeRomRecord(photo);
        }
        catch (const std::bad_alloc&) {
            record = RomRecord{{}, false};
        }
        if (m_nHeld.fetch_add(record.bytes.size()) + record.bytes.size() > KD_MAX_CARTRIDGE_BYTES) {
            m_bOver.store(true);
            record = RomRecord{{}, false};
        }
    }

    // The records of the photos that held a picture before the loading, on
    // the thread that owns the list once the loading is over.
    void MakeRest(const CPhotoList& list)
    {
        std::size_t nPlace = 0;
        for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext(), ++nPlace)
            if (p->GetPicture() != nullptr && m_records[nPlace].bOk && m_records[nPlace].bytes.empty())
                Make(nPlace, p->GetPicture());
    }

    const std::vector<RomRecord>& Records() const { return m_records; }

private:
    std::vector<RomPhoto> m_photos;
    std::vector<RomRecord> m_records;
    std::atomic<std::uint64_t> m_nHeld{0};
    std::atomic<bool> m_bOver{false};
};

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
    const std::string strOutput =
        QDir::toNativeSeparators(QFileInfo(command.strOutput).absoluteFilePath()).toStdString();
    CPhotoList list;
    if (!list.Open(command.strList.toStdString(), false)) {
        PrintLine(stderr, text(CliText::ListCannotBeRead).arg(command.strList));
        return 1;
    }
    CRecordMaker maker(list);
    {
        CProgressBar bar(text(CliText::Loading));
        LoadPendingPictures(
            list, [&bar](std::size_t nDone, std::size_t nTotal) { bar.Show(nDone, nTotal); },
            [&maker](std::size_t nPlace, const PPL_Picture* pPicture) { maker.Make(nPlace, pPicture); });
    }
    maker.MakeRest(list);

    std::size_t nLeftOut = 0;
    std::size_t nPhotos = 0;
    for (const CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext()) {
        ++nPhotos;
        if (pPhoto->GetPicture() != nullptr)
            continue;
        ++nLeftOut;
        PrintLine(stderr, text(CliText::PhotoLeftOut)
                              .arg(QString::fromStdString(pPhoto->GetFullPath()),
                                   text(ReasonText(pPhoto->GetStatus()))));
    }

    int bWritten = 0;
    {
        CProgressBar bar(text(CliText::Writing));
        RomOptions options;
        options.pLogo = logo ? &*logo : nullptr;
        options.progress = [&bar](std::size_t nDone, std::size_t nTotal) { bar.Show(nDone, nTotal); };
        bWritten = WriteRomRecords(strOutput, maker.Records(), nLanguage, options);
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
