// SPDX-License-Identifier: MIT
// The main dialog's Generate: the cartridge image written on a worker thread
// from the records the photos hold, with the progress line under the list; an
// image past the cartridge's end offered for its first photos that fit; and
// the reason under the error message when nothing was written.

#include "cartridge/BootLogo.h"
#include "cartridge/RomWriter.h"
#include "model/ImageClash.h"
#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"
#include "ui/CapacityGauge.h"
#include "ui/DropReader.h"
#include "ui/LastImage.h"
#include "ui/PhotoLoader.h"
#include "ui/ProgressLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>

namespace {

// Below this many photos Generate is over before a progress line could be read.
constexpr std::size_t kGenerateProgressFrom = 20;

MoreTextId CauseText(RomError error)
{
    switch (error) {
    case RomError::NoPicture:
        return MoreTextId::CauseNoPicture;
    case RomError::TooLarge:
        return MoreTextId::CauseTooLarge;
    case RomError::ViewerMissing:
        return MoreTextId::CauseViewerMissing;
    case RomError::OutOfMemory:
        return MoreTextId::CauseOutOfMemory;
    case RomError::None:
    case RomError::NotWritable:
        break;
    }
    return MoreTextId::CauseNotWritable;
}

} // namespace

// What one Generate hands from its worker to the window's thread.
struct CAlbumDlg::GenerateJob {
    std::string strPath;
    RomOptions options;
    BootLogo logo;
    std::size_t nPhotos = 0;
    std::size_t nWithPicture = 0;
    std::size_t nWithout = 0;
    GenerateReport report;
    std::atomic<int> bWritten{0};
};

void CAlbumDlg::OnGenerate()
{
    // The image holds the whole of a drop still going in.
    FinishSlices();
    if (m_strWaitingRom || IsGenerating())
        return;
    // Nothing to ask a file name for.
    if (m_pPhotoList->GetFirst() == nullptr) {
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::GenerateError)),
                                MessageKind::Error, GetText(MoreTextId::CauseNoPhotos));
        return;
    }
    // The list's own name and folder, when it has them.
    std::string strProposal;
    if (!m_pPhotoList->GetTitle().empty())
        strProposal = m_pPhotoList->GetDirectory() + m_pPhotoList->GetTitle() + ".gba";
    // The image must not take the place of what it is made from: refused
    // before any question of replacing.
    const auto NoClash = [this](const std::string& strImage) {
        std::vector<std::string> lists;
        if (!m_pPhotoList->GetTitle().empty())
            lists.push_back(m_pPhotoList->GetFilePath());
        const ImageClashReport clash = FindImageClash(strImage, *m_pPhotoList, lists);
        if (clash.clash == ImageClash::None)
            return true;
        const QString strCause =
            clash.clash == ImageClash::List ? GetText(MoreTextId::CauseImageIsList)
            : clash.clash == ImageClash::Viewer
                ? GetText(MoreTextId::CauseImageIsViewer)
                : GetText(MoreTextId::CauseImageIsPhoto).arg(QString::fromStdString(clash.strFile));
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::GenerateError)),
                                MessageKind::Error, strCause);
        return false;
    };
    const std::optional<std::string> strPath =
        AskSavePath(FileDialogId::GenerateRom, strProposal, NoClash);
    if (!strPath)
        return;
    // No image may lack a photo still loading or a drop still being read: it
    // is written once they are in.
    if (m_pLoader->IsLoading() || m_pDropReader->IsReading()) {
        m_strWaitingRom = *strPath;
        ShowLoadProgress();
        return;
    }
    GenerateNow(*strPath);
}

void CAlbumDlg::GenerateNow(const std::string& strPath)
{
    auto pJob = std::make_shared<GenerateJob>();
    pJob->strPath = strPath;
    pJob->nPhotos = std::numeric_limits<std::size_t>::max();
    const CartridgeUse use = m_pPhotoList->GetCartridgeUse();
    if (use.level == CartridgeLevel::TooLarge && use.nFitting > 0) {
        std::size_t nCount = 0;
        for (const CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr;
             pPhoto = pPhoto->GetNext())
            ++nCount;
        const MessageAnswer answer =
            m_pPrompts->ShowMessage(GetText(MoreTextId::FirstPhotosFit, qint64(use.nFitting))
                                        .arg(FormatMebibytes(m_nLanguage, use.nImageBytes))
                                        .arg(nCount),
                                    MessageKind::Question);
        if (answer != MessageAnswer::Yes)
            return;
        pJob->nPhotos = use.nFitting;
    }
    if (!m_windowState.strBootLogoRom.empty() &&
        ReadBootLogo(m_windowState.strBootLogoRom, pJob->logo) == LogoCheck::Ok)
        pJob->options.pLogo = &pJob->logo;
    std::size_t nPlace = 0;
    for (const CPhotoItem* pPhoto = m_pPhotoList->GetFirst();
         pPhoto != nullptr && nPlace < pJob->nPhotos; pPhoto = pPhoto->GetNext(), ++nPlace)
        ++(pPhoto->GetPicture() != nullptr ? pJob->nWithPicture : pJob->nWithout);
    if (pJob->nWithPicture >= kGenerateProgressFrom) {
        // From the worker, at most every 50 ms; shown on the window's thread.
        auto pShown = std::make_shared<QElapsedTimer>();
        pJob->options.progress = [this, pShown](std::size_t nDone, std::size_t nTotal) {
            if (pShown->isValid() && pShown->elapsed() < 50 && nDone < nTotal)
                return;
            pShown->start();
            QMetaObject::invokeMethod(
                this,
                [this, nDone, nTotal] {
                    if (!IsGenerating())
                        return;
                    m_pProgressLine->ShowProgress(
                        GetText(MoreTextId::Writing, qint64(nTotal)).arg(nDone), int(nDone),
                        int(nTotal), false);
                    LayOutControls();
                    // Painted now: the image may be written before the next paint.
                    m_pProgressLine->repaint();
                },
                Qt::QueuedConnection);
        };
    }
    m_pGenerateJob = pJob;
    // Nothing the worker reads may change while it writes.
    m_pGenerateThread =
        QThread::create([pJob, pList = m_pPhotoList.get(), nLanguage = m_nLanguage] {
            pJob->bWritten = pList->GenerateRom(pJob->strPath, nLanguage, pJob->options,
                                                &pJob->report, pJob->nPhotos);
        });
    connect(m_pGenerateThread, &QThread::finished, this, &CAlbumDlg::OnGenerateFinished);
    UpdateMenuState();
    m_pGenerateThread->start();
}

void CAlbumDlg::WaitForGenerate()
{
    if (m_pGenerateThread != nullptr)
        m_pGenerateThread->wait();
}

void CAlbumDlg::OnGenerateFinished()
{
    const std::shared_ptr<GenerateJob> pJob = std::move(m_pGenerateJob);
    delete m_pGenerateThread;
    m_pGenerateThread = nullptr;
    m_pProgressLine->Clear();
    LayOutControls();
    UpdateMenuState();
    if (pJob == nullptr)
        return;
    if (!pJob->bWritten) {
        QString strCause = GetText(CauseText(pJob->report.error));
        if (pJob->report.error == RomError::NotWritable)
            strCause = strCause.arg(QString::fromStdString(pJob->strPath));
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::GenerateError)),
                                MessageKind::Error, strCause);
        return;
    }
    QString strDetails = GetText(MoreTextId::GenerateDetails)
                             .arg(QString::fromStdString(pJob->strPath))
                             .arg(pJob->nWithPicture)
                             .arg(pJob->nWithout);
    if (pJob->options.pLogo == nullptr)
        strDetails += QStringLiteral("\n\n") + GetText(MoreTextId::NoBootLogo);
    m_pLastImage->ShowWritten(pJob->strPath, QString::fromUtf8(GetText(TextId::GenerateOver)),
                              strDetails);
}
