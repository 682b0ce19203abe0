#include "model/PhotoItem.h"

#include "io/Utf8Path.h"
#include "model/PathSplit.h"
#include "picture/PictureLibrary.h"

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
}

void CPhotoItem::Load(const std::string& strPath)
{
    SetPath(strPath);
    PictureStatus status = PictureStatus::Damaged;
    PPL_Picture* pPicture =
        PPL_LoadFittedPicture(PathToRead(strPath).c_str(), kScreenWidth, kScreenHeight, &status);
    SetPicture(pPicture, status);
}

void CPhotoItem::SetPicture(PPL_Picture* pPicture, PictureStatus status)
{
    FreePicture();
    m_pPicture = pPicture;
    // A picture is Loaded whatever the caller says, and no picture never is.
    if (pPicture != nullptr)
        m_status = PictureStatus::Loaded;
    else
        m_status = status == PictureStatus::Loaded ? PictureStatus::Damaged : status;
    // A picture the library could not bring to screen size must not be held.
    if (m_pPicture != nullptr && (m_pPicture->width > kScreenWidth || m_pPicture->height > kScreenHeight)) {
        FreePicture();
        m_status = PictureStatus::TooLarge;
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
