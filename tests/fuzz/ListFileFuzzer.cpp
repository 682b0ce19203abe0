// SPDX-License-Identifier: MIT
// Any bytes opened as a photo list file give a list whose chain is whole and
// whose paths fit the reader's buffer, and that list saved and opened again
// holds the same photos with the same settings: Save writes nothing the
// reader refuses. (Paths are
// compared by title and colour: a run of separators may come back shorter,
// naming the same file.)

#include "model/PhotoList.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// One private folder per process, so that relative photo paths in the input
// name nothing but files that do not exist; removed at exit.
struct PrivateFolder
{
    PrivateFolder()
        : path(std::filesystem::temp_directory_path() /
               ("kalidor-listfuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

struct SavedPhoto
{
    std::string strTitle;
    COLORREF crColor;
    PhotoFrame frame;
    std::string strCaption;
    bool operator==(const SavedPhoto&) const = default;
};

std::vector<SavedPhoto> Photos(const CPhotoList& list)
{
    std::vector<SavedPhoto> photos;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        photos.push_back({p->GetTitle(), p->GetColor(), p->GetFrame(), p->GetOwnCaption()});
    return photos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const PrivateFolder folder;
    const std::string path = (folder.path / "input.pl").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    CPhotoList list;
    if (list.Open(path) != 1)
        std::abort();
    const CPhotoItem* pPrevious = nullptr;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        if (p->GetPrevious() != pPrevious || p->GetFullPath().size() > 1024 + 2)
            std::abort();
        pPrevious = p;
    }
    if (list.IsModified() != 0 || list.GetCurrent() != list.GetFirst())
        std::abort();

    list.SaveAs((folder.path / "saved.pl").string());
    CPhotoList reopened;
    if (list.IsModified() != 0 || reopened.Open((folder.path / "saved.pl").string()) != 1 ||
        Photos(reopened) != Photos(list) || reopened.GetFlags() != list.GetFlags())
        std::abort();
    return 0;
}
