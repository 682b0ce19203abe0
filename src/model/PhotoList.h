// SPDX-License-Identifier: MIT
#pragma once

#include "cartridge/RomWriter.h"
#include "model/CartridgeUse.h"
#include "model/PhotoItem.h"
#include "model/PhotoListFile.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>


// The list's own settings, one bit each of a flags word that the list file
// keeps whole, bits it does not know included.
enum ListFlag : std::uint32_t {
    kListDateTaken = 1u << 0, // records carry the date a photo was taken, where its EXIF has one
    // "Original GBA screen": records' colours chosen for the first console's
    // unlit screen (docs/screens.md).
    kListOriginalGbaScreen = 1u << 1,
};

// Why Generate wrote no image.
struct GenerateReport {
    RomError error = RomError::None;
    std::size_t nFitting = 0; // with TooLarge: how many of the first photos would fit
};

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

    // The list's settings (ListFlag bits); changing them leaves the modified
    // flag to the caller, as a photo's settings do.
    // A change of Original GBA screen makes the records of the photos that
    // hold a picture again, on the calling thread, or leaves those photos
    // Pending for a load that makes them (see CPhotoItem::SetColorMapping).
    std::uint32_t GetFlags() const { return m_nFlags; }
    void SetFlags(std::uint32_t nFlags, RecordRemake remake = RecordRemake::Here);
    bool GetDateTaken() const { return (m_nFlags & kListDateTaken) != 0; }
    void SetDateTaken(bool bDateTaken);
    bool GetOriginalGbaScreen() const { return (m_nFlags & kListOriginalGbaScreen) != 0; }
    void SetOriginalGbaScreen(bool bOriginalGbaScreen);
    // How the records' colours are encoded, from Original GBA screen.
    ColorMapping GetColorMapping() const;

    // The image the photos' records make, against the cartridge.
    CartridgeUse GetCartridgeUse() const;
    std::string GetDirectory() const;
    void SetPath(const std::string& strPath);

    // Appends the photo with its picture loaded and makes it current. Null, and
    // nothing added, for a path the list file cannot hold (see Insert).
    CPhotoItem* Add(const std::string& strPath);
    // Puts the photo before pBefore (null: at the end) without loading its
    // picture (status Pending), in constant time; the current photo stays.
    // Null, and nothing added, for a path the list file cannot hold.
    CPhotoItem* Insert(const std::string& strPath, CPhotoItem* pBefore);
    int Delete(CPhotoItem* pPhoto);
    // A photo of strPath in no list yet, with the list's colour mapping, its
    // picture not loaded (Pending); null for a path the list file cannot hold.
    std::unique_ptr<CPhotoItem> MakePhoto(const std::string& strPath) const;
    // For edits that are undone: the photo taken out whole, its picture and
    // record kept, the current photo moving as Delete moves it (null for
    // null); and a photo put back (or in) before pBefore, null for the end,
    // the current photo staying. Both mark the list modified.
    std::unique_ptr<CPhotoItem> Take(CPhotoItem* pPhoto);
    CPhotoItem* Put(std::unique_ptr<CPhotoItem> photo, CPhotoItem* pBefore);
    // The photos relinked in this order, which must hold every photo of the
    // list once; 0, and nothing changed, for any other order. Linear time.
    int Reorder(const std::vector<CPhotoItem*>& order);
    int MoveUp(CPhotoItem* pPhoto);
    int MoveDown(CPhotoItem* pPhoto);
    void RemoveAll();

    // The list file (".pl"); see PhotoListFile.cpp.
    void Save();
    void SaveAs(const std::string& strPath);
    int Open(const std::string& strPath);
    // The same; with bLoadPictures false the photos are only read (Pending) and
    // LoadPendingPictures or the window loads them. *pReport (when given) tells
    // whether the file was damaged, where, and how many photos were read
    // before the damage. An empty file, a file that ends at its terminator and
    // one whose terminator is followed by one whole settings block are whole.
    int Open(const std::string& strPath, bool bLoadPictures, ListFileReport* pReport = nullptr);

    // The cartridge image (".gba") of the first nPhotos photos (all by
    // default), from the records they hold; see PhotoListRom.cpp. pReport
    // (when given) says why nothing was written.
    int GenerateRom(const std::string& strPath, int nLanguage) const;
    int GenerateRom(const std::string& strPath, int nLanguage, const RomOptions& options,
                    GenerateReport* pReport = nullptr,
                    std::size_t nPhotos = std::numeric_limits<std::size_t>::max()) const;
    // The PHOTOS block the image of every photo would hold, in memory, for the
    // console on the host: the same records, labelled as GenerateRom labels
    // them, nothing encoded again (see MakePhotosBlock); empty when a photo's
    // record could not be made.
    std::vector<std::uint8_t> MakeConsoleBlock(int nLanguage) const;

    // The path of the list's file: directory, title and ".pl".
    std::string GetFilePath() const;

private:
    // Takes the photo out and puts it back between two neighbours, as current.
    int MoveBetween(CPhotoItem* pPhoto, CPhotoItem* pPrevious, CPhotoItem* pNext);
    // Puts the photo between two neighbours (null: the list's ends).
    void Link(CPhotoItem* pPhoto, CPhotoItem* pPrevious, CPhotoItem* pNext);
    void Unlink(CPhotoItem* pPhoto);
    // The records of the first nPhotos photos as the image holds them: each
    // photo's own record relabelled with its colour, caption and date of the
    // moment; a photo without a record is left out.
    std::vector<RomRecord> MakeRomRecords(std::size_t nPhotos) const;

    int m_bModified = 0;
    std::uint32_t m_nFlags = 0;
    std::string m_strDirectory;
    std::string m_strTitle;
    CPhotoItem* m_pFirst = nullptr;
    CPhotoItem* m_pLast = nullptr; // so that a photo goes in at the end without a walk
    CPhotoItem* m_pCurrent = nullptr;
};
