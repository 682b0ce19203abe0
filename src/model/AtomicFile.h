#pragma once

#include <cstddef>
#include <string>

// Writes the bytes to a new file beside strPath and moves it over strPath only
// once every byte is on disk. On any failure strPath keeps what it held, no
// temporary file is left, and the result is false.
bool WriteFileAtomically(const std::string& strPath, const void* pData, std::size_t nBytes);
