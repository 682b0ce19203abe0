// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A temporary folder that goes away with the test, with paths as byte strings.
class TempFolder
{
public:
    TempFolder();
    std::string Path(const std::string& strName) const; // folder + '/' + name
    std::string Dir() const;                            // with its closing '/'

private:
    QTemporaryDir m_dir;
};

// Writes a PNG of the given size whose pixel (x, y) is pixel(x, y).
void WritePicture(const std::string& strPath, int nWidth, int nHeight,
                  const std::function<QColor(int, int)>& pixel);
void WritePicture(const std::string& strPath, int nWidth, int nHeight, QColor color = Qt::red);

Bytes ReadBytes(const std::string& strPath);
void WriteBytes(const std::string& strPath, const Bytes& bytes);
Bytes BytesOf(const std::string& text);
std::uint32_t ReadU32(const Bytes& bytes, std::size_t at);

// Sets the file's last-write time to the given UTC moment.
void SetModificationTimeUtc(const std::string& strPath, int nYear, int nMonth, int nDay,
                            int nHour = 12, int nMinute = 0);
