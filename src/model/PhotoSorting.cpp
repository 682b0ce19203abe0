// SPDX-License-Identifier: MIT
#include "model/PhotoSorting.h"

#include "cartridge/RecordEncoding.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Orders photos by caption or by date without changing the list itself. SortedPhotos collects
// pointers in list order, pairs each with a key computed once, and sorts the pairs stably, so
// equal keys stay in list order. Captions are compared by NameBefore, while dates become plain
// integers through Sortable.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A packed record date (year in the low half) as a number that sorts.
std::uint32_t Sortable(std::uint32_t nPacked)
{
    // 9 March 2021 gives 2021 * 10000 + 3 * 100 + 9 = 20210309. Even a year of 65535 keeps the
    // result within 32 bits.
    return (nPacked & 0xFFFF) * 10000 + ((nPacked >> 16) & 0xFF) * 100 + (nPacked >> 24);
}

} // namespace

bool NameBefore(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Numbers by value: leading zeros skipped, then the longer run is larger.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            std::size_t ni = i;
            std::size_t nj = j;
            while (ni < a.size() && IsDigit(a[ni]))
                ++ni;
            while (nj < b.size() && IsDigit(b[nj]))
                ++nj;
            // "IMG_2" against "IMG_10" leaves runs of 1 and 2 digits, so the first comes before.
            if (ni - i != nj - j)
                return ni - i < nj - j;
            // With equal lengths, text order is number order, so a run of any length compares
            // without a conversion that could overflow.
            const int c = a.compare(i, ni - i, b, j, nj - j);
            if (c != 0)
                return c < 0;
            i = ni;
            j = nj;
            continue;
        }
        // Unsigned, so that bytes above 127, as in UTF-8 names, sort after ASCII.
        const unsigned char x = static_cast<unsigned char>(Lower(a[i]));
        const unsigned char y = static_cast<unsigned char>(Lower(b[j]));
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // At least one name is used up here: "IMG" comes before "IMG_2", and "IMG_07" and "IMG_7" tie.
    return a.size() - i < b.size() - j;
}

std::vector<CPhotoItem*> SortedPhotos(const CPhotoList& list, PhotoSortKey key)
{
    std::vector<CPhotoItem*> photos;
    for (CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        photos.push_back(p);
    if (key == PhotoSortKey::Name) {
        std::vector<std::pair<std::string, CPhotoItem*>> named;
        for (CPhotoItem* p : photos)
            named.emplace_back(p->GetCaption(), p);
        std::stable_sort(named.begin(), named.end(),
                         [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); });
        for (std::size_t i = 0; i < named.size(); ++i)
            photos[i] = named[i].second;
        return photos;
    }
    std::vector<std::pair<std::uint32_t, CPhotoItem*>> dated;
    // The file's date is looked up only for a photo whose date taken is 0.
    for (CPhotoItem* p : photos)
        dated.emplace_back(
            Sortable(p->GetDateTaken() != 0 ? p->GetDateTaken() : EncodeDate(p->GetLoadPath())), p);
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < dated.size(); ++i)
        photos[i] = dated[i].second;
    return photos;
}
