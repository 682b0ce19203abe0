// SPDX-License-Identifier: MIT
#pragma once

// View > Screen: the screen the preview and the thumbnails show the photos
// on, one of the four profiles of ScreenModel.h, checkable and exclusive.

#include "cartridge/ScreenModel.h"

#include <QMenu>

class CPhotoListModel;
class CPreviewWnd;

class CScreenMenu : public QMenu {
    Q_OBJECT

public:
    // Its items in the language (0 English, 1 French), the profile's checked.
    CScreenMenu(int nLanguage, ScreenProfile profile, QWidget* pParent);

    ScreenProfile GetProfile() const { return m_profile; }

signals:
    // The user chose another profile.
    void profileChanged(ScreenProfile profile);

private:
    ScreenProfile m_profile;
};

// Adds Screen to the View menu, checked at *pStored; the preview and the
// list view's thumbnails are shown through it from now on, and every choice
// goes to *pStored, which must outlive the menu.
CScreenMenu* AddScreenMenu(QMenu* pView, int nLanguage, ScreenProfile* pStored,
                           CPreviewWnd* pPreview, CPhotoListModel* pRows);
