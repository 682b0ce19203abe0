// SPDX-License-Identifier: MIT
// The main dialog's edits of what each photo shows (its framing and the crop
// window, its caption), of the list's own settings, and the search for photos
// whose files moved: each an undoable command.

#include "model/MissingPhotos.h"
#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"
#include "ui/PhotoCommands.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"

#include <QDir>
#include <QFile>
#include <QUndoStack>

namespace {

// Moves of the crop window of the same photo, one after the other, undo as one.
constexpr int kCropMergeId = 1;

PhotoFrame GetFrame(const CPhotoItem& photo)
{
    return photo.GetFrame();
}

void SetFrame(CPhotoItem& photo, const PhotoFrame& frame)
{
    photo.SetFrame(frame);
}

} // namespace

// Builds one new frame per photo by running change on its present frame, then pushes a single
// command for the whole set. The Fit, Fill and turn handlers all come through here, so the checks
// for an empty target and for a running generation stand only here.
void CAlbumDlg::ReframePhotos(const std::vector<CPhotoItem*>& photos,
                              const std::function<PhotoFrame(const PhotoFrame&)>& change)
{
    if (photos.empty() || IsGenerating())
        return;
    std::vector<PhotoFrame> frames;
    bool bChanges = false;
    for (const CPhotoItem* pPhoto : photos) {
        frames.push_back(change(pPhoto->GetFrame()));
        // One differing photo is enough to push. The others stay in the list with an equal frame,
        // since frames[i] has to belong to photos[i]: OnFit on photos set to Fit, Fill, Fit still
        // passes three frames, though only the second differs.
        bChanges |= !(frames.back() == pPhoto->GetFrame());
    }
    if (!bChanges) {
        // The check Fit or Fill moved goes back to the current photo's framing.
        UpdateMenuState();
        return;
    }
    PushEdit(new CSetPhotoValueCommand<PhotoFrame>(*m_pModel, *m_pEditHooks, GetSelection(), photos,
                                                   std::move(frames), GetFrame, SetFrame, true));
}

void CAlbumDlg::OnFit()
{
    // Starts from a copy and sets the mode alone, so the rest of the photo's framing is carried
    // over.
    ReframePhotos(GetTargetPhotos(), [](const PhotoFrame& frame) {
        PhotoFrame fitted = frame;
        fitted.mode = FrameMode::Fit;
        return fitted;
    });
}

void CAlbumDlg::OnFill()
{
    ReframePhotos(GetTargetPhotos(), [](const PhotoFrame& frame) {
        PhotoFrame filled = frame;
        filled.mode = FrameMode::Fill;
        return filled;
    });
}

void CAlbumDlg::OnTurnLeft()
{
    ReframePhotos(GetTargetPhotos(), [](const PhotoFrame& frame) { return frame.Turned(-1); });
}

void CAlbumDlg::OnTurnRight()
{
    ReframePhotos(GetTargetPhotos(), [](const PhotoFrame& frame) { return frame.Turned(1); });
}

void CAlbumDlg::OnCropRequested(CPhotoItem* pPhoto, const PhotoFrame& frame)
{
    // The row is looked up before the frame is compared, so that a photo no longer in the list is
    // dropped before its frame is read here. An equal frame adds no undo step.
    if (IsGenerating() || m_pModel->RowOf(pPhoto) < 0 || frame == pPhoto->GetFrame())
        return;
    PushEdit(new CSetPhotoValueCommand<PhotoFrame>(*m_pModel, *m_pEditHooks, GetSelection(),
                                                   {pPhoto}, {frame}, GetFrame, SetFrame, true,
                                                   kCropMergeId));
}

// Only opens the editor in the current photo's name cell and pushes no command. Without a current
// photo, RowOf gives a negative row and nothing opens.
void CAlbumDlg::OnEditCaption()
{
    const int nRow = m_pModel->RowOf(m_pPhotoList->GetCurrent());
    if (nRow < 0 || IsGenerating())
        return;
    const QModelIndex name = m_pModel->index(nRow, CPhotoListModel::kNameColumn);
    m_pListView->setFocus();
    m_pListView->scrollTo(name);
    m_pListView->edit(name);
}

void CAlbumDlg::OnCaptionEdited(CPhotoItem* pPhoto, const QString& strCaption)
{
    const std::string strNew = strCaption.toStdString();
    // Closing the editor with the text untouched must not leave an undo step that changes nothing.
    if (IsGenerating() || strNew == pPhoto->GetCaption())
        return;
    PushEdit(new CSetPhotoValueCommand<std::string>(
        *m_pModel, *m_pEditHooks, GetSelection(), {pPhoto}, {strNew},
        [](const CPhotoItem& photo) { return photo.GetCaption(); },
        [](CPhotoItem& photo, const std::string& str) { photo.SetCaption(str); }, false));
}

void CAlbumDlg::OnDateTaken()
{
    ToggleListFlag(kListDateTaken);
}

void CAlbumDlg::OnOriginalGbaScreen()
{
    ToggleListFlag(kListOriginalGbaScreen);
}

void CAlbumDlg::ToggleListFlag(std::uint32_t nFlag)
{
    // The menu is refreshed even though the flag stays, so that its check shows the list's real
    // state again.
    if (IsGenerating()) {
        UpdateMenuState();
        return;
    }
    // The exclusive or flips the bits of nFlag and leaves the others: flags 01 with nFlag 10 give
    // 11, and the same call again gives 01.
    PushEdit(new CSetListFlagsCommand(*m_pModel, *m_pEditHooks, m_pPhotoList->GetFlags() ^ nFlag));
}

void CAlbumDlg::OnFindMissing()
{
    if (IsGenerating())
        return;
    const std::optional<std::string> strFolder = m_pPrompts->AskFolder(m_windowState.strLastFolder);
    if (!strFolder)
        return;
    std::vector<CPhotoItem*> relinked;
    std::vector<std::string> paths;
    // Splits the matches into two vectors in the same order, the photo at an index going with the
    // path at that index, as the command takes them.
    for (PhotoRelink& relink : FindMissingPhotos(*m_pPhotoList, *strFolder)) {
        relinked.push_back(relink.pPhoto);
        paths.push_back(std::move(relink.strPath));
    }
    // With no match no command is pushed, but the message below still appears and reports 0. The
    // paths are moved into the command while relinked is not, because its size is read afterwards
    // for that message.
    if (!relinked.empty())
        PushEdit(new CSetPhotoValueCommand<std::string>(
            *m_pModel, *m_pEditHooks, GetSelection(), relinked, std::move(paths),
            [](const CPhotoItem& photo) { return photo.GetFullPath(); },
            [](CPhotoItem& photo, const std::string& strPath) { photo.Relink(strPath); }, true));
    m_pPrompts->ShowMessage(GetText(MoreTextId::MissingFound)
                                .arg(relinked.size())
                                .arg(QDir::toNativeSeparators(
                                    QString::fromStdString(*strFolder))),
                            MessageKind::Information);
}
