// SPDX-License-Identifier: MIT
#include "app/RecentFiles.h"

#include "app/SettingsStore.h"

#include <algorithm>

namespace {

// Paths compare with only the letters A to Z matching their lower case.
bool SamePathNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

void CRecentFiles::Load(const CSettingsStore& settings)
{
    m_paths.clear();
    // Oldest first, each put in front: File_0 ends first.
    for (int i = settings.ReadTotalFiles() - 1; i >= 0; --i) {
        // Add limits the list, so the lowest numbers survive a larger stored count: with six
        // different paths, File_1 and File_0 push out File_5 and File_4.
        if (const std::optional<std::string> strPath = settings.ReadRecentFile(i))
            Add(*strPath);
    }
}

// The path comes by value, so a reference from GetPath may be passed: the copy outlives the erase
// below.
void CRecentFiles::Add(std::string strPath)
{
    const int nFound = Find(strPath);
    // A path already listed gives up its own place, so a full list loses its oldest entry only to
    // a new path. The spelling kept is the newly added one.
    if (nFound >= 0)
        m_paths.erase(m_paths.begin() + nFound);
    else if (GetCount() == kMaxCount)
        m_paths.pop_back();
    m_paths.insert(m_paths.begin(), std::move(strPath));
}

bool CRecentFiles::Remove(const std::string& strPath)
{
    const int nFound = Find(strPath);
    if (nFound < 0)
        return false;
    m_paths.erase(m_paths.begin() + nFound);
    return true;
}

int CRecentFiles::Find(const std::string& strPath) const
{
    const auto it = std::find_if(m_paths.begin(), m_paths.end(), [&strPath](const std::string& s) {
        return SamePathNoCase(strPath, s);
    });
    return it == m_paths.end() ? -1 : int(it - m_paths.begin());
}
