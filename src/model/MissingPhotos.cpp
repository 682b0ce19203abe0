#include "model/MissingPhotos.h"

#include "model/PhotoItem.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

bool PhotoFileExists(const CPhotoItem& photo)
{
    std::error_code error;
    return fs::is_regular_file(fs::path(photo.GetLoadPath()), error);
}

std::string PhotoFileName(const CPhotoItem& photo)
{
    const std::string strExtension = photo.GetExtension();
    return strExtension.empty() ? photo.GetTitle() : photo.GetTitle() + "." + strExtension;
}

std::vector<std::string> FindFilesByName(const std::string& strFolder,
                                         const std::vector<std::string>& names)
{
    std::unordered_map<std::string, std::string> found;
    for (const std::string& strName : names)
        found.emplace(strName, std::string());
    std::error_code error;
    fs::recursive_directory_iterator it(fs::path(strFolder),
                                        fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        const auto match = found.find(it->path().filename().string());
        if (match == found.end())
            continue;
        const std::string strPath = it->path().string();
        if (match->second.empty() || strPath < match->second)
            match->second = strPath;
    }
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& strName : names)
        paths.push_back(found[strName]);
    return paths;
}
