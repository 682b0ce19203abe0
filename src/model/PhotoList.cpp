#include "model/PhotoList.h"

#include "model/PathSplit.h"
#include "model/PhotoListFile.h"

#include <filesystem>
#include <system_error>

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
    if (strPath.empty()) {
        m_strDirectory.clear();
        m_strTitle.clear();
        return;
    }
    DirectorySplit split = SplitDirectory(strPath);
    m_strDirectory = std::move(split.strDirectory);
    if (!m_strDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::path directory(m_strDirectory);
        // Held absolute: once the working directory has moved into it, a relative
        // directory would no longer lead to the list's file.
        if (directory.is_relative() && !directory.has_root_name()) {
            if (std::filesystem::path absolute = std::filesystem::absolute(directory, ignored);
                !absolute.empty()) {
                directory = absolute.lexically_normal();
                // "lists/." normalises to "lists/"; the directory keeps no separator.
                if (!directory.has_filename() && directory.has_relative_path())
                    directory = directory.parent_path();
                m_strDirectory = directory.string();
            }
        }
        // Relative photo paths in a list file are relative to the list's folder.
        std::filesystem::current_path(directory, ignored);
    }
    const std::size_t dot = split.strRest.rfind('.');
    m_strTitle = dot == std::string::npos ? std::move(split.strRest) : split.strRest.substr(0, dot);
}

bool CPhotoList::CanHoldPath(const std::string& strPath)
{
    CPhotoItem photo;
    photo.SetPath(strPath);
    return photo.GetFullPath().size() <= std::size_t(kMaxPathBytes);
}

CPhotoItem* CPhotoList::Add(const std::string& strPath)
{
    CPhotoItem* pPhoto = Insert(strPath, nullptr);
    if (pPhoto == nullptr)
        return nullptr;
    pPhoto->Load(strPath);
    m_pCurrent = pPhoto;
    return pPhoto;
}

CPhotoItem* CPhotoList::Insert(const std::string& strPath, CPhotoItem* pBefore)
{
    if (!CanHoldPath(strPath))
        return nullptr;
    auto* pPhoto = new CPhotoItem;
    pPhoto->SetPath(strPath);
    CPhotoItem* pPrevious = pBefore != nullptr ? pBefore->GetPrevious() : m_pFirst;
    if (pBefore == nullptr)
        while (pPrevious != nullptr && pPrevious->GetNext() != nullptr)
            pPrevious = pPrevious->GetNext();
    pPhoto->SetPrevious(pPrevious);
    pPhoto->SetNext(pBefore);
    if (pPrevious != nullptr)
        pPrevious->SetNext(pPhoto);
    else
        m_pFirst = pPhoto;
    if (pBefore != nullptr)
        pBefore->SetPrevious(pPhoto);
    m_bModified = 1;
    return pPhoto;
}

int CPhotoList::Delete(CPhotoItem* pPhoto)
{
    if (pPhoto == nullptr)
        return 0;
    CPhotoItem* pPrevious = pPhoto->GetPrevious();
    CPhotoItem* pNext = pPhoto->GetNext();
    CPhotoItem* pNewCurrent = pNext != nullptr ? pNext : pPrevious;
    if (pPrevious != nullptr)
        pPrevious->SetNext(pNext);
    if (pNext != nullptr)
        pNext->SetPrevious(pPrevious);
    if (m_pFirst == pPhoto)
        m_pFirst = pNext;
    delete pPhoto;
    m_pCurrent = pNewCurrent;
    m_bModified = 1;
    return 1;
}

int CPhotoList::MoveUp(CPhotoItem* pPhoto)
{
    if (pPhoto == nullptr || pPhoto == m_pFirst || pPhoto->GetPrevious() == nullptr)
        return 0;
    CPhotoItem* p = pPhoto->GetPrevious();
    CPhotoItem* q = p->GetPrevious();
    CPhotoItem* n = pPhoto->GetNext();
    if (n != nullptr)
        n->SetPrevious(p);
    p->SetNext(n);
    p->SetPrevious(pPhoto);
    pPhoto->SetNext(p);
    pPhoto->SetPrevious(q);
    if (q != nullptr)
        q->SetNext(pPhoto);
    else
        m_pFirst = pPhoto;
    m_pCurrent = pPhoto;
    m_bModified = 1;
    return 1;
}

int CPhotoList::MoveDown(CPhotoItem* pPhoto)
{
    if (pPhoto == nullptr || pPhoto->GetNext() == nullptr)
        return 0;
    CPhotoItem* n = pPhoto->GetNext();
    CPhotoItem* m = n->GetNext();
    CPhotoItem* p = pPhoto->GetPrevious();
    if (p != nullptr)
        p->SetNext(n);
    else
        m_pFirst = n;
    n->SetPrevious(p);
    n->SetNext(pPhoto);
    pPhoto->SetPrevious(n);
    pPhoto->SetNext(m);
    if (m != nullptr)
        m->SetPrevious(pPhoto);
    m_pCurrent = pPhoto;
    m_bModified = 1;
    return 1;
}

void CPhotoList::RemoveAll()
{
    for (CPhotoItem* pPhoto = m_pFirst; pPhoto != nullptr;) {
        CPhotoItem* pNext = pPhoto->GetNext();
        delete pPhoto;
        pPhoto = pNext;
    }
    m_pFirst = nullptr;
    m_pCurrent = nullptr;
}
