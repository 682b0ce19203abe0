// SPDX-License-Identifier: MIT
#include "TestFiles.h"

#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Gives tests a scratch folder and small helpers to make, read and date files in it. Set-up that
// fails throws std::runtime_error here and in the writers, so a test does not go on with a folder
// or file that is not there.
TempFolder::TempFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

std::string TempFolder::Path(const std::string& strName) const
{
    return Dir() + strName;
}

std::string TempFolder::Dir() const
{
    return m_dir.path().toStdString() + "/";
}

void WritePicture(const std::string& strPath, int nWidth, int nHeight,
                  const std::function<QColor(int, int)>& pixel)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixelColor(x, y, pixel(x, y));
    if (!image.save(QString::fromStdString(strPath), "PNG"))
        throw std::runtime_error("cannot write " + strPath);
}

void WritePicture(const std::string& strPath, int nWidth, int nHeight, QColor color)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    image.fill(color);
    if (!image.save(QString::fromStdString(strPath), "PNG"))
        throw std::runtime_error("cannot write " + strPath);
}

Bytes ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    // A file that cannot be opened gives an empty result and no exception.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& strPath, const Bytes& bytes)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers both.
    if (!out)
        throw std::runtime_error("cannot write " + strPath);
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::uint32_t ReadU32(const Bytes& bytes, std::size_t at)
{
    // Little-endian. at() throws when fewer than four bytes are left. The top byte is made
    // unsigned before the shift, since 0x80 or more shifted by 24 does not fit a signed int.
    return bytes.at(at) | (bytes.at(at + 1) << 8) | (bytes.at(at + 2) << 16) |
           (std::uint32_t(bytes.at(at + 3)) << 24);
}

void SetModificationTimeUtc(const std::string& strPath, int nYear, int nMonth, int nDay,
                            int nHour, int nMinute)
{
    using namespace std::chrono;
    const sys_days day = year(nYear) / month(unsigned(nMonth)) / nDay;
    const sys_seconds moment = day + hours(nHour) + minutes(nMinute);
    // The file clock may count from another epoch than the system clock, so the moment is
    // converted and not just copied.
    std::filesystem::last_write_time(strPath, file_clock::from_sys(moment));
}
