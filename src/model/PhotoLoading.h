#pragma once

// Loading the pictures of many photos at once, on all cores.

#include "model/PhotoList.h"

#include <cstddef>
#include <functional>

// Called on the worker that loaded a photo's picture, as soon as it is in and
// before the photo holds it, with the photo's place in the list (from 0) and
// the picture, null when there is none. It must not throw, nor touch the list.
using PictureLoaded = std::function<void(std::size_t nPlace, const PPL_Picture* pPicture)>;

// Loads the picture of every Pending photo of the list on a pool of worker
// threads and returns when all are in, each photo holding what CPhotoItem::Load
// would have given it. The photos are touched only on the calling thread, which
// also calls progress(done, total) after each one. Returns how many of them now
// hold a picture.
int LoadPendingPictures(CPhotoList& list,
                        const std::function<void(std::size_t, std::size_t)>& progress = {},
                        const PictureLoaded& loaded = {});
