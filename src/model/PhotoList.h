#pragma once

#include "model/PhotoItem.h"

#include <cstdint>
#include <string>
#include <vector>

struct RomOptions;

// The document: the ordered photos, the current photo, the list's own ".pl"
// file and whether the photos differ from it.
class CPhotoList
{
public:
    CPhotoList() = default;
    ~CPhotoList();
    CPhotoList(const CPhotoList&) = delete;
    CPhotoList& operator=(const CPhotoList&) = delete;

    int IsModified() const { return m_bModified; }
    void SetModified(int bModified) { m_bModified = bModified; }

    CPhotoItem* GetFirst() const { return m_pFirst; }
    CPhotoItem* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(CPhotoItem* pCurrent) { m_pCurrent = pCurrent; }

    std::string GetTitle() const { return m_strTitle; }
    std::string GetDirectory() const;
    void SetPath(const std::string& strPath);

    // Appends the photo with its picture loaded and makes it current. Null, and
    // nothing added, for a path the list file cannot hold (see Insert).
    CPhotoItem* Add(const std::string& strPath);
    // Puts the photo before pBefore (null: at the end) without loading its
    // picture (status Pending); the current photo stays. Null, and nothing
    // added, for a path the list file cannot hold.
    CPhotoItem* Insert(const std::string& strPath, CPhotoItem* pBefore);
    int Delete(CPhotoItem* pPhoto);
    int MoveUp(CPhotoItem* pPhoto);
    int MoveDown(CPhotoItem* pPhoto);
    void RemoveAll();

    // The list file (".pl"); see PhotoListFile.cpp.
    void Save();
    void SaveAs(const std::string& strPath);
    int Open(const std::string& strPath);
    // The same; with bLoadPictures false the photos are only read (Pending) and
    // LoadPendingPictures or the window loads them.
    int Open(const std::string& strPath, bool bLoadPictures);

    // The cartridge image (".gba"); see PhotoListRom.cpp.
    int GenerateRom(const std::string& strPath, int nLanguage) const;
    int GenerateRom(const std::string& strPath, int nLanguage, const RomOptions& options) const;
    // The PHOTOS block the image would hold, in memory, for the console on
    // the host (see MakePhotosBlock); empty when memory ran out.
    std::vector<std::uint8_t> MakeConsoleBlock(int nLanguage) const;

    // The path of the list's file: directory, title and ".pl".
    std::string GetFilePath() const;

private:
    // Takes the photo out and puts it back between two neighbours, as current.
    int MoveBetween(CPhotoItem* pPhoto, CPhotoItem* pPrevious, CPhotoItem* pNext);
    // Puts the photo between two neighbours (null: the list's ends).
    void Link(CPhotoItem* pPhoto, CPhotoItem* pPrevious, CPhotoItem* pNext);
    void Unlink(CPhotoItem* pPhoto);

    int m_bModified = 0;
    std::string m_strDirectory;
    std::string m_strTitle;
    CPhotoItem* m_pFirst = nullptr;
    CPhotoItem* m_pCurrent = nullptr;
};
