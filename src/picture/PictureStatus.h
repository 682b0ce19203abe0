// SPDX-License-Identifier: MIT
#pragma once

// Why a picture is or is not held. The library reports every value but Pending,
// which belongs to the list: a photo whose load has not finished yet.
enum class PictureStatus {
    Loaded,
    Pending,
    NotFound,       // no such file, or it cannot be opened
    NotRegularFile, // a folder, a FIFO, a device or a socket: never opened for reading
    Unsupported,    // no reader takes the file
    TooLarge,       // larger than the library agrees to decode (PictureLimits.h)
    Damaged,        // a format the library reads, but cut short or corrupt
};
