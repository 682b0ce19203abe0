#pragma once

#include "model/Color.h"
#include "picture/PictureFit.h"

#include <string>

struct PPL_Picture;

// One photo of the list: its path in three parts, its picture fitted into the
// console's 240 x 160 screen (null when the file could not be read) and its
// background colour. It is also a node of the list's chain; only CPhotoList
// changes the links.
class CPhotoItem {
public:
    static constexpr int kScreenWidth = 240;
    static constexpr int kScreenHeight = 160;

    CPhotoItem() = default;
    ~CPhotoItem();
    CPhotoItem(const CPhotoItem&) = delete;
    CPhotoItem& operator=(const CPhotoItem&) = delete;

    void Load(const std::string& strPath);
    void SetPath(const std::string& strPath);

    std::string GetDirectory() const;
    std::string GetTitle() const { return m_strTitle; }
    std::string GetExtension() const { return m_strExtension; }
    std::string GetFullPath() const;

    PPL_Picture* GetPicture() const { return m_pPicture; }
    COLORREF GetColor() const { return m_crColor; }
    void SetColor(COLORREF crColor) { m_crColor = crColor; }

    CPhotoItem* GetPrevious() const { return m_pPrevious; }
    CPhotoItem* GetNext() const { return m_pNext; }
    void SetPrevious(CPhotoItem* pPrevious) { m_pPrevious = pPrevious; }
    void SetNext(CPhotoItem* pNext) { m_pNext = pNext; }

private:
    void FreePicture();

    CPhotoItem* m_pPrevious = nullptr;
    CPhotoItem* m_pNext = nullptr;
    PPL_Picture* m_pPicture = nullptr;
    COLORREF m_crColor = kDefaultPhotoColor;
    std::string m_strDirectory;
    std::string m_strTitle;
    std::string m_strExtension;
};

// The size a picture of nWidth x nHeight takes on the 240 x 160 screen: scaled
// down keeping its proportions (products truncated, never below 1 pixel), or
// unchanged when it already fits.
FittedSize FitToScreen(int nWidth, int nHeight);
