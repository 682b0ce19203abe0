// SPDX-License-Identifier: MIT
#pragma once

// Checks a cartridge image the way the console and its viewer read it: the
// header the console checks at power-on, the PHOTOS block found where the
// viewer finds it (right after its end mark), every record's sizes and every
// stream inflated and checked against its Adler-32.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class RomFault {
    CannotRead,      // the file cannot be read
    TooLarge,        // more bytes than the console addresses (found: size)
    TooShort,        // shorter than the cartridge header (found: size)
    BadFixedByte,    // header byte 0xB2 is not 0x96 (found: the byte)
    BadComplement,   // header check byte (found, expected)
    NoViewerEnd,     // no end mark of Kalidor's viewer
    NoBlock,         // no PHOTOS block after the viewer: the viewer alone
    BadLanguage,     // neither 0 nor 1 (found)
    Empty,           // a block of no photos
    BadWidth,        // 0 or over 240 (found)
    BadHeight,       // 0 or over 160 (found)
    BadRawSize,      // not width x height x 2 (found, expected)
    BadStreamSize,   // 0, or beyond the image (found)
    BadStoredSize,   // not (n + 4) & ~3 (found, expected)
    RecordOutside,   // the record's header or stream leaves the image (found: its offset)
    RecordsLost,     // of the broken record: those after it cannot be reached (found: how many)
    BadStreamHeader, // not a zlib header of deflate data without dictionary
    BadStream,       // the deflate data is damaged or ends early
    WrongPixelBytes, // inflates to other than the raw size (found, expected); found is
                     // expected + 1 when it inflates to more
    BadChecksum,     // Adler-32 of the pixels (found, expected)
};

struct RomFaultInfo
{
    RomFault kind;
    int nRecord; // the record's index from 0, -1 for the image as a whole
    std::uint64_t nFound = 0;
    std::uint64_t nExpected = 0;
};

// A record whose sizes add up, as the viewer pages to it.
struct RomPhotoInfo
{
    std::uint32_t nOffset = 0; // of the record in the image
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    std::uint32_t nStreamBytes = 0;
    std::uint32_t nStoredBytes = 0; // the stream and its padding
    std::uint16_t wColor = 0;       // console colour
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    std::string strTitle;
    bool bPixelsOk = false; // inflated to its raw size with the right Adler-32
};

struct RomReport
{
    std::uint64_t nImageBytes = 0;
    std::uint32_t nViewerBytes = 0; // where the block starts; 0 when no viewer end was found
    bool bBootLogo = false;         // the header's logo bytes are not all zero
    int nLanguage = -1;             // 0 English, 1 French, -1 when there is no block
    std::uint32_t nCount = 0;       // the records the block claims
    std::vector<RomPhotoInfo> photos;
    std::uint64_t nTrailingBytes = 0; // after the last record reached
    std::vector<RomFaultInfo> faults;

    bool IsSound() const { return faults.empty(); }
};

RomReport InspectRom(const std::uint8_t* pImage, std::size_t nBytes);
RomReport InspectRomFile(const std::string& strPath);
