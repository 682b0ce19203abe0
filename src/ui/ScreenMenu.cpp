// SPDX-License-Identifier: MIT
#include "ui/ScreenMenu.h"

#include "app/LanguageTexts.h"
#include "ui/PhotoListModel.h"
#include "ui/PreviewWnd.h"

#include <QActionGroup>

namespace {

// Builds a checkable menu from a table of screen profiles and ties it to the preview and the photo
// rows. A newly chosen item updates the menu's own profile and emits profileChanged; the handler
// made in AddScreenMenu then writes the stored setting and passes the profile to both views.
struct ProfileItem {
    ScreenProfile profile;
    MoreTextId text;
    const char* szObjectName;
};

constexpr ProfileItem kItems[] = {
    {ScreenProfile::Exact, MoreTextId::ScreenExact, "screenExact"},
    {ScreenProfile::GameBoyAdvance, MoreTextId::ScreenGameBoyAdvance, "screenGameBoyAdvance"},
    {ScreenProfile::GameBoyAdvanceSp, MoreTextId::ScreenGameBoyAdvanceSp, "screenGameBoyAdvanceSp"},
    {ScreenProfile::GameBoyMicro, MoreTextId::ScreenGameBoyMicro, "screenGameBoyMicro"},
};
static_assert(std::size(kItems) == kScreenProfiles.size(), "an item for every profile");

} // namespace

CScreenMenu::CScreenMenu(int nLanguage, ScreenProfile profile, QWidget* pParent)
    : QMenu(QString::fromUtf8(GetMoreText(nLanguage, MoreTextId::ScreenMenu)), pParent),
      m_profile(profile)
{
    setObjectName(QStringLiteral("screenMenu"));
    auto* pGroup = new QActionGroup(this);
    pGroup->setExclusive(true);
    for (const ProfileItem& item : kItems) {
        QAction* pAction = addAction(QString::fromUtf8(GetMoreText(nLanguage, item.text)));
        pAction->setObjectName(QLatin1String(item.szObjectName));
        pAction->setCheckable(true);
        pAction->setChecked(item.profile == profile);
        pGroup->addAction(pAction);
        connect(pAction, &QAction::triggered, this, [this, chosen = item.profile] {
            // An exclusive group still lets triggered through for the item already checked; this
            // test keeps that click from sending the same profile again.
            if (chosen == m_profile)
                return;
            m_profile = chosen;
            emit profileChanged(chosen);
        });
    }
}

CScreenMenu* AddScreenMenu(QMenu* pView, int nLanguage, ScreenProfile* pStored,
                           CPreviewWnd* pPreview, CPhotoListModel* pRows)
{
    auto* pScreen = new CScreenMenu(nLanguage, *pStored, pView);
    pView->addMenu(pScreen);
    const auto show = [pPreview, pRows](ScreenProfile profile) {
        pPreview->SetScreenProfile(profile);
        pRows->SetScreenProfile(profile);
    };
    // Applied by hand once, since checking an item in the constructor does not emit triggered and
    // so reaches no handler.
    show(*pStored);
    // With the menu as context the connection ends when the menu does; until then the captured
    // preview and rows pointers must stay valid.
    QObject::connect(pScreen, &CScreenMenu::profileChanged, pScreen,
                     [pStored, show](ScreenProfile profile) {
                         *pStored = profile;
                         show(profile);
                     });
    return pScreen;
}
