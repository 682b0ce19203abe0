// SPDX-License-Identifier: MIT
// `kalidor LIST.pl`: the start-up opens the list in the window as File > Open
// does, the recent lists included; a list that cannot be read leaves the
// window with an empty list. Runs the start-up itself, offscreen.

#include "TestFiles.h"
#include "app/SettingsStore.h"
#include "main/AlbumApp.h"
#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

// What the window held once it was up, the moment before it was closed.
struct WindowSeen
{
    std::string strListPath;
    std::size_t nPhotos = 0;
    QString strTitle;
};

class StartUp : public testing::Test
{
protected:
    void SetUp() override
    {
        // Qt keeps the first user settings folder it computed: told again for each test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_folder.Path("config")));
        WriteBytes(m_folder.Path("before.pl"), Bytes{0, 0, 0, 0});
        Settings().Write(0, {m_folder.Path("before.pl")});
    }
    CSettingsStore Settings() const
    {
        return CSettingsStore(QString::fromStdString(m_folder.Path("config/Kalidor/Kalidor.conf")));
    }

    // Starts the program on the list as main() does and closes the window
    // once bReady says it shows what it should, or after 20 s.
    WindowSeen Start(const std::string& strList, const std::function<bool(const CAlbumDlg&)>& bReady)
    {
        static char szProgram[] = "kalidor";
        char* argv[] = {szProgram, nullptr};
        int argc = 1;
        CAlbumApp app(argc, argv);
        WindowSeen seen;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* pDlg = qobject_cast<CAlbumDlg*>(QApplication::activeModalWidget());
            if (pDlg == nullptr || (!bReady(*pDlg) && clock.elapsed() < 20000))
                return;
            seen.strListPath = pDlg->GetPhotoList()->GetFilePath();
            for (const CPhotoItem* p = pDlg->GetPhotoList()->GetFirst(); p != nullptr; p = p->GetNext())
                ++seen.nPhotos;
            seen.strTitle = pDlg->windowTitle();
            poll.stop();
            pDlg->reject();
        });
        poll.start();
        EXPECT_EQ(app.InitInstance(strList), 1);
        return seen;
    }

    TempFolder m_folder;
};

TEST_F(StartUp, OpensTheListGivenAndPutsItFirstInTheRecentLists)
{
    CPhotoList list;
    const std::string a = m_folder.Path("a.png");
    WritePicture(a, 300, 200);
    list.Add(a);
    list.Add(m_folder.Path("missing.png"));
    list.SaveAs(m_folder.Path("summer.pl"));

    const WindowSeen seen = Start(m_folder.Path("summer.pl"), [](const CAlbumDlg& dlg) {
        const CPhotoItem* pFirst = dlg.GetPhotoList()->GetFirst();
        return pFirst != nullptr && pFirst->GetPicture() != nullptr;
    });
    EXPECT_EQ(seen.strListPath, m_folder.Path("summer.pl"));
    EXPECT_EQ(seen.nPhotos, 2u);
    EXPECT_TRUE(seen.strTitle.endsWith(QLatin1String(" (summer)"))) << seen.strTitle.toStdString();
    EXPECT_EQ(Settings().ReadTotalFiles(), 2);
    EXPECT_EQ(Settings().ReadRecentFile(0), m_folder.Path("summer.pl"));
    EXPECT_EQ(Settings().ReadRecentFile(1), m_folder.Path("before.pl"));
}

TEST_F(StartUp, AListThatCannotBeReadLeavesAnEmptyUntitledList)
{
    // Given to the window, a recent list that is gone leaves the recent lists.
    std::filesystem::remove(m_folder.Path("before.pl"));
    const WindowSeen seen = Start(m_folder.Path("before.pl"), [](const CAlbumDlg& dlg) {
        return dlg.isVisible() && dlg.GetRecentCount() == 0;
    });
    EXPECT_EQ(seen.nPhotos, 0u);
    EXPECT_FALSE(seen.strTitle.contains(QLatin1Char('('))) << seen.strTitle.toStdString();
    EXPECT_EQ(Settings().ReadTotalFiles(), 0);
}

TEST_F(StartUp, WithoutAListTheWindowStartsEmpty)
{
    const WindowSeen seen = Start({}, [](const CAlbumDlg& dlg) { return dlg.isVisible(); });
    EXPECT_EQ(seen.nPhotos, 0u);
    EXPECT_EQ(Settings().ReadRecentFile(0), m_folder.Path("before.pl")) << "the recent lists as they were";
}

} // namespace
