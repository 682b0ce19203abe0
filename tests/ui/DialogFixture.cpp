// SPDX-License-Identifier: MIT
#include "DialogFixture.h"

#include "app/AppTitle.h"
#include "cartridge/AppDirectory.h"
#include "model/PhotoList.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <cstdio>

// Drives the album dialog from test code, with the user's answers queued beforehand and its
// requests to the desktop written to a log instead of carried out. A test fills the queues in
// m_prompts, calls Start to build and show the dialog on a settings file of its own, then acts
// through Click, Press, Trigger or ClickRow. Each prompt logs its call and takes the front answer
// of its queue; a missing answer generally raises m_nUnscripted and acts as a cancel. WaitIdle
// lets photo loading finish before rows, menus or the preview are read back. Stop detaches the
// prompts and destroys the dialog.
MessageAnswer CScriptedPrompts::ShowMessage(const QString& strText, MessageKind kind,
                                            const QString& strDetails)
{
    m_calls.push_back({PromptCall::Message, strText, kind, FileDialogId::AddPhoto, 0,
                       m_pWatched ? m_pWatched->windowTitle() : QString(), strDetails, {}, {}});
    // Only questions use up a scripted answer, so plain notices need nothing queued and leave
    // m_answers as it was.
    if (kind != MessageKind::Question)
        return MessageAnswer::Ok;
    if (m_answers.empty()) {
        ++m_nUnscripted;
        return MessageAnswer::Cancel;
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::size_t> CScriptedPrompts::ShowMessageWithButtons(
    const QString& strText, MessageKind kind, const QString& strDetails,
    const std::vector<MessageButton>& buttons)
{
    // ShowMessage appends the log entry, and the buttons are then added to it through back(), so
    // nothing else may be logged in between.
    ShowMessage(strText, kind, strDetails);
    m_calls.back().buttons = buttons;
    if (m_buttons.empty())
        return std::nullopt;
    const std::optional<std::size_t> nPressed = m_buttons.front();
    m_buttons.pop_front();
    // A scripted index must name an existing, enabled button: with three buttons, 0 to 2 can pass
    // and 3 is counted as unscripted. A queued nullopt skips this test and stands for closing the
    // message without a choice.
    if (nPressed && (*nPressed >= buttons.size() || !buttons[*nPressed].bEnabled)) {
        ++m_nUnscripted;
        return std::nullopt;
    }
    return nPressed;
}

std::optional<std::string> CScriptedPrompts::AskFileName(FileDialogId which,
                                                         const std::string& strStart)
{
    // The title is read at the moment of the call, so the entry keeps what the window showed while
    // the prompt was up. The information kind and the 0 merely fill fields a file prompt has no
    // use for.
    m_calls.push_back({PromptCall::File, QString(), MessageKind::Information, which, 0,
                       m_pWatched ? m_pWatched->windowTitle() : QString(), QString(), strStart,
                       {}});
    if (m_files.empty()) {
        ++m_nUnscripted;
        return std::nullopt;
    }
    // An entry may itself be nullopt, which plays a cancelled dialog without raising
    // m_nUnscripted.
    std::optional<std::string> strPath = m_files.front();
    m_files.pop_front();
    return strPath;
}

std::vector<std::string> CScriptedPrompts::AskFileNames(FileDialogId which,
                                                        const std::string& strStart)
{
    // With no list queued, a single name from m_files serves as the answer, and a cancel becomes
    // an empty vector. AskFileName does the logging on this path, so the call is still logged
    // once.
    if (m_fileLists.empty()) {
        const std::optional<std::string> strPath = AskFileName(which, strStart);
        return strPath ? std::vector<std::string>{*strPath} : std::vector<std::string>();
    }
    m_calls.push_back({PromptCall::File, QString(), MessageKind::Information, which, 0,
                       m_pWatched ? m_pWatched->windowTitle() : QString(), QString(), strStart,
                       {}});
    std::vector<std::string> paths = m_fileLists.front();
    m_fileLists.pop_front();
    return paths;
}

bool CScriptedPrompts::AskReplace(const std::string& strPath)
{
    // The path travels in strText, but the entry's kind is Replace, so Messages() leaves it out.
    m_calls.push_back({PromptCall::Replace, QString::fromStdString(strPath),
                       MessageKind::Question, FileDialogId::AddPhoto, 0,
                       m_pWatched ? m_pWatched->windowTitle() : QString(), QString(), {}, {}});
    if (m_replaces.empty()) {
        ++m_nUnscripted;
        return false;
    }
    const bool bReplace = m_replaces.front();
    m_replaces.pop_front();
    return bReplace;
}

std::optional<COLORREF> CScriptedPrompts::AskColor(COLORREF crInitial)
{
    m_calls.push_back({PromptCall::Color, QString(), MessageKind::Information,
                       FileDialogId::AddPhoto, crInitial,
                       m_pWatched ? m_pWatched->windowTitle() : QString(), QString(), {}, {}});
    if (m_colors.empty()) {
        ++m_nUnscripted;
        return std::nullopt;
    }
    const std::optional<COLORREF> crColor = m_colors.front();
    m_colors.pop_front();
    return crColor;
}

std::optional<std::string> CScriptedPrompts::AskFolder(const std::string& strStart)
{
    m_calls.push_back({PromptCall::Folder, QString(), MessageKind::Information,
                       FileDialogId::AddPhoto, 0,
                       m_pWatched ? m_pWatched->windowTitle() : QString(), QString(), strStart, {}});
    // Folders come from the same queue as file names, so a test must queue both in the order the
    // dialog asks for them.
    if (m_files.empty()) {
        ++m_nUnscripted;
        return std::nullopt;
    }
    std::optional<std::string> strFolder = m_files.front();
    m_files.pop_front();
    return strFolder;
}

QStringList CScriptedPrompts::Messages() const
{
    QStringList messages;
    for (const PromptCall& call : m_calls) {
        if (call.kind == PromptCall::Message)
            messages << call.strText;
    }
    return messages;
}

bool CRecordedDesktop::OpenUrl(const QUrl& url)
{
    m_calls << QStringLiteral("open ") + url.toString();
    // The result is whatever the test set in m_bSucceeds, which lets it play a desktop that
    // refuses the request.
    return m_bSucceeds;
}

bool CRecordedDesktop::StartProgram(const QString& strProgram, const QStringList& args)
{
    // Program and arguments are joined by single spaces, so program "p" with "a" and "b" is logged
    // as "start p a b".
    m_calls << (QStringList{QStringLiteral("start"), strProgram} + args).join(QLatin1Char(' '));
    return m_bSucceeds;
}

void InitProgramGlobals()
{
    std::snprintf(g_szAppTitle, sizeof g_szAppTitle, "%s",
                  FormatAppTitle(GetProgramVersion()).c_str());
    // Static, so the folder lasts until the process ends; a plain local would delete it on return
    // and leave g_szAppDir naming nothing.
    static QTemporaryDir appDir;
    // The closing slash matters, because file names are appended directly to g_szAppDir.
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s/", QFile::encodeName(appDir.path()).constData());
    // Has to follow the line above, since WriteViewer builds its path from g_szAppDir.
    WriteViewer(192);
}

void WriteViewer(qint64 nBytes)
{
    // Opening for writing truncates, so a later call with another size replaces the file.
    QFile stub(QFile::decodeName(g_szAppDir) + QStringLiteral("KD.BIN"));
    if (!stub.open(QIODevice::WriteOnly) || stub.write(QByteArray(nBytes, '\x2a')) != nBytes)
        qFatal("cannot write the viewer's stand-in");
}

void InitProgramGlobalsInEnglish()
{
    InitProgramGlobals();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Members are initialised in declaration order, so m_dir must be declared ahead of m_strSettings,
// whose path is built from it.
CDialogFixture::CDialogFixture()
    : m_strSettings(m_dir.filePath(QStringLiteral("settings/Kalidor.conf")))
{
}

CDialogFixture::~CDialogFixture() = default;

std::string CDialogFixture::Dir() const
{
    return QFile::encodeName(m_dir.path()).toStdString() + "/";
}

std::string CDialogFixture::MakePhoto(const QString& strName, int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return SavePhoto(strName, image);
}

std::string CDialogFixture::SavePhoto(const QString& strName, const QImage& image)
{
    const QString strPath = m_dir.filePath(strName);
    // Lets a name carry subfolders: "a/b.png" creates "a" first.
    QDir().mkpath(QFileInfo(strPath).path());
    // The format is given outright, so the file holds PNG data whatever extension the name has.
    if (!image.save(strPath, "PNG"))
        qFatal("cannot write the photo %s", qPrintable(strPath));
    return QFile::encodeName(strPath).toStdString();
}

std::string CDialogFixture::MakeBrokenPhoto(const QString& strName)
{
    const QString strPath = m_dir.filePath(strName);
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write("not a picture at all") < 0)
        qFatal("cannot write %s", qPrintable(strPath));
    return QFile::encodeName(strPath).toStdString();
}

std::string CDialogFixture::MakeList(const QString& strName, const std::vector<std::string>& photos)
{
    CPhotoList list;
    for (const std::string& strPhoto : photos)
        list.Add(strPhoto);
    const std::string strPath = QFile::encodeName(m_dir.filePath(strName)).toStdString();
    list.SaveAs(strPath);
    // SaveAs is judged by its effect: a list that still counts as modified was not written.
    if (list.IsModified())
        qFatal("cannot write the list %s", strPath.c_str());
    return strPath;
}

void CDialogFixture::StoreSetting(const QString& strKey, const QVariant& value)
{
    // The local QSettings object writes the value to the file when it is destroyed on return.
    QSettings settings(m_strSettings, QSettings::IniFormat);
    settings.setValue(strKey, value);
}

CAlbumDlg& CDialogFixture::Start(const QFont& font)
{
    m_pDlg = std::make_unique<CAlbumDlg>(CSettingsStore(m_strSettings), &m_prompts);
    // Prompts read the window title through this pointer, so it is set before Create and show can
    // raise any.
    m_prompts.m_pWatched = m_pDlg.get();
    m_pDlg->SetDesktopServices(m_desktop);
    m_pDlg->Create(font);
    m_pDlg->show();
    if (!QTest::qWaitForWindowActive(m_pDlg.get()))
        qWarning("the dialog did not become active");
    return *m_pDlg;
}

void CDialogFixture::Stop()
{
    // Cleared first, so a prompt raised during destruction logs an empty title and does not touch
    // a dying window.
    m_prompts.m_pWatched = nullptr;
    m_pDlg.reset();
}

QPushButton* CDialogFixture::Button(const char* szName) const
{
    return m_pDlg->findChild<QPushButton*>(QString::fromLatin1(szName));
}

void CDialogFixture::Click(const char* szName)
{
    Press(szName);
    WaitIdle();
}

// Returns without waiting for loads, which Click adds; StartAdding relies on this to leave the
// dialog busy.
void CDialogFixture::Press(const char* szName)
{
    QPushButton* pButton = Button(szName);
    if (pButton == nullptr)
        qFatal("no button %s", szName);
    QTest::mouseClick(pButton, Qt::LeftButton);
}

void CDialogFixture::WaitIdle()
{
    if (m_pDlg == nullptr)
        return;
    // Runs the event loop until the dialog is idle, for at most 60 seconds. A timeout only warns,
    // and the test goes on.
    if (!QTest::qWaitFor([this] { return !m_pDlg->IsBusy(); }, 60000))
        qWarning("the photos did not load in time");
    // What the dialog does once the loads are over comes through its queue.
    QCoreApplication::sendPostedEvents();
}

QAction* CDialogFixture::Command(int nCommand) const
{
    if (QAction* pAction = m_pDlg->FindCommand(nCommand))
        return pAction;
    // The recent lists are the File menu's own.
    for (QAction* pAction : m_pDlg->GetFileMenu()->actions()) {
        // An action without data reads as 0 here, so a command number of 0 would match the first
        // such item.
        if (!pAction->isSeparator() && pAction->data().toInt() == nCommand)
            return pAction;
    }
    return nullptr;
}

void CDialogFixture::Trigger(int nCommand)
{
    QAction* pAction = Command(nCommand);
    if (pAction == nullptr)
        qFatal("no command %d", nCommand);
    pAction->trigger();
    WaitIdle();
}

QStringList CDialogFixture::MenuTexts() const
{
    return MenuTexts(m_pDlg->GetFileMenu());
}

QStringList CDialogFixture::MenuTexts(const QMenu* pMenu) const
{
    QStringList texts;
    for (QAction* pAction : pMenu->actions())
        texts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    return texts;
}

QVariant CRow::data(int nColumn, int nRole) const
{
    // The index is looked up afresh on each call, so a CRow means a position: after a sort it
    // reads whatever photo is now there.
    return m_pModel->index(m_nRow, nColumn).data(nRole);
}

CRowRebuildSpy::CRowRebuildSpy(const QAbstractItemModel* pModel)
{
    // Counts signals, not rows: five rows inserted together add 1, and values changed in place add
    // nothing. The connections last as long as the model, so the spy must outlive any signal the
    // model may still send.
    const auto count = [this] { ++m_nCount; };
    QObject::connect(pModel, &QAbstractItemModel::modelReset, count);
    QObject::connect(pModel, &QAbstractItemModel::layoutChanged, count);
    QObject::connect(pModel, &QAbstractItemModel::rowsInserted, count);
    QObject::connect(pModel, &QAbstractItemModel::rowsRemoved, count);
}

CRow CDialogFixture::Row(int i) const
{
    return CRow(m_pDlg->GetListView()->model(), i);
}

QStringList CDialogFixture::RowNames() const
{
    QStringList names;
    for (int i = 0; i < RowCount(); ++i)
        names << Row(i)->text(0);
    return names;
}

QStringList CDialogFixture::Headings() const
{
    QStringList headings;
    const QAbstractItemModel* pModel = m_pDlg->GetListView()->model();
    for (int i = 0; i < pModel->columnCount(); ++i)
        headings << pModel->headerData(i, Qt::Horizontal).toString();
    return headings;
}

int CDialogFixture::RowCount() const
{
    return m_pDlg->GetListView()->model()->rowCount();
}

QList<int> CDialogFixture::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pDlg->GetListView()->selectionModel()->selectedRows())
        rows << index.row();
    // The selection need not come in row order; clicking row 3 and then row 1 still gives 1, 3.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CDialogFixture::ClickRow(int i, Qt::KeyboardModifiers modifiers)
{
    CPhotoListView* pView = m_pDlg->GetListView();
    const QRect rect = pView->visualRect(pView->model()->index(i, 0));
    // visualRect is in viewport coordinates, so the click must go to the viewport and not to the
    // view itself.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, modifiers, rect.center());
}

QString CDialogFixture::FocusName() const
{
    QWidget* pFocus = QApplication::focusWidget();
    return pFocus ? pFocus->objectName() : QString();
}

void CDialogFixture::AddPhoto(const std::string& strPath)
{
    // Queued before the click, because the prompt takes its answer while the click is being
    // handled. AskFileNames prefers m_fileLists, so a list left over there would be used ahead of
    // this path.
    m_prompts.m_files.push_back(strPath);
    Click("add");
}

void CDialogFixture::AddPhotos(const std::vector<std::string>& paths)
{
    // The whole vector is one entry, the answer to a single prompt.
    m_prompts.m_fileLists.push_back(paths);
    Click("add");
}

void CDialogFixture::StartAdding(const std::vector<std::string>& paths)
{
    m_prompts.m_fileLists.push_back(paths);
    Press("add");
}

QImage CDialogFixture::PreviewImage() const
{
    CPreviewWnd* pPreview = m_pDlg->GetPreview();
    // Grabbing contentsRect leaves the widget's frame out of the image.
    return pPreview->grab(pPreview->contentsRect()).toImage();
}

bool SaveScreenshot(QWidget& window, const QString& strFile)
{
    const QString strDir = QStringLiteral(KALIDOR_SCREENSHOT_DIR);
    return QDir().mkpath(strDir) && window.grab().save(strDir + QLatin1Char('/') + strFile);
}

bool IsShownOnScreen(QWidget* pWindow)
{
    // Waits for the window to be exposed, so a false result for an existing window comes only
    // after the timeout.
    return pWindow != nullptr && QTest::qWaitForWindowExposed(pWindow);
}
