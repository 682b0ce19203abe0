// SPDX-License-Identifier: MIT
#pragma once

// Loading the pictures of photos on a pool of workers: each photo's file
// framed as the photo is, its record made on the same worker.

#include "model/PhotoList.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CPictureBatch;

// Called on the worker that loaded a photo, with the load's id and all that
// the photo is to take with CPhotoItem::SetLoad on its own thread. It must
// not throw, nor touch the list.
using PhotoLoaded = std::function<void(std::uint64_t nId, PhotoLoad load)>;

// Queues the load of the photo's file in the batch and returns its id (see
// CPictureBatch::Load); the photo itself is not touched.
std::uint64_t QueuePhotoLoad(CPictureBatch& batch, const CPhotoItem& photo, PhotoLoaded onDone);

// What the photos are loaded for.
enum class LoadFor {
    // Every Pending photo loads and keeps its picture, as CPhotoItem::LoadPicture
    // would have given it.
    Pictures,
    // The image alone, without a window: the loading stops once the image is
    // known to pass the cartridge (the photos after the first one whose record
    // takes it past the end stay Pending, and those before it all load, so
    // that GetCartridgeUse tells how many fit), and each photo keeps its
    // record but not its picture (see CPhotoItem::ReleasePicture).
    Image,
};

// Loads the Pending photos of the list on a pool of worker threads, in list
// order, a few more than the workers at a time, and returns when all are in
// (or, for an image, when the cut is known). The photos are touched only on
// the calling thread, which also calls progress(done, total) after each one.
// Linear in the list's length. Returns how many of the photos loaded now hold
// a picture (for an image: a record made from one).
int LoadPendingPictures(CPhotoList& list,
                        const std::function<void(std::size_t, std::size_t)>& progress = {},
                        LoadFor purpose = LoadFor::Pictures);
