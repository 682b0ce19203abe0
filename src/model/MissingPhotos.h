#pragma once

// Photos whose files moved: which are missing, and where files of the same
// name lie under a folder the user names.

#include <string>
#include <vector>

class CPhotoItem;

// Whether the photo's file is there to be read (a regular file at its path).
bool PhotoFileExists(const CPhotoItem& photo);

// The name of the photo's file without its folder: "beach.jpg", "holiday".
std::string PhotoFileName(const CPhotoItem& photo);

// For each name, the path of a regular file of that name in strFolder or one
// of its sub-folders; "" where there is none. Where several match, the one
// whose path sorts first. Folders that cannot be read are passed over, and
// links to folders are not followed.
std::vector<std::string> FindFilesByName(const std::string& strFolder,
                                         const std::vector<std::string>& names);
