// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <string>
#include <vector>

class CPhotoList;

struct GenerateListReport
{
    bool bRead = true;     // false when a list could not be read
    bool bDamaged = false; // a list was damaged: only its photos before the damage are in
    std::vector<std::string> listFiles; // the list files read
};

// The list --generate writes the image of, built from its paths in their
// order: a photo list (".pl") brings its photos with their settings (and its
// list settings join the list's), a folder its pictures as a drop on the
// window brings them, any other path is a photo. Paths are absolute, so that
// the lists opened on the way, which move the working directory, change
// nothing. A list that cannot be read, or is damaged, gets a line on standard
// error, and so does one read from another name than the one given (the .pl
// file that a name with another extension leads to).
GenerateListReport BuildGenerateList(const QStringList& paths, CPhotoList& list, int nTextLanguage);
