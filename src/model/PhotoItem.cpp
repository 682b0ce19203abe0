// SPDX-License-Identifier: MIT
#include "model/PhotoItem.h"

#include "io/Utf8Path.h"
#include "model/PathSplit.h"
#include "picture/PictureLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

FittedSize FitToScreen(int nWidth, int nHeight)
{
    return FitIntoBox(nWidth, nHeight, CPhotoItem::kScreenWidth, CPhotoItem::kScreenHeight);
}

std::string PathToRead(const std::string& strPath)
{
    if (strPath.size() < 2 || strPath.back() != '.')
        return strPath;
    std::string strBare = strPath.substr(0, strPath.size() - 1);
    // Only the full stop a name without extension gets: "a.b." never came
    // from "a.b", nor "x/.." from "x/.".
    const PathParts parts = SplitPath(strBare);
    if (parts.strTitle.empty() || !parts.strExtension.empty())
        return strPath;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(strPath), error)))
        return strPath;
    return strBare;
}

CPhotoItem::~CPhotoItem()
{
    FreePicture();
}

void CPhotoItem::FreePicture()
{
    if (m_pPicture != nullptr) {
        PPL_FreePicture(m_pPicture);
        m_pPicture = nullptr;
    }
    m_record = RomRecord{};
    m_nDateTaken = 0;
}

void CPhotoItem::KeepRecordOnly()
{
    if (m_pPicture != nullptr) {
        PPL_FreePicture(m_pPicture);
        m_pPicture = nullptr;
    }
}

void CPhotoItem::Unload()
{
    FreePicture();
    m_status = PictureStatus::Pending;
}

void CPhotoItem::SetColorMapping(ColorMapping mapping, RecordRemake remake)
{
    if (mapping == m_mapping)
        return;
    m_mapping = mapping;
    // A record kept without its picture can only be made again by a load.
    if (m_pPicture == nullptr) {
        if (m_status == PictureStatus::Loaded)
            Unload();
        return;
    }
    if (remake == RecordRemake::Here) {
        m_record = PhotoRecord(*m_pPicture, GetLoadPath(), m_mapping);
        return;
    }
    Unload();
}

void CPhotoItem::SetFrame(const PhotoFrame& frame)
{
    // Held in range, so that the list file's reader never refuses what Save writes.
    PhotoFrame held = frame.Turned(0);
    held.mode = frame.mode == FrameMode::Fill ? FrameMode::Fill : FrameMode::Fit;
    held.nCropX = std::min(frame.nCropX, PhotoFrame::kCropOne);
    held.nCropY = std::min(frame.nCropY, PhotoFrame::kCropOne);
    if (held == m_frame)
        return;
    m_frame = held;
    Unload();
}

void CPhotoItem::Relink(const std::string& strPath)
{
    SetPath(strPath);
    Unload();
}

void CPhotoItem::SetCaption(const std::string& strCaption)
{
    m_strCaption = strCaption == m_strTitle ? std::string() : strCaption;
}

void CPhotoItem::Load(const std::string& strPath)
{
    SetPath(strPath);
    LoadPicture();
}

void CPhotoItem::LoadPicture()
{
    SetLoad(LoadPhoto(GetLoadPath(), m_frame, m_mapping));
}

void CPhotoItem::SetPicture(PPL_Picture* pPicture, PictureStatus status)
{
    SetLoad(CompletePhotoLoad(GetLoadPath(), pPicture, status, m_mapping));
}

void CPhotoItem::SetLoad(PhotoLoad load)
{
    FreePicture();
    m_pPicture = load.pPicture.release();
    // A picture is Loaded whatever the caller says, and no picture never is.
    if (m_pPicture != nullptr)
        m_status = PictureStatus::Loaded;
    else
        m_status = load.status == PictureStatus::Loaded ? PictureStatus::Damaged : load.status;
    // A picture the library could not bring to screen size must not be held.
    if (m_pPicture != nullptr && (m_pPicture->width > kScreenWidth || m_pPicture->height > kScreenHeight)) {
        FreePicture();
        m_status = PictureStatus::TooLarge;
    }
    if (m_pPicture != nullptr) {
        // A load begun before the list's Original GBA screen changed.
        m_record = load.mapping == m_mapping ? std::move(load.record)
                                              : PhotoRecord(*m_pPicture, GetLoadPath(), m_mapping);
        m_nDateTaken = load.nDateTaken;
    }
}

std::string CPhotoItem::GetLoadPath() const
{
    return PathToRead(GetFullPath());
}

void CPhotoItem::SetPath(const std::string& strPath)
{
    PathParts parts = SplitPath(strPath);
    m_strDirectory = std::move(parts.strDirectory);
    m_strTitle = std::move(parts.strTitle);
    m_strExtension = std::move(parts.strExtension);
}

std::string CPhotoItem::GetDirectory() const
{
    return JoinDirectory(m_strDirectory);
}

std::string CPhotoItem::GetFullPath() const
{
    return GetDirectory() + m_strTitle + "." + m_strExtension;
}
