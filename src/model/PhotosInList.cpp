// SPDX-License-Identifier: MIT
#include "model/PhotosInList.h"

#include "io/Utf8Path.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace {

// The path that names the file alone: absolute, links resolved as far as the
// file exists, "." and ".." gone.
std::string FileIdentity(const std::string& strPath)
{
    // With an error code, a path that cannot be resolved falls through to the fallback below
    // instead of throwing.
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::weakly_canonical(PathFromUtf8(strPath), error);
    if (!error)
        return Utf8FromPath(path);
    // Works on the text of the path alone: "a/../b" becomes "b" under the current folder, with
    // links left unresolved.
    return Utf8FromPath(std::filesystem::absolute(PathFromUtf8(strPath), error).lexically_normal());
}

} // namespace

std::vector<bool> FindPhotosInList(const CPhotoList& list, const std::vector<std::string>& paths)
{
    return FindPathsAmong(HeldPaths(list), paths);
}

std::vector<std::string> HeldPaths(const CPhotoList& list)
{
    // Copies of the paths, so the result holds no pointer into the list.
    std::vector<std::string> held;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        held.push_back(p->GetLoadPath());
    return held;
}

std::vector<bool> FindPathsAmong(const std::vector<std::string>& held,
                                 const std::vector<std::string>& paths)
{
    // Each held path is resolved once, and each new one then costs one resolution and a hash
    // lookup.
    std::unordered_set<std::string> identities;
    for (const std::string& strPath : held)
        identities.insert(FileIdentity(strPath));
    std::vector<bool> found;
    found.reserve(paths.size());
    // New paths are not added to the set, so two that name the same unheld file both come back
    // false.
    for (const std::string& strPath : paths)
        found.push_back(identities.count(FileIdentity(strPath)) != 0);
    return found;
}
