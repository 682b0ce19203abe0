#pragma once

// The cartridge image writer: the viewer KD.BIN from g_szAppDir, then the
// PHOTOS block with one record per photo that has a picture.

#include "cartridge/BootLogo.h"
#include "cartridge/Color.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct PPL_Picture;

// What the writer needs of a photo. A photo whose picture is null (not
// loaded, or not readable) gets no record.
struct RomPhoto
{
    const PPL_Picture* pPicture;
    COLORREF crColor;
    std::string strTitle; // folded into the record's title field
    std::string strPath;  // its last-write date is the record's date
};

struct RomOptions
{
    // Copied into the image's header at KD_LOGO_OFFSET, whose complement check
    // is then written again; the viewer's file is not changed.
    const BootLogo* pLogo = nullptr;
    // Called after each record written, with the records done and their total,
    // in order and on the thread that called WriteRom.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Threads that compress the records, the calling one included; 0 = one
    // per core. The image is the same whatever the number.
    unsigned nThreads = 0;
};

// Writes the image to strPath as a whole: the target is replaced only once
// every byte is written (see CAtomicFile), and on any failure it keeps what it
// held and nothing new is left. A list with no photo that has a picture is a
// failure. 1 done, 0 not.
int WriteRom(const std::string& strPath, const std::vector<RomPhoto>& photos, int nLanguage,
             const RomOptions& options = {});
