// SPDX-License-Identifier: MIT
#include "picture/PictureFileTypes.h"

#include "picture/MagickPictureReader.h"

#include <algorithm>

namespace {

// Builds the list of name patterns once and tests file names against it with a small wildcard
// matcher. The fixed tables always go in, an optional pattern only when its decoder is there, and
// a name is accepted at the first pattern that fits. Only the name is folded to lower case, so a
// pattern must be written in lower case to match letters.
constexpr const char* kClassicPatterns[] = {
    "*.tga", "*.bmp", "*.sgi", "*.rgb", "*.rgba", "*.int", "*.inta", "*.lbm",
    "*.iff", "*.pbm", "*.bbm", "*.bk*", "*.gif",  "*.pcx", "*.tif",  "*.jpg",
    "*.jpe", "*.png", "*.ico", "*.ras", "*.cur",  "*.tbm", "*.img",
};

constexpr const char* kCameraPatterns[] = {"*.jpeg", "*.jfif", "*.webp", "*.tiff"};

constexpr struct {
    const char* szPattern;
    const char* szMagickFormat;
} kOptionalPatterns[] = {{"*.heic", "HEIC"}, {"*.heif", "HEIF"}, {"*.avif", "AVIF"}};

// Folds ASCII letters only, whatever the locale; the bytes of a UTF-8 name outside ASCII pass
// unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// '*' stands for any run of characters, every other character for itself. The
// last '*' seen is the only one to go back to: a later one can always take the
// place of an earlier one.
bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t nStar = std::string_view::npos, nStarName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            nStar = p++;
            nStarName = n;
        }
        else if (p < pattern.size() && pattern[p] == Lower(name[n])) {
            ++p;
            ++n;
        }
        else if (nStar != std::string_view::npos) {
            // On a mismatch the '*' takes one more character and the rest of the pattern starts
            // again: for "a.jpg.jpg" and "*.jpg" it grows from "a" to "a.jpg".
            p = nStar + 1;
            n = ++nStarName;
        }
        else
            return false;
    }
    // A '*' left over may stand for nothing: "x.bk" fits "*.bk*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

const std::vector<std::string>& PictureFilePatterns()
{
    // Initialised on the first call, even with several threads calling, so the reference returned
    // stays valid.
    static const std::vector<std::string> s_patterns = [] {
        std::vector<std::string> patterns(std::begin(kClassicPatterns), std::end(kClassicPatterns));
        patterns.insert(patterns.end(), std::begin(kCameraPatterns), std::end(kCameraPatterns));
        for (const auto& optional : kOptionalPatterns)
            if (HasMagickDecoder(optional.szMagickFormat))
                patterns.emplace_back(optional.szPattern);
        return patterns;
    }();
    return s_patterns;
}

bool IsPictureFileName(std::string_view name)
{
    const std::vector<std::string>& patterns = PictureFilePatterns();
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](const std::string& pattern) { return MatchesPattern(name, pattern); });
}
