// SPDX-License-Identifier: MIT
#include "model/PhotoList.h"

#include "io/Utf8Path.h"
#include "model/PathSplit.h"
#include "model/PhotoListFile.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_set>

// The list owns its photos as a doubly linked chain of heap nodes. MakePhoto builds a photo
// outside the chain, Put hands it over, Take gives it back, and RemoveAll deletes whatever is
// left. Link and Unlink do the splicing and keep both ends right, except in Reorder, which
// rewrites the links itself. Put, Take, MoveBetween and Reorder mark the list modified; RemoveAll
// and the settings setters leave that to the caller. SetPath also moves the working directory of
// the whole process.
CPhotoList::~CPhotoList()
{
    RemoveAll();
}

std::string CPhotoList::GetDirectory() const
{
    return JoinDirectory(m_strDirectory);
}

std::string CPhotoList::GetFilePath() const
{
    return GetDirectory() + m_strTitle + ".pl";
}

void CPhotoList::SetPath(const std::string& strPath)
{
    // An empty path only forgets the list's file; the working directory stays where it was.
    if (strPath.empty()) {
        m_strDirectory.clear();
        m_strTitle.clear();
        return;
    }
    DirectorySplit split = SplitDirectory(strPath);
    m_strDirectory = std::move(split.strDirectory);
    if (!m_strDirectory.empty()) {
        std::error_code ignored;
        // On Windows "C:lists" is relative yet has a root name, so the test below leaves it as
        // given.
        std::filesystem::path directory = PathFromUtf8(m_strDirectory);
        // Held absolute: once the working directory has moved into it, a relative
        // directory would no longer lead to the list's file.
        if (directory.is_relative() && !directory.has_root_name()) {
            // On an error absolute() gives an empty path, and the directory is kept as it was.
            if (std::filesystem::path absolute = std::filesystem::absolute(directory, ignored);
                !absolute.empty()) {
                directory = absolute.lexically_normal();
                // "lists/." normalises to "lists/"; the directory keeps no separator.
                if (!directory.has_filename() && directory.has_relative_path())
                    directory = directory.parent_path();
                m_strDirectory = Utf8FromPath(directory);
            }
        }
        // Relative photo paths in a list file are relative to the list's folder.
        std::filesystem::current_path(directory, ignored);
    }
    m_strTitle = ListTitle(split.strRest);
}

std::string ListTitle(const std::string& strName)
{
    // Without a full stop rfind gives npos and the whole name is kept; "trip.old.pl" gives
    // "trip.old".
    return strName.substr(0, strName.rfind('.'));
}

std::string ListFilePath(const std::string& strPath)
{
    const DirectorySplit split = SplitDirectory(strPath);
    return JoinDirectory(split.strDirectory) + ListTitle(split.strRest) + ".pl";
}

CPhotoItem* CPhotoList::Add(const std::string& strPath)
{
    CPhotoItem* pPhoto = Insert(strPath, nullptr);
    if (pPhoto == nullptr)
        return nullptr;
    // The photo is already in the chain here, so it stays in the list even when its picture cannot
    // be loaded.
    pPhoto->Load(strPath);
    m_pCurrent = pPhoto;
    return pPhoto;
}

CPhotoItem* CPhotoList::Insert(const std::string& strPath, CPhotoItem* pBefore)
{
    std::unique_ptr<CPhotoItem> photo = MakePhoto(strPath);
    if (photo == nullptr)
        return nullptr;
    return Put(std::move(photo), pBefore);
}

CPhotoItem* CPhotoList::Put(std::unique_ptr<CPhotoItem> photo, CPhotoItem* pBefore)
{
    // From here the chain owns the photo, which must not be null because Link dereferences it.
    CPhotoItem* pPhoto = photo.release();
    Link(pPhoto, pBefore != nullptr ? pBefore->GetPrevious() : m_pLast, pBefore);
    m_bModified = 1;
    return pPhoto;
}

std::unique_ptr<CPhotoItem> CPhotoList::MakePhoto(const std::string& strPath) const
{
    // The path as the list file stores it (a name without extension gains a
    // full stop) must fit the file's limit.
    auto photo = std::make_unique<CPhotoItem>();
    photo->SetPath(strPath);
    // Set before any load, so that the record made from the picture already has the list's
    // mapping.
    photo->SetColorMapping(GetColorMapping());
    if (photo->GetFullPath().size() > std::size_t(kMaxPathBytes))
        return nullptr;
    return photo;
}

int CPhotoList::Delete(CPhotoItem* pPhoto)
{
    // The pointer Take returns is a temporary, so the photo is freed here and pPhoto dangles
    // afterwards.
    return Take(pPhoto) != nullptr ? 1 : 0;
}

std::unique_ptr<CPhotoItem> CPhotoList::Take(CPhotoItem* pPhoto)
{
    if (pPhoto == nullptr)
        return nullptr;
    // Chosen while the links are intact. The current photo moves even if another was taken: with
    // A, B, C and A current, taking C makes B current.
    CPhotoItem* pNewCurrent = pPhoto->GetNext() != nullptr ? pPhoto->GetNext() : pPhoto->GetPrevious();
    Unlink(pPhoto);
    // Unlink leaves the photo's own links pointing at its old neighbours.
    pPhoto->SetPrevious(nullptr);
    pPhoto->SetNext(nullptr);
    m_pCurrent = pNewCurrent;
    m_bModified = 1;
    return std::unique_ptr<CPhotoItem>(pPhoto);
}

int CPhotoList::Reorder(const std::vector<CPhotoItem*>& order)
{
    // Equal sizes plus one successful erase per entry prove that the order is a permutation. For
    // A, B, C the order A, A, C fails at the second A, and a null fails too, before any link has
    // changed.
    std::unordered_set<const CPhotoItem*> photos;
    for (const CPhotoItem* p = m_pFirst; p != nullptr; p = p->GetNext())
        photos.insert(p);
    if (order.size() != photos.size())
        return 0;
    for (const CPhotoItem* p : order)
        if (photos.erase(p) == 0)
            return 0;
    CPhotoItem* pPrevious = nullptr;
    for (CPhotoItem* p : order) {
        p->SetPrevious(pPrevious);
        if (pPrevious != nullptr)
            pPrevious->SetNext(p);
        pPrevious = p;
    }
    if (pPrevious != nullptr)
        pPrevious->SetNext(nullptr);
    m_pFirst = order.empty() ? nullptr : order.front();
    m_pLast = pPrevious;
    m_bModified = 1;
    return 1;
}

int CPhotoList::MoveUp(CPhotoItem* pPhoto)
{
    if (pPhoto == nullptr || pPhoto == m_pFirst || pPhoto->GetPrevious() == nullptr)
        return 0;
    // With A, B, C, D, moving C up puts it between A and B; a null first neighbour makes it the
    // head.
    return MoveBetween(pPhoto, pPhoto->GetPrevious()->GetPrevious(), pPhoto->GetPrevious());
}

int CPhotoList::MoveDown(CPhotoItem* pPhoto)
{
    if (pPhoto == nullptr || pPhoto->GetNext() == nullptr)
        return 0;
    return MoveBetween(pPhoto, pPhoto->GetNext(), pPhoto->GetNext()->GetNext());
}

int CPhotoList::MoveBetween(CPhotoItem* pPhoto, CPhotoItem* pPrevious, CPhotoItem* pNext)
{
    // Unlinking first makes the two neighbours adjacent, which Link relies on and does not check.
    Unlink(pPhoto);
    Link(pPhoto, pPrevious, pNext);
    m_pCurrent = pPhoto;
    m_bModified = 1;
    return 1;
}

void CPhotoList::Link(CPhotoItem* pPhoto, CPhotoItem* pPrevious, CPhotoItem* pNext)
{
    pPhoto->SetPrevious(pPrevious);
    pPhoto->SetNext(pNext);
    if (pPrevious != nullptr)
        pPrevious->SetNext(pPhoto);
    else
        m_pFirst = pPhoto;
    if (pNext != nullptr)
        pNext->SetPrevious(pPhoto);
    else
        m_pLast = pPhoto;
}

void CPhotoList::Unlink(CPhotoItem* pPhoto)
{
    CPhotoItem* pPrevious = pPhoto->GetPrevious();
    CPhotoItem* pNext = pPhoto->GetNext();
    if (pPrevious != nullptr)
        pPrevious->SetNext(pNext);
    if (pNext != nullptr)
        pNext->SetPrevious(pPrevious);
    if (m_pFirst == pPhoto)
        m_pFirst = pNext;
    if (m_pLast == pPhoto)
        m_pLast = pPrevious;
}

void CPhotoList::RemoveAll()
{
    for (CPhotoItem* pPhoto = m_pFirst; pPhoto != nullptr;) {
        // Read before the delete, which destroys the link.
        CPhotoItem* pNext = pPhoto->GetNext();
        delete pPhoto;
        pPhoto = pNext;
    }
    m_pFirst = nullptr;
    m_pLast = nullptr;
    m_pCurrent = nullptr;
}

void CPhotoList::SetFlags(std::uint32_t nFlags, RecordRemake remake)
{
    // Stored first, because GetColorMapping reads it in the loop.
    m_nFlags = nFlags;
    for (CPhotoItem* pPhoto = m_pFirst; pPhoto != nullptr; pPhoto = pPhoto->GetNext())
        pPhoto->SetColorMapping(GetColorMapping(), remake);
}

void CPhotoList::SetDateTaken(bool bDateTaken)
{
    // No record is remade: MakeRomRecords picks the date when it labels the records.
    m_nFlags = bDateTaken ? m_nFlags | kListDateTaken : m_nFlags & ~std::uint32_t(kListDateTaken);
}

void CPhotoList::SetOriginalGbaScreen(bool bOriginalGbaScreen)
{
    SetFlags(bOriginalGbaScreen ? m_nFlags | kListOriginalGbaScreen
                                : m_nFlags & ~std::uint32_t(kListOriginalGbaScreen));
}

ColorMapping CPhotoList::GetColorMapping() const
{
    return GetOriginalGbaScreen() ? ColorMapping::OriginalGbaScreen : ColorMapping::Plain;
}
