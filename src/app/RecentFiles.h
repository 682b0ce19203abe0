// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

class CSettingsStore;

// The recent lists: the paths of the last lists opened or saved, the newest
// first, at most kMaxCount of them. Paths that differ only in the case of the
// letters A to Z are one entry. No widgets: the window shows the entries.
class CRecentFiles
{
public:
    static constexpr int kMaxCount = 4;

    // Replaces the entries by the stored ones, File_0 first.
    void Load(const CSettingsStore& settings);

    // Puts the path first; an entry equal to it goes, and past kMaxCount the
    // oldest goes.
    void Add(std::string strPath);
    // Removes the entry equal to the path; false when there was none.
    bool Remove(const std::string& strPath);
    // The entry equal to the path without regard to case, or -1.
    int Find(const std::string& strPath) const;

    int GetCount() const { return int(m_paths.size()); }
    const std::string& GetPath(int i) const { return m_paths[std::size_t(i)]; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }

private:
    std::vector<std::string> m_paths;
};
