// SPDX-License-Identifier: MIT
#include "model/MissingPhotos.h"

#include "io/Utf8Path.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool IsHidden(const std::filesystem::path& path)
{
    const std::string name = Utf8FromPath(path.filename());
    return !name.empty() && name.front() == '.';
}

} // namespace

std::vector<PhotoRelink> FindMissingPhotos(const CPhotoList& list, const std::string& strFolder)
{
    // The photos without their file, in list order, with the name each is looked for by.
    std::vector<std::pair<CPhotoItem*, std::string>> missing;
    std::unordered_set<std::string> names;
    for (CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        std::error_code error;
        const std::filesystem::path path = PathFromUtf8(p->GetLoadPath());
        if (!std::filesystem::exists(path, error)) {
            missing.emplace_back(p, Utf8FromPath(path.filename()));
            names.insert(missing.back().second);
        }
    }
    if (missing.empty())
        return {};

    // Every file of a missing name, so that the first by path is the one taken.
    std::unordered_map<std::string, std::string> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        PathFromUtf8(strFolder), std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end;
         it.increment(error)) {
        if (IsHidden(it->path())) {
            if (it->is_directory(error))
                it.disable_recursion_pending();
            continue;
        }
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const std::string name = Utf8FromPath(it->path().filename());
        if (names.count(name) == 0)
            continue;
        // In the system's own separators, however the folder was written.
        const std::string path = Utf8FromPath(std::filesystem::path(it->path()).make_preferred());
        auto [place, bNew] = found.emplace(name, path);
        if (!bNew && path < place->second)
            place->second = path;
    }

    std::vector<PhotoRelink> relinks;
    for (const auto& [pPhoto, name] : missing)
        if (const auto at = found.find(name); at != found.end())
            relinks.push_back({pPhoto, at->second});
    return relinks;
}
