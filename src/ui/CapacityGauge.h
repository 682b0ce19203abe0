// SPDX-License-Identifier: MIT
#pragma once

#include "model/CartridgeUse.h"

#include <QLabel>
#include <cstddef>
#include <cstdint>

// The line under the photo list that tells how full the cartridge is:
// "312 photos · 21.4 of 32 MiB", in the warning's colour within the flash
// cartridges' margin of the end, in the error's past it.
class CCapacityGauge : public QLabel {
    Q_OBJECT

public:
    explicit CCapacityGauge(QWidget* pParent);

    void SetLanguage(int nLanguage) { m_nLanguage = nLanguage; }
    // The list's photos, all counted, and what their image takes.
    void Show(std::size_t nPhotos, const CartridgeUse& use);
    CartridgeLevel GetLevel() const { return m_level; }

    // The gauge's text for a list of nPhotos whose image takes use.
    static QString Text(int nLanguage, std::size_t nPhotos, const CartridgeUse& use);

private:
    int m_nLanguage = 0;
    CartridgeLevel m_level = CartridgeLevel::Fits;
};

// Bytes as mebibytes with one decimal, in the language's notation ("21.4", "21,4").
QString FormatMebibytes(int nLanguage, std::uint64_t nBytes);
