#include "ui/AlbumDlg.h"

#include "app/AppTitle.h"
#include "app/LanguageTexts.h"
#include "app/Version.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"
#include "ui/DialogTemplate.h"
#include "ui/LinkLabel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"
#include "ui/SeparatorLine.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct ControlSetup
{
    int nId;
    const char* szName; // the object name, for tests and style sheets
    int nText;          // text of the language table, or -1
};

constexpr ControlSetup kControlSetups[] = {
    {IDCANCEL, "quit", 0},          {IDC_PHOTO_LIST, "photoList", -1},
    {IDC_ADD, "add", 4},            {IDC_DELETE, "delete", 5},
    {IDC_UP, "up", 6},              {IDC_DOWN, "down", 7},
    {IDC_PREVIEW_PLACE, "previewPlace", -1}, {IDC_GENERATE, "generate", 9},
    {IDC_BACKGROUND_COLOR, "backgroundColor", 8},
};

struct ColumnSetup
{
    int nText;
    int nWidth;
};

constexpr ColumnSetup kColumns[] = {{1, 148}, {2, 64}, {3, 256}};

constexpr struct
{
    QKeyCombination key;
    int nCommand;
} kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
};

// Paths compare with only the letters A to Z matching their lower case.
bool SamePathNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

CPhotoItem* PhotoOfRow(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return static_cast<CPhotoItem*>(index.siblingAtColumn(0).data(Qt::UserRole).value<void*>());
}

QString SizeText(const CPhotoItem& photo)
{
    const PPL_Picture* pPicture = photo.GetPicture();
    if (pPicture == nullptr)
        return QString();
    return QString::asprintf("%ix%i", int(pPicture->width), int(pPicture->height));
}

// The wait cursor for as long as the object lives.
class CWaitCursor
{
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace

CAlbumDlg::CAlbumDlg(CSettingsStore settings, IDialogPrompts* pPrompts, QWidget* pParent)
    : QDialog(pParent), m_settings(std::move(settings)), m_pPrompts(pPrompts),
      m_pPhotoList(std::make_unique<CPhotoList>())
{
    if (m_pPrompts == nullptr) {
        m_pOwnPrompts = std::make_unique<CQtDialogPrompts>(this);
        m_pPrompts = m_pOwnPrompts.get();
    }
    m_bListViewReady = 0;
    DetectLanguage();
    if (const std::optional<int> nStored = m_settings.ReadLanguage())
        SetLanguage(*nStored);
}

CAlbumDlg::~CAlbumDlg()
{
    // The child windows outlive this body; their last signals must find nothing to do.
    m_bListViewReady = 0;
    if (m_pListView != nullptr)
        disconnect(m_pListView->selectionModel(), nullptr, this, nullptr);
    delete m_pLinkLabel;
    m_pLinkLabel = nullptr;
    if (m_pPreview != nullptr)
        m_pPreview->ShowPhoto(nullptr);
    m_pPhotoList.reset();
    SaveSettings();
}

void CAlbumDlg::Create()
{
    if (m_pClient != nullptr)
        return;
    CreateControls();
    OnInitDialog();
}

int CAlbumDlg::DoModal()
{
    Create();
    return exec();
}

void CAlbumDlg::CreateControls()
{
    setFont(DialogFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const CDialogUnits units(font());

    m_pMenuBar = new QMenuBar(this);
    m_pClient = new QWidget(this);
    m_pClient->setFixedSize(units.MapX(kAlbumDialogWidth), units.MapY(kAlbumDialogHeight));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setMenuBar(m_pMenuBar);
    pLayout->addWidget(m_pClient);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* pPrevious = nullptr;
    for (const ControlSetup& setup : kControlSetups) {
        QWidget* pControl = nullptr;
        if (setup.nId == IDC_PHOTO_LIST) {
            m_pListView = new CPhotoListView(m_pClient);
            pControl = m_pListView;
        }
        else if (setup.nId == IDC_PREVIEW_PLACE) {
            auto* pPlace = new QLabel(QStringLiteral("Invisible"), m_pClient);
            pPlace->setFrameShape(QFrame::Box);
            m_pPreviewPlace = pPlace;
            pControl = pPlace;
        }
        else {
            auto* pButton = new QPushButton(m_pClient);
            pButton->setAutoDefault(true);
            pControl = pButton;
        }
        pControl->setObjectName(QString::fromLatin1(setup.szName));
        pControl->setProperty("controlId", setup.nId);
        pControl->setGeometry(units.MapRect(FindDialogControl(setup.nId)));
        if (setup.nId == IDC_PREVIEW_PLACE)
            continue;
        pControl->setFocusPolicy(Qt::StrongFocus);
        if (pPrevious != nullptr)
            setTabOrder(pPrevious, pControl);
        pPrevious = pControl;
    }

    const struct
    {
        int nId;
        void (CAlbumDlg::*pHandler)();
    } handlers[] = {
        {IDCANCEL, &CAlbumDlg::OnCancel},
        {IDC_ADD, &CAlbumDlg::OnAdd},
        {IDC_DELETE, &CAlbumDlg::OnDelete},
        {IDC_UP, &CAlbumDlg::OnUp},
        {IDC_DOWN, &CAlbumDlg::OnDown},
        {IDC_GENERATE, &CAlbumDlg::OnGenerate},
        {IDC_BACKGROUND_COLOR, &CAlbumDlg::OnBackgroundColor},
    };
    for (const auto& handler : handlers)
        connect(static_cast<QPushButton*>(GetControl(handler.nId)), &QPushButton::clicked, this,
                handler.pHandler);

    connect(m_pListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnListItemChanged(current); });
    // The row the user acted on changes last, so it ends current; a row that
    // only lost its selection (Ctrl+click) is the current index too.
    connect(m_pListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnListItemChanged(m_pListView->currentIndex()); });

    for (const auto& accelerator : kAccelerators) {
        auto* pShortcut = new QShortcut(QKeySequence(accelerator.key), this);
        const int nCommand = accelerator.nCommand;
        connect(pShortcut, &QShortcut::activated, this, [this, nCommand] { SendCommand(nCommand); });
    }
}

// Qt centres a dialog without parent on its screen when it is first shown.
void CAlbumDlg::OnInitDialog()
{
    setWindowIcon(QIcon(QStringLiteral(":/kalidor/kalidor.xpm")));
    setWindowTitle(QString::fromUtf8(g_szAppTitle));

    for (const ControlSetup& setup : kControlSetups) {
        if (setup.nText >= 0)
            static_cast<QPushButton*>(GetControl(setup.nId))
                ->setText(QString::fromUtf8(GetText(setup.nText)));
    }

    const QRect quitRect = GetControl(IDCANCEL)->geometry();
    m_pLinkLabel = new CLinkLabel(QStringLiteral("Orvanta"), QStringLiteral(KALIDOR_LINK_URL), 10,
                                  quitRect.top(), m_pClient);
    m_pLinkLabel->setObjectName(QStringLiteral("linkLabel"));

    auto* pLine = new CSeparatorLine(10, quitRect.top() - 10, m_pClient->width() - 20, m_pClient);
    pLine->setObjectName(QStringLiteral("separatorLine"));

    const QRect placeRect = m_pPreviewPlace->geometry();
    m_pPreviewPlace->hide();
    m_pPreview = new CPreviewWnd(m_pClient, placeRect);
    m_pPreview->setObjectName(QStringLiteral("preview"));

    m_pListView->setColumnCount(int(std::size(kColumns)));
    QStringList headings;
    for (const ColumnSetup& column : kColumns)
        headings << QString::fromUtf8(GetText(column.nText));
    m_pListView->setHeaderLabels(headings);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_pListView->header()->resizeSection(i, kColumns[i].nWidth);

    InstallMenu();
    LoadRecentFiles();

    UpdateTitle();
    UpdateMenuState();
    FillListView(nullptr);

    // The first tab stop takes the focus, as a dialog gives it.
    GetControl(IDCANCEL)->setFocus();
    m_bListViewReady = 1;
}

void CAlbumDlg::InstallMenu()
{
    const MenuText& menu = GetMenuText(m_nLanguage);
    m_pFileMenu = m_pMenuBar->addMenu(QString::fromUtf8(menu.szPopup));
    m_pFileMenu->setObjectName(QStringLiteral("fileMenu"));
    for (const MenuItemText& item : menu.items) {
        if (item.szText == nullptr) {
            m_pFileMenu->addSeparator();
            continue;
        }
        QAction* pAction = m_pFileMenu->addAction(QString::fromUtf8(item.szText));
        pAction->setData(item.nCommand);
        const int nCommand = item.nCommand;
        connect(pAction, &QAction::triggered, this, [this, nCommand] {
            switch (nCommand) {
            case ID_FILE_NEW:
                OnFileNew();
                break;
            case ID_FILE_OPEN:
                OnFileOpen();
                break;
            case ID_FILE_SAVE:
                OnFileSave();
                break;
            case ID_FILE_SAVE_AS:
                OnFileSaveAs();
                break;
            default:
                OnOK();
                break;
            }
        });
    }
}

QAction* CAlbumDlg::FindCommand(int nCommand) const
{
    if (m_pFileMenu == nullptr)
        return nullptr;
    const QList<QAction*> actions = m_pFileMenu->actions();
    const auto it = std::find_if(actions.begin(), actions.end(), [nCommand](QAction* pAction) {
        return !pAction->isSeparator() && pAction->data().toInt() == nCommand;
    });
    return it == actions.end() ? nullptr : *it;
}

QWidget* CAlbumDlg::GetControl(int nId) const
{
    const QList<QWidget*> children = m_pClient->findChildren<QWidget*>();
    const auto it = std::find_if(children.begin(), children.end(), [nId](QWidget* pChild) {
        return pChild->property("controlId").toInt() == nId;
    });
    return it == children.end() ? nullptr : *it;
}

void CAlbumDlg::SendCommand(int nCommand)
{
    QAction* pAction = FindCommand(nCommand);
    if (pAction != nullptr && pAction->isEnabled())
        pAction->trigger();
}

void CAlbumDlg::SetLanguage(int nLanguage)
{
    if (m_nLanguage != nLanguage)
        m_nLanguage = nLanguage;
}

const char* CAlbumDlg::GetText(int k) const
{
    return GetLanguageText(m_nLanguage, k);
}

void CAlbumDlg::DetectLanguage()
{
    SetLanguage(LANGUAGE_ENGLISH);
    // The default locale is the system's unless the program set another.
    SetLanguage(LanguageFromLocale(QLocale()));
}

void CAlbumDlg::LoadRecentFiles()
{
    m_nRecentCount = 0;
    // Oldest first, each put in front: File_0 ends first.
    for (int i = m_settings.ReadTotalFiles() - 1; i >= 0; --i) {
        if (const std::optional<std::string> strPath = m_settings.ReadRecentFile(i))
            AddRecentFile(*strPath);
    }
}

int CAlbumDlg::FindRecentFile(const std::string& strPath) const
{
    for (int j = 0; j < m_nRecentCount; ++j) {
        if (SamePathNoCase(strPath, m_strRecent[std::size_t(j)]))
            return j;
    }
    return -1;
}

void CAlbumDlg::AddRecentFile(std::string strPath)
{
    const int nFound = FindRecentFile(strPath);
    int nLast = nFound;
    if (nFound < 0) {
        if (m_nRecentCount < MAX_RECENT_FILES) {
            if (m_nRecentCount == 0)
                m_pFileMenu->addSeparator();
            QAction* pAction = m_pFileMenu->addAction(QString());
            connect(pAction, &QAction::triggered, this,
                    [this, pAction] { OnRecentFile(pAction->data().toInt()); });
            ++m_nRecentCount;
        }
        nLast = m_nRecentCount - 1;
    }
    for (int j = nLast; j > 0; --j)
        m_strRecent[std::size_t(j)] = m_strRecent[std::size_t(j - 1)];
    m_strRecent[0] = std::move(strPath);
    RelabelRecentFiles();
}

void CAlbumDlg::RemoveRecentFile(std::string strPath)
{
    const int nFound = FindRecentFile(strPath);
    if (nFound < 0)
        return;
    for (int j = nFound; j + 1 < m_nRecentCount; ++j)
        m_strRecent[std::size_t(j)] = m_strRecent[std::size_t(j + 1)];
    --m_nRecentCount;

    // The item may be the one whose command is running: it goes once that returns.
    const auto removeLast = [this] {
        QAction* pLast = m_pFileMenu->actions().constLast();
        m_pFileMenu->removeAction(pLast);
        pLast->deleteLater();
    };
    removeLast();
    if (m_nRecentCount == 0)
        removeLast();
    RelabelRecentFiles();
}

void CAlbumDlg::RelabelRecentFiles()
{
    const QList<QAction*> actions = m_pFileMenu->actions();
    const qsizetype nFirst = actions.size() - m_nRecentCount;
    for (int j = 0; j < m_nRecentCount; ++j) {
        QAction* pAction = actions[nFirst + j];
        pAction->setText(QString::asprintf("&%i %s", j + 1, m_strRecent[std::size_t(j)].c_str()));
        pAction->setData(ID_RECENT_FILE1 + j);
        pAction->setEnabled(true);
    }
}

void CAlbumDlg::OnRecentFile(int nCommand)
{
    const int k = nCommand - ID_RECENT_FILE1;
    if (k < 0 || k >= MAX_RECENT_FILES)
        return;
    OpenListFile(m_strRecent[std::size_t(k)]);
}

void CAlbumDlg::SaveSettings()
{
    m_settings.Write(m_nLanguage, std::vector<std::string>(m_strRecent.begin(),
                                                           m_strRecent.begin() + m_nRecentCount));
}

int CAlbumDlg::PromptSaveModified()
{
    if (!m_pPhotoList->IsModified())
        return 1;
    const MessageAnswer answer =
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(12)), MessageKind::Question);
    if (answer == MessageAnswer::Cancel)
        return 0;
    if (answer == MessageAnswer::No)
        return 1;
    if (!m_pPhotoList->GetTitle().empty()) {
        m_pPhotoList->Save();
    }
    else {
        const std::optional<std::string> strPath =
            m_pPrompts->AskFileName(FileDialogId::SaveModifiedList);
        if (!strPath)
            return 0;
        m_pPhotoList->SaveAs(*strPath);
        if (!m_pPhotoList->IsModified())
            AddRecentFile(*strPath);
    }
    UpdateTitle();
    UpdateMenuState();
    // The user asked for the list to be kept: a list that could not be written
    // must not be dropped by the command that asked.
    if (m_pPhotoList->IsModified()) {
        m_pPrompts->ShowMessage(QString::fromUtf8(GetNotSavedText(m_nLanguage)),
                                MessageKind::Error);
        return 0;
    }
    return 1;
}

void CAlbumDlg::UpdateTitle()
{
    QString strCaption = QString::fromUtf8(g_szAppTitle);
    const std::string strTitle = m_pPhotoList->GetTitle();
    if (!strTitle.empty())
        strCaption += QStringLiteral(" (") + QString::fromStdString(strTitle) + QLatin1Char(')');
    setWindowTitle(strCaption);
}

void CAlbumDlg::UpdateMenuState()
{
    const bool bHasPhotos = m_pPhotoList->GetFirst() != nullptr;
    if (QAction* pSave = FindCommand(ID_FILE_SAVE))
        pSave->setEnabled(m_pPhotoList->IsModified() && bHasPhotos);
    if (QAction* pSaveAs = FindCommand(ID_FILE_SAVE_AS))
        pSaveAs->setEnabled(bHasPhotos);
}

void CAlbumDlg::FillListView(CPhotoItem* pSelect)
{
    m_bListViewReady = 0;
    const bool bAutoScroll = m_pListView->hasAutoScroll();
    m_pListView->setAutoScroll(false);
    m_pListView->setUpdatesEnabled(false);
    m_pListView->clear();
    for (CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext()) {
        auto* pRow = new QTreeWidgetItem(
            QStringList{QString::fromStdString(pPhoto->GetTitle()), SizeText(*pPhoto),
                        QString::fromStdString(pPhoto->GetDirectory())});
        pRow->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(pPhoto)));
        m_pListView->addTopLevelItem(pRow);
        if (pPhoto == pSelect) {
            const QModelIndex index = m_pListView->indexFromItem(pRow);
            // Also the keyboard's starting row, so that the focus arriving
            // later does not make the first row current instead.
            m_pListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_pListView->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    m_pListView->setUpdatesEnabled(true);
    m_pListView->setAutoScroll(bAutoScroll);
    if (pSelect != nullptr)
        m_pListView->setFocus();
    m_bListViewReady = 1;
}

void CAlbumDlg::OnListItemChanged(const QModelIndex& index)
{
    if (!m_bListViewReady)
        return;
    m_pPhotoList->SetCurrent(PhotoOfRow(index));
    ShowPhoto(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::ShowPhoto(CPhotoItem* pPhoto)
{
    m_pPreview->ShowPhoto(pPhoto);
}

void CAlbumDlg::ShowSaveResult()
{
    if (m_pPhotoList->IsModified())
        m_pPrompts->ShowMessage(QString::fromUtf8(GetNotSavedText(m_nLanguage)),
                                MessageKind::Error);
    else
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(13)), MessageKind::Information);
}

void CAlbumDlg::OnFileNew()
{
    if (!PromptSaveModified())
        return;
    ShowPhoto(nullptr);
    m_pPhotoList = std::make_unique<CPhotoList>();
    ShowPhoto(m_pPhotoList->GetCurrent());
    UpdateTitle();
    UpdateMenuState();
    FillListView(nullptr);
}

void CAlbumDlg::OnFileOpen()
{
    if (const std::optional<std::string> strPath = m_pPrompts->AskFileName(FileDialogId::OpenList))
        OpenListFile(*strPath);
}

void CAlbumDlg::OpenListFile(std::string strPath)
{
    if (!PromptSaveModified())
        return;
    // Opening destroys every photo; the preview must not hold one of them.
    ShowPhoto(nullptr);
    int bOpened = 0;
    {
        const CWaitCursor wait;
        bOpened = m_pPhotoList->Open(strPath);
    }
    if (bOpened)
        AddRecentFile(strPath);
    else
        RemoveRecentFile(strPath);
    ShowPhoto(m_pPhotoList->GetCurrent());
    UpdateTitle();
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::OnFileSave()
{
    if (!m_pPhotoList->IsModified() || m_pPhotoList->GetFirst() == nullptr)
        return;
    if (m_pPhotoList->GetTitle().empty()) {
        OnFileSaveAs();
        return;
    }
    m_pPhotoList->Save();
    UpdateMenuState();
    ShowSaveResult();
}

void CAlbumDlg::OnFileSaveAs()
{
    if (m_pPhotoList->GetFirst() == nullptr)
        return;
    const std::optional<std::string> strPath = m_pPrompts->AskFileName(FileDialogId::SaveListAs);
    if (!strPath)
        return;
    m_pPhotoList->SaveAs(*strPath);
    // A list that was not written is not offered among the recent lists.
    if (!m_pPhotoList->IsModified())
        AddRecentFile(*strPath);
    UpdateTitle();
    UpdateMenuState();
    ShowSaveResult();
}

void CAlbumDlg::OnAdd()
{
    const std::optional<std::string> strPath = m_pPrompts->AskFileName(FileDialogId::AddPhoto);
    if (!strPath)
        return;
    m_pPhotoList->Add(*strPath);
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
    ShowPhoto(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::OnDelete()
{
    CPhotoItem* pDoomed = m_pPhotoList->GetCurrent();
    if (m_pPreview->GetPhoto() == pDoomed)
        ShowPhoto(nullptr);
    if (!m_pPhotoList->Delete(pDoomed))
        return;
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
    ShowPhoto(m_pPhotoList->GetCurrent());
    if (m_pPhotoList->GetFirst() == nullptr) {
        m_pPhotoList->SetPath(std::string());
        m_pPhotoList->SetModified(0);
        UpdateTitle();
    }
}

void CAlbumDlg::OnUp()
{
    if (!m_pPhotoList->MoveUp(m_pPhotoList->GetCurrent()))
        return;
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::OnDown()
{
    if (!m_pPhotoList->MoveDown(m_pPhotoList->GetCurrent()))
        return;
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::OnBackgroundColor()
{
    CPhotoItem* pPhoto = m_pPhotoList->GetCurrent();
    if (pPhoto == nullptr)
        return;
    const std::optional<COLORREF> crColor = m_pPrompts->AskColor(pPhoto->GetColor());
    if (!crColor)
        return;
    pPhoto->SetColor(*crColor);
    m_pPhotoList->SetModified(1);
    UpdateMenuState();
    m_pPreview->update();
}

void CAlbumDlg::OnGenerate()
{
    const std::optional<std::string> strPath = m_pPrompts->AskFileName(FileDialogId::GenerateRom);
    if (!strPath)
        return;
    if (m_pPhotoList->GenerateRom(*strPath, m_nLanguage))
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(10)), MessageKind::Information);
    else
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(11)), MessageKind::Error);
}

void CAlbumDlg::OnOK()
{
    if (PromptSaveModified())
        EndDialog(IDOK);
}

void CAlbumDlg::OnCancel()
{
    if (PromptSaveModified())
        EndDialog(IDCANCEL);
}

void CAlbumDlg::accept()
{
    OnOK();
}

void CAlbumDlg::reject()
{
    OnCancel();
}

void CAlbumDlg::EndDialog(int nResult)
{
    QDialog::done(nResult);
}

void CAlbumDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // A focused push button takes Enter itself; it reaches here from the others.
    switch (pEvent->key()) {
    case Qt::Key_Escape:
        OnCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    default:
        QDialog::keyPressEvent(pEvent);
    }
}

void CAlbumDlg::closeEvent(QCloseEvent* pEvent)
{
    if (PromptSaveModified()) {
        EndDialog(IDCANCEL);
        pEvent->accept();
    }
    else {
        pEvent->ignore();
    }
}
