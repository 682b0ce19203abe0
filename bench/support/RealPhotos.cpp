// SPDX-License-Identifier: MIT
#include "RealPhotos.h"

#include <cstdio>

// Takes photo paths from the command line and, only when none are given, runs the fetch script
// through a pipe and reads one path from each line it prints.
std::vector<std::string> FetchRealPhotos()
{
    const std::string command =
        std::string("sh \"") + KALIDOR_FETCH_PHOTOS + "\" \"" + KALIDOR_PHOTO_DIR + "\"";
    std::vector<std::string> paths;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return paths;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string path(line);
        // fgets keeps the line's end, so it is stripped here; a blank line becomes empty and is
        // not added.
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (!path.empty())
            paths.push_back(path);
    }
    pclose(pipe);
    return paths;
}

std::vector<std::string> PhotosFromArguments(int argc, char** argv)
{
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty())
        paths = FetchRealPhotos();
    if (paths.empty())
        std::fprintf(stderr, "no real photos: give their paths, or let %s fetch them\n",
                     KALIDOR_FETCH_PHOTOS);
    return paths;
}
