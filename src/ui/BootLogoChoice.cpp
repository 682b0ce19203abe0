// SPDX-License-Identifier: MIT
#include "ui/BootLogoChoice.h"

#include "app/CommandTexts.h"
#include "app/LanguageTexts.h"
#include "cartridge/BootLogo.h"
#include "ui/DialogPrompts.h"

#include <QFile>

namespace {

// The box's buttons, in this order.
enum : std::size_t { kChoose, kRemove };

// Binds the language once, so that text(id) works for both text tables: the type of the id picks
// the overload.
class CTexts
{
public:
    explicit CTexts(int nLanguage) : m_nLanguage(nLanguage) {}
    QString operator()(CommandTextId id) const
    {
        return QString::fromUtf8(GetCommandText(m_nLanguage, id));
    }
    QString operator()(MoreTextId id) const
    {
        return QString::fromUtf8(GetMoreText(m_nLanguage, id));
    }

private:
    int m_nLanguage;
};

QString ShownPath(const std::string& strPath)
{
    return QString::fromStdString(strPath);
}

// Reads the chosen ROM again each time the box opens, so a file that has since become unreadable
// or changed is reported with the reason. The logo read is dropped, as only the check matters
// here.
QString CurrentChoice(const CTexts& text, const std::string& strCurrent)
{
    if (strCurrent.empty())
        return text(CommandTextId::BootLogoNone);
    BootLogo logo;
    const LogoCheck check = ReadBootLogo(strCurrent, logo);
    if (check == LogoCheck::Ok)
        return text(CommandTextId::BootLogoChosen).arg(ShownPath(strCurrent));
    // Both values go in through one arg call. Chained calls would let a "%2" inside the path be
    // taken for the second placeholder.
    return text(CommandTextId::BootLogoUnusable)
        .arg(ShownPath(strCurrent), text(LogoRefusalText(check)));
}

} // namespace

std::string AskBootLogo(IDialogPrompts& prompts, int nLanguage, const std::string& strCurrent,
                        const std::string& strFolder)
{
    const CTexts text(nLanguage);
    // The answer is an index into this list, so the order here must match kChoose and kRemove. An
    // empty answer equals neither of them and ends below by returning strCurrent.
    const std::optional<std::size_t> nPressed = prompts.ShowMessageWithButtons(
        CurrentChoice(text, strCurrent), MessageKind::Information, text(CommandTextId::BootLogoWhy),
        {{text(CommandTextId::ChooseRom)},
         {text(CommandTextId::RemoveBootLogo), !strCurrent.empty()}});
    if (nPressed == kRemove)
        return {};
    if (nPressed != kChoose)
        return strCurrent;

    const std::optional<std::string> strPath =
        prompts.AskFileName(FileDialogId::BootLogoRom, strCurrent.empty() ? strFolder : strCurrent);
    if (!strPath)
        return strCurrent;
    BootLogo logo;
    const LogoCheck check = ReadBootLogo(*strPath, logo);
    if (check != LogoCheck::Ok) {
        // Tells the user what still holds after the refusal. It is joined on only after arg has
        // filled the first part, so a percent sign in the kept path is not treated as a
        // placeholder.
        const QString strKept = strCurrent.empty()
                                    ? text(CommandTextId::BootLogoNone)
                                    : text(CommandTextId::BootLogoStays).arg(ShownPath(strCurrent));
        prompts.ShowMessage(text(MoreTextId::BootLogoRefused)
                                    .arg(ShownPath(*strPath), text(LogoRefusalText(check))) +
                                QStringLiteral("\n\n") + strKept,
                            MessageKind::Error);
        return strCurrent;
    }
    prompts.ShowMessage(text(CommandTextId::BootLogoTaken).arg(ShownPath(*strPath)),
                        MessageKind::Information);
    return *strPath;
}
