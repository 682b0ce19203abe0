// SPDX-License-Identifier: MIT
// The window's list at 1,000 and 10,000 rows, with its event loop drawing
// what changed: a sort that reverses every row, a Delete of half the rows
// (a block, and every other row) and its Undo; and the list file's open, its
// photos read without their pictures. Goals: each under 100 ms at 10,000 rows, and at most
// 12 times its time at 1,000 rows, measured in the same run.

#include "BenchPrompts.h"
#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

constexpr int kRuns = 5;

// nRows photos named so that a sort by name reverses them all: hard links to
// one small picture, so that loading them is quick and each row has a
// thumbnail.
std::string MakeList(const QString& strFolder, int nRows)
{
    const QString strPicture = strFolder + QStringLiteral("/picture.png");
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(strPicture))
        qFatal("cannot write %s", qPrintable(strPicture));
    CPhotoList list;
    for (int i = 0; i < nRows; ++i) {
        const QString strPath =
            strFolder + QStringLiteral("/p%1.png").arg(i, 5, 10, QLatin1Char('0'));
        std::error_code error;
        std::filesystem::create_hard_link(strPicture.toStdString(), strPath.toStdString(), error);
        if (error && !QFile::copy(strPicture, strPath))
            qFatal("cannot make %s", qPrintable(strPath));
        // Each before the one made before it: the list's order is reversed.
        list.Put(list.MakePhoto(strPath.toStdString()), list.GetFirst());
    }
    const std::string strList = (strFolder + QStringLiteral("/rows.pl")).toStdString();
    list.SaveAs(strList);
    if (list.IsModified())
        qFatal("cannot write the list");
    return strList;
}

// The fastest of kRuns: the command, then the events it left for the window
// (the view's layout and paint). undo puts things back between the runs.
double TimeMs(const std::function<void()>& command, const std::function<void()>& undo)
{
    double dBest = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        command();
        QApplication::processEvents();
        dBest = std::min(dBest, double(clock.nsecsElapsed()) / 1e6);
        undo();
    }
    return dBest;
}

struct Figures {
    double dOpenMs;
    double dSortMs;
    double dDeleteMs;
    double dUndoMs;
    double dScatteredDeleteMs;
    double dScatteredUndoMs;
};

Figures Measure(int nRows)
{
    QTemporaryDir folder;
    const std::string strList = MakeList(folder.path(), nRows);
    QTemporaryDir settings;
    CBenchPrompts prompts({}, strList);
    CAlbumDlg dlg(CSettingsStore(settings.filePath(QStringLiteral("Kalidor.conf"))), &prompts);
    dlg.Create();
    dlg.show();
    dlg.FindCommand(ID_FILE_OPEN)->trigger();
    while (dlg.IsBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    if (dlg.GetListModel()->rowCount() != nRows)
        qFatal("the list has %d rows", dlg.GetListModel()->rowCount());
    QUndoStack* pStack = dlg.GetUndoStack();
    const auto undo = [pStack] { pStack->undo(); };

    Figures figures{};
    CPhotoList read;
    figures.dOpenMs = TimeMs([&] { read.Open(strList, false); }, [] {});
    figures.dSortMs = TimeMs([&] { dlg.FindCommand(ID_EDIT_SORT_BY_NAME)->trigger(); }, undo);

    CPhotoListView* pView = dlg.GetListView();
    bool bScattered = false;
    // The first half of the rows, or every other row.
    const auto selectHalf = [&] {
        const QAbstractItemModel* pModel = pView->model();
        const int nLastColumn = pModel->columnCount() - 1;
        QItemSelection selection;
        if (bScattered)
            for (int i = 0; i < nRows; i += 2)
                selection.select(pModel->index(i, 0), pModel->index(i, nLastColumn));
        else
            selection.select(pModel->index(0, 0), pModel->index(nRows / 2 - 1, nLastColumn));
        pView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        pView->selectionModel()->setCurrentIndex(pModel->index(nRows / 2 - 1, 0),
                                                 QItemSelectionModel::NoUpdate);
    };
    QPushButton* pDelete = dlg.findChild<QPushButton*>(QStringLiteral("delete"));
    for (const bool bEveryOther : {false, true}) {
        bScattered = bEveryOther;
        selectHalf();
        const double dDelete = TimeMs([&] { pDelete->click(); },
                                      [&] {
                                          pStack->undo();
                                          selectHalf();
                                      });
        // Each run times the undo of a Delete made untimed before it.
        selectHalf();
        pDelete->click();
        const double dUndo = TimeMs([&] { pStack->undo(); },
                                    [&] {
                                        selectHalf();
                                        pDelete->click();
                                    });
        pStack->undo();
        (bEveryOther ? figures.dScatteredDeleteMs : figures.dDeleteMs) = dDelete;
        (bEveryOther ? figures.dScatteredUndoMs : figures.dUndoMs) = dUndo;
    }
    dlg.GetPhotoList()->SetModified(0);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Figures small = Measure(1000);
    const Figures large = Measure(10000);
    bool bMet = true;
    const auto report = [&bMet](const char* szWhat, double dSmall, double dLarge) {
        const double dRatio = dLarge / std::max(dSmall, 1e-3);
        const bool bOk = dLarge < 100 && dRatio <= 12;
        bMet = bMet && bOk;
        std::printf("%-28s %8.2f ms at 1,000 rows %8.2f ms at 10,000 rows  ratio %5.2f  %s\n",
                    szWhat, dSmall, dLarge, dRatio, bOk ? "met" : "missed");
    };
    std::printf(
        "goals: under 100 ms at 10,000 rows, at most 12 times the 1,000-row time (best of %d)\n",
        kRuns);
    report("open of the list file", small.dOpenMs, large.dOpenMs);
    report("sort by name (every row)", small.dSortMs, large.dSortMs);
    report("Delete of half the rows", small.dDeleteMs, large.dDeleteMs);
    report("its Undo", small.dUndoMs, large.dUndoMs);
    report("Delete of every other row", small.dScatteredDeleteMs, large.dScatteredDeleteMs);
    report("its Undo", small.dScatteredUndoMs, large.dScatteredUndoMs);
    return bMet ? 0 : 1;
}
