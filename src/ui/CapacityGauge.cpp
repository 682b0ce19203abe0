// SPDX-License-Identifier: MIT
#include "ui/CapacityGauge.h"

#include "app/LanguageTexts.h"

#include <QLocale>

namespace {

QString MoreText(int nLanguage, MoreTextId id)
{
    return QString::fromUtf8(GetMoreText(nLanguage, id));
}

} // namespace

QString FormatMebibytes(int nLanguage, std::uint64_t nBytes)
{
    const QLocale locale(nLanguage == LANGUAGE_FRENCH ? QLocale::French : QLocale::English);
    // Rounded down: an image a byte short of the end never reads "32.0".
    const double dTenths = double((nBytes * 10) >> 20);
    // The tenths are already whole, so formatting with one decimal does not round up: 33554431
    // bytes, one short of 32 MiB, give 319 tenths and show as 31.9.
    return locale.toString(dTenths / 10, 'f', 1);
}

CCapacityGauge::CCapacityGauge(QWidget* pParent) : QLabel(pParent)
{
    setTextFormat(Qt::PlainText);
}

// Static and free of the widget's state, so the text can be had without a gauge. A list that fits
// gets the plain line, and the other two levels append their warning to it.
QString CCapacityGauge::Text(int nLanguage, std::size_t nPhotos, const CartridgeUse& use)
{
    const QString strBytes = FormatMebibytes(nLanguage, use.nImageBytes);
    QString strText =
        GetCountedText(nLanguage, MoreTextId::GaugePhotos, qint64(nPhotos)).arg(strBytes);
    if (use.level == CartridgeLevel::NearlyFull)
        strText += MoreText(nLanguage, MoreTextId::GaugeNearlyFull);
    else if (use.level == CartridgeLevel::TooLarge)
        strText += GetCountedText(nLanguage, MoreTextId::GaugeTooLarge, qint64(use.nFitting));
    return strText;
}

void CCapacityGauge::Show(std::size_t nPhotos, const CartridgeUse& use)
{
    setText(Text(m_nLanguage, nPhotos, use));
    m_level = use.level;
    // Starts from the parent's palette because the label's own still holds the colour of the last
    // call. This way a list that shrinks from too large to fitting gets the normal text colour
    // back.
    QPalette shown = parentWidget() != nullptr ? parentWidget()->palette() : palette();
    if (use.level != CartridgeLevel::Fits)
        shown.setColor(QPalette::WindowText, use.level == CartridgeLevel::TooLarge
                                                 ? QColor(0xc0, 0x10, 0x10)
                                                 : QColor(0xb0, 0x60, 0x00));
    setPalette(shown);
}
