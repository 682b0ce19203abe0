// SPDX-License-Identifier: MIT
// kalidor --info: what the console would find in an image, and every fault.

#include "cartridge/RomInspector.h"
#include "main/CommandLine.h"
#include "main/CommandLineTexts.h"
#include "main/Commands.h"

#include <algorithm>

namespace {

// Prints what InspectRomFile reports about one image, as lines of text on standard output. RunInfo
// sets the order: faults of the image as a whole, its language, each photo followed by its own
// faults, faults of records past the last photo, trailing bytes, then a verdict. FaultLine puts
// FaultText's wording behind the image or record it belongs to, and the small formatters above
// them turn raw values into text. The exit status is 0 for a sound report and 1 for any other.
QString Hex(std::uint64_t value, int nDigits)
{
    // Only the digits are upper-cased, since the prefix is joined on afterwards: 0xab with four
    // digits gives "0x00AB". A value wider than nDigits is printed whole, not cut.
    return QLatin1String("0x") +
           QString::number(value, 16).rightJustified(nDigits, QLatin1Char('0')).toUpper();
}

// The 8-bit colour a console colour stands for: each channel's top five bits,
// and bit 15 the green channel's bit 2.
QString ColorText(std::uint16_t w)
{
    // For example 0x7FFF gives #F8F8F8, and 0xFFFF, with bit 15 set as well, gives #F8FCF8.
    const unsigned r = (w & 31u) << 3;
    const unsigned g = ((w >> 5) & 31u) << 3 | ((w >> 15) & 1u) << 2;
    const unsigned b = ((w >> 10) & 31u) << 3;
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The title as a terminal can show it: the writer folds titles to printable
// ASCII, so anything else comes from damage and is shown as '?'.
QString TitleText(const std::string& strTitle)
{
    QString strText;
    // Bytes from 0x80 up fail one of the two tests whether char is signed or not, so each becomes
    // its own '?'.
    for (const char c : strTitle)
        strText += c >= 0x20 && c < 0x7F ? QLatin1Char(c) : QLatin1Char('?');
    return strText;
}

QString FaultText(int nLanguage, const RomFaultInfo& f)
{
    const auto text = [nLanguage](CliText id) { return CliString(nLanguage, id); };
    // There is no default label, so a compiler that checks enum switches can point at a RomFault
    // without a case; at run time such a kind would fall through to the empty string below.
    switch (f.kind) {
    case RomFault::CannotRead:
        return text(CliText::FaultCannotRead);
    case RomFault::TooLarge:
        return text(CliText::FaultTooLarge).arg(f.nFound).arg(f.nExpected);
    // The count goes to CliString along with the text's id, and again to arg, which puts the
    // number into the text.
    case RomFault::TooShort:
        return CliString(nLanguage, CliText::FaultTooShort, {{1, f.nFound}})
            .arg(f.nFound)
            .arg(f.nExpected);
    case RomFault::BadFixedByte:
        // Both strings go in with one arg call, found value first and expected value second, at a
        // fixed width of two digits for a byte.
        return text(CliText::FaultFixedByte).arg(Hex(f.nFound, 2), Hex(f.nExpected, 2));
    case RomFault::BadComplement:
        return text(CliText::FaultComplement).arg(Hex(f.nFound, 2), Hex(f.nExpected, 2));
    case RomFault::NoViewerEnd:
        return text(CliText::FaultNoViewerEnd);
    case RomFault::NoBlock:
        return text(CliText::FaultNoBlock);
    case RomFault::BadLanguage:
        return text(CliText::FaultLanguage).arg(f.nFound);
    case RomFault::Empty:
        return text(CliText::FaultEmpty);
    case RomFault::BadWidth:
        return text(CliText::FaultWidth).arg(f.nFound).arg(f.nExpected);
    case RomFault::BadHeight:
        return text(CliText::FaultHeight).arg(f.nFound).arg(f.nExpected);
    case RomFault::BadRawSize:
        return text(CliText::FaultRawSize).arg(f.nFound).arg(f.nExpected);
    case RomFault::BadStreamSize:
        return text(CliText::FaultStreamSize).arg(f.nFound);
    case RomFault::BadStoredSize:
        return text(CliText::FaultStoredSize).arg(f.nFound).arg(f.nExpected);
    case RomFault::RecordOutside:
        return text(CliText::FaultRecordOutside).arg(f.nFound);
    case RomFault::RecordsLost:
        return CliString(nLanguage, CliText::FaultRecordsLost, {{1, f.nFound}}).arg(f.nFound);
    case RomFault::BadStreamHeader:
        return text(CliText::FaultStreamHeader);
    case RomFault::BadStream:
        return text(CliText::FaultStream);
    case RomFault::WrongPixelBytes:
        // Too many bytes and too few have separate texts; the first is given only the expected
        // number.
        if (f.nFound > f.nExpected)
            return text(CliText::FaultPixelBytesMore).arg(f.nExpected);
        return CliString(nLanguage, CliText::FaultPixelBytes, {{1, f.nFound}})
            .arg(f.nFound)
            .arg(f.nExpected);
    case RomFault::BadChecksum:
        return text(CliText::FaultChecksum).arg(Hex(f.nFound, 8), Hex(f.nExpected, 8));
    }
    return QString();
}

QString FaultLine(int nLanguage, const RomFaultInfo& f)
{
    // A negative record number marks a fault of the image as a whole. Records count from 0 in the
    // report but from 1 in the output, so nRecord 0 is printed as 1, in step with the photo lines.
    if (f.nRecord < 0)
        return CliString(nLanguage, CliText::FaultOfImage).arg(FaultText(nLanguage, f));
    return CliString(nLanguage, CliText::FaultOfRecord)
        .arg(QString::number(f.nRecord + 1), FaultText(nLanguage, f));
}

} // namespace

int RunInfo(const CommandLine& command, int nTextLanguage)
{
    const auto text = [nTextLanguage](CliText id) { return CliString(nTextLanguage, id); };
    const RomReport report = InspectRomFile(command.strImage.toStdString());

    // Scans the whole fault list for one record, so the faults of a record keep the report's
    // order.
    const auto printFaultsOf = [&](int nRecord) {
        for (const RomFaultInfo& f : report.faults) {
            if (f.nRecord == nRecord)
                PrintLine(stdout, FaultLine(nTextLanguage, f));
        }
    };
    printFaultsOf(-1);
    // A negative language prints no line at all.
    if (report.nLanguage >= 0)
        PrintLine(stdout, text(CliText::ImageLanguage)
                              .arg(text(report.nLanguage == 1 ? CliText::French : CliText::English)));
    if (report.nViewerBytes != 0 && !report.bBootLogo)
        PrintLine(stdout, text(CliText::NoBootLogo));

    // The number column is as wide as the report's nCount, not the number of photos reached, so it
    // keeps its width when the walk ended early: with an nCount of 120, photo 7 is padded to three
    // places.
    const int nDigits = int(QString::number(report.nCount).size());
    for (std::size_t i = 0; i < report.photos.size(); ++i) {
        const RomPhotoInfo& p = report.photos[i];
        // Chained arg calls are fine here because only digits go in; zero padding turns 2024, 3, 5
        // into 2024-03-05.
        const QString strDate = QStringLiteral("%1-%2-%3")
                                    .arg(p.nYear, 4, 10, QLatin1Char('0'))
                                    .arg(p.nMonth, 2, 10, QLatin1Char('0'))
                                    .arg(p.nDay, 2, 10, QLatin1Char('0'));
        // One arg call, so that a % in a title is never taken for a marker.
        PrintLine(stdout, text(CliText::PhotoLine)
                              .arg(QString::number(i + 1).rightJustified(nDigits),
                                   QString::number(p.nWidth).rightJustified(3),
                                   QString::number(p.nHeight).rightJustified(3),
                                   TitleText(p.strTitle), strDate,
                                   ColorText(p.wColor), QString::number(p.nStoredBytes)));
        // The index i counts from 0 as nRecord does, so a photo's faults come right below its
        // line.
        printFaultsOf(int(i));
    }
    // A broken record, which ends the walk, comes after the last one reached.
    for (const RomFaultInfo& f : report.faults) {
        // Lower record numbers were printed in the loop above, so no fault appears twice. With
        // three photos reached, a fault at nRecord 3 is printed here, as record 4.
        if (f.nRecord >= int(report.photos.size()))
            PrintLine(stdout, FaultLine(nTextLanguage, f));
    }

    // Fills only the lowest-numbered marker with n. A text with a second number leaves its other
    // marker for the caller's own arg, as the two closing lines do.
    const auto counted = [nTextLanguage](CliText id, std::uint64_t n) {
        return CliString(nTextLanguage, id, {{1, n}}).arg(n);
    };
    if (report.nTrailingBytes != 0)
        PrintLine(stdout, counted(CliText::TrailingBytes, report.nTrailingBytes));
    if (report.IsSound()) {
        PrintLine(stdout, counted(CliText::Intact, report.photos.size()).arg(report.nImageBytes));
        return 0;
    }
    // The closing line for a damaged image sets the photos whose pixels are intact against the
    // number of all faults, those of the image included.
    const auto nWhole = std::count_if(report.photos.begin(), report.photos.end(),
                                      [](const RomPhotoInfo& p) { return p.bPixelsOk; });
    PrintLine(stdout, counted(CliText::Damages, std::uint64_t(nWhole)).arg(report.faults.size()));
    return 1;
}
