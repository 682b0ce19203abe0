// SPDX-License-Identifier: MIT
#pragma once

// The cartridge image writer: the viewer KD.BIN from g_szAppDir, then the
// PHOTOS block with one record per photo that has a picture.

#include "cartridge/BootLogo.h"
#include "cartridge/Color.h"
#include "cartridge/RecordEncoding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    // The list's "Original GBA screen" setting: pixels and background colour.
    ColorMapping mapping = ColorMapping::Plain;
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

// Why an image was not written.
enum class RomError {
    None,
    NoPicture,     // no photo has a picture
    TooLarge,      // the image would pass KD_MAX_CARTRIDGE_BYTES
    ViewerMissing, // KD.BIN is not in the program's folder, cannot be read, or takes no logo
    NotWritable,   // the target cannot be written, or the disk failed
    OutOfMemory,
};

// Writes the image to strPath as a whole: the target is replaced only once
// every byte is written (see CAtomicFile), and on any failure it keeps what it
// held and nothing new is left. A list with no photo that has a picture is a
// failure. 1 done, 0 not, with the reason in *pError when given.
int WriteRom(const std::string& strPath, const std::vector<RomPhoto>& photos, int nLanguage,
             const RomOptions& options = {}, RomError* pError = nullptr);

// The size of KD.BIN in the program's folder; 0 when it cannot be read.
std::uint64_t ViewerFileBytes();

// One photo's record as the image holds it, made ahead of the write. A photo
// that gets no record has no bytes; bOk false says that it should have had
// one and memory ran out, and an image with such a record is not written.
struct RomRecord
{
    std::vector<std::uint8_t> bytes;
    bool bOk = true;
};

// The record WriteRom writes for the photo; any thread may call it, for
// photos whose pictures no one changes meanwhile.
RomRecord EncodeRomRecord(const RomPhoto& photo);

class CRecordEncoder;

// A photo's record made while its picture is decoded: the top rows are taken
// as the decoder finishes them and deflated meanwhile on another thread, and
// Finish gives the record EncodeRomRecord gives, so that a level 9 deflate
// slow on some pictures runs beside the decode instead of after it.
class CRecordStream
{
public:
    explicit CRecordStream(ColorMapping mapping);
    ~CRecordStream();
    CRecordStream(const CRecordStream&) = delete;
    CRecordStream& operator=(const CRecordStream&) = delete;

    // The picture's top nTopRows rows are final: they are copied, so that the
    // picture is read only during the call. Its size and layout are its last.
    // Gives the rows taken so far, from the top (0 for another picture than
    // the first).
    int TakeRows(const PPL_Picture& picture, int nTopRows);
    // The top nRows rows, as many as TakeRows gave at most, deflated: on any
    // one thread, at the same time as TakeRows of further rows if the caller
    // orders each call after the TakeRows that gave its rows.
    void DeflateTaken(int nRows);
    // The record of the photo, whose picture is the one the rows came from
    // (another, or another mapping than the one above, starts over), once the
    // calls above are done.
    RomRecord Finish(const RomPhoto& photo);

private:
    std::unique_ptr<CRecordEncoder> m_pEncoder;
    RomRecord m_record;
    ColorMapping m_mapping;
};

// The record's colour, date and title words written again, for a photo whose
// settings changed after its record was made: its pixels stay as compressed.
void RelabelRomRecord(RomRecord& record, COLORREF crColor, std::uint32_t nDate,
                      const std::string& strTitle, ColorMapping mapping = ColorMapping::Plain);

// The image WriteRom writes for the photos whose records these are, in
// order: the same checks and failures, options.nThreads unused. An image
// that would be too large is refused before its file is opened.
int WriteRomRecords(const std::string& strPath, const std::vector<RomRecord>& records, int nLanguage,
                    const RomOptions& options = {}, RomError* pError = nullptr);
