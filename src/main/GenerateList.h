#pragma once

#include <QStringList>

class CPhotoList;

// The list --generate writes the image of, built from its paths in their
// order: a photo list (".pl") brings its photos with their settings (and its
// list settings join the list's), a folder its pictures as a drop on the
// window brings them, any other path is a photo. Paths are absolute, so that
// the lists opened on the way, which move the working directory, change
// nothing. False, with a line on standard error, when a list cannot be read.
bool BuildGenerateList(const QStringList& paths, CPhotoList& list, int nTextLanguage);
