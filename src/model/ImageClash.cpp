// SPDX-License-Identifier: MIT
#include "model/ImageClash.h"

#include "cartridge/AppDirectory.h"
#include "io/Utf8Path.h"
#include "model/PhotoList.h"

#include <filesystem>
#include <system_error>

// Compares the image with the lists, then the viewer, then the photos in list order, and stops at
// the first match, so a file that is both a list and a photo is reported as a list.
ImageClashReport FindImageClash(const std::string& strImage, const CPhotoList& list,
                                const std::vector<std::string>& lists)
{
    std::error_code error;
    const std::filesystem::path image = PathFromUtf8(strImage);
    // A file that is not there yet replaces nothing.
    if (!std::filesystem::exists(image, error))
        return {};
    const auto IsImage = [&image](const std::string& strFile) {
        std::error_code ignored;
        // A candidate that does not exist gives false through the error code instead of throwing.
        return std::filesystem::equivalent(image, PathFromUtf8(strFile), ignored);
    };
    for (const std::string& strList : lists)
        if (IsImage(strList))
            return {ImageClash::List, strList};
    if (const std::string strViewer = std::string(g_szAppDir) + kViewerFileName; IsImage(strViewer))
        return {ImageClash::Viewer, strViewer};
    // GetLoadPath gives the path the photo is really read from, which can differ from GetFullPath
    // by a closing full stop.
    for (const CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext())
        if (const std::string strPhoto = pPhoto->GetLoadPath(); IsImage(strPhoto))
            return {ImageClash::Photo, strPhoto};
    return {};
}
