// SPDX-License-Identifier: MIT
// The main dialog's controls: made from the template, placed at the template's
// places at the first size, and moved as the window grows.

#include "ui/AlbumDlg.h"

#include "app/AppTitle.h"
#include "app/Version.h"
#include "model/PhotoList.h"
#include "ui/CapacityGauge.h"
#include "ui/DialogTemplate.h"
#include "ui/LinkLabel.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"
#include "ui/ProgressLine.h"
#include "ui/SeparatorLine.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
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
    {IDCANCEL, "quit", int(TextId::Quit)},
    {IDC_PHOTO_LIST, "photoList", -1},
    {IDC_ADD, "add", int(TextId::Add)},
    {IDC_DELETE, "delete", int(TextId::Delete)},
    {IDC_UP, "up", int(TextId::Up)},
    {IDC_DOWN, "down", int(TextId::Down)},
    {IDC_PREVIEW_PLACE, "previewPlace", -1},
    {IDC_GENERATE, "generate", int(TextId::Generate)},
    {IDC_BACKGROUND_COLOR, "backgroundColor", int(TextId::BackgroundColor)},
};

struct ColumnSetup
{
    TextId text;
    int nWidth;
};

constexpr ColumnSetup kColumns[] = {{TextId::Name, 148}, {TextId::Size, 64}, {TextId::Path, 256}};

// How a control follows the window's growth: the list and the preview take the
// width half each, both take the height; the rest keeps its distance to the
// edges and controls it sits by.
struct Growth
{
    int nId;
    int nMoveX; // 0 stays, 1 by the list's half, 2 by the whole growth, 3 to stay
                // centred under the preview
    bool bMoveY;
    int nGrowX; // 0 none, 1 the list's half, 2 the preview's half
    bool bGrowY;
};

constexpr Growth kGrowths[] = {
    {IDCANCEL, 2, true, 0, false},          {IDC_PHOTO_LIST, 0, false, 1, true},
    {IDC_ADD, 0, true, 0, false},           {IDC_DELETE, 0, true, 0, false},
    {IDC_UP, 0, true, 0, false},            {IDC_DOWN, 0, true, 0, false},
    {IDC_PREVIEW_PLACE, 1, false, 2, true}, {IDC_GENERATE, 0, true, 0, false},
    {IDC_BACKGROUND_COLOR, 3, true, 0, false},
};

} // namespace

void CAlbumDlg::CreateControls(const QFont& dialogFont)
{
    setFont(dialogFont);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    m_pMenuBar = new QMenuBar(this);
    m_pClient = new QWidget(this);
    // Made first: its size in pixels sets the dialog units.
    m_pPreview = new CPreviewWnd(m_pClient, QRect());
    m_pPreview->setObjectName(QStringLiteral("preview"));
    connect(m_pPreview, &CPreviewWnd::filesDropped, this, &CAlbumDlg::OnFilesDropped);
    connect(m_pPreview, &CPreviewWnd::cropRequested, this, &CAlbumDlg::OnCropRequested);
    const CDialogUnits units = GetDialogUnits();
    m_baseClientSize = QSize(units.MapX(kAlbumDialogWidth), units.MapY(kAlbumDialogHeight));
    m_pClient->setMinimumSize(m_baseClientSize);
    m_pClient->installEventFilter(this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setMenuBar(m_pMenuBar);
    pLayout->addWidget(m_pClient);

    QWidget* pPrevious = nullptr;
    for (const ControlSetup& setup : kControlSetups) {
        QWidget* pControl = nullptr;
        if (setup.nId == IDC_PHOTO_LIST) {
            m_pListView = new CPhotoListView(m_pClient);
            m_pModel = new CPhotoListModel(this);
            m_pModel->SetList(m_pPhotoList.get());
            m_pListView->setModel(m_pModel);
            connect(m_pModel, &CPhotoListModel::captionEdited, this, &CAlbumDlg::OnCaptionEdited);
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

    m_pProgressLine = new CProgressLine(m_pClient);
    m_pProgressLine->setObjectName(QStringLiteral("progressLine"));
    m_pGauge = new CCapacityGauge(m_pClient);
    m_pGauge->setObjectName(QStringLiteral("capacityGauge"));
    m_pGaugeTimer = new QTimer(this);
    m_pGaugeTimer->setSingleShot(true);
    m_pGaugeTimer->setInterval(200);
    connect(m_pGaugeTimer, &QTimer::timeout, this, &CAlbumDlg::UpdateGauge);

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
    connect(m_pProgressLine, &CProgressLine::cancelClicked, this, &CAlbumDlg::OnCancelLoading);

    connect(m_pListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnListItemChanged(current); });
    // The row the user acted on changes last, so it ends current; a row that
    // only lost its selection (Ctrl+click) is the current index too.
    connect(m_pListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnListItemChanged(m_pListView->currentIndex()); });
    connect(m_pListView, &CPhotoListView::filesDropped, this, &CAlbumDlg::OnFilesDropped);
    connect(m_pListView, &CPhotoListView::rowsMoveRequested, this,
            &CAlbumDlg::OnRowsMoveRequested);
    connect(m_pListView, &CPhotoListView::deletePressed, this, &CAlbumDlg::OnDelete);
    m_pListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!m_pListView->indexAt(pos).isValid())
            return;
        QMenu* pMenu = CreateRowMenu();
        pMenu->setAttribute(Qt::WA_DeleteOnClose);
        pMenu->popup(m_pListView->viewport()->mapToGlobal(pos));
    });

    m_pUndoStack = new QUndoStack(this);
    connect(m_pUndoStack, &QUndoStack::indexChanged, this, &CAlbumDlg::OnUndoIndexChanged);
    connect(m_pUndoStack, &QUndoStack::cleanChanged, this, &CAlbumDlg::OnUndoIndexChanged);
    CreateEditHooks();
    CreateActions();
}

// Qt centres a dialog without parent on its screen when it is first shown.
void CAlbumDlg::OnInitDialog()
{
    setWindowIcon(QIcon(QStringLiteral(":/kalidor/kalidor.xpm")));
    setWindowTitle(QString::fromUtf8(g_szAppTitle));

    for (const ControlSetup& setup : kControlSetups) {
        if (setup.nText >= 0)
            static_cast<QPushButton*>(GetControl(setup.nId))
                ->setText(QString::fromUtf8(GetText(TextId(setup.nText))));
    }
    m_pProgressLine->SetCancelText(GetText(MoreTextId::Cancel));

    const QRect quitRect = GetControl(IDCANCEL)->geometry();
    m_pLinkLabel = new CLinkLabel(QStringLiteral("Orvanta"), QStringLiteral(KALIDOR_LINK_URL), 10,
                                  quitRect.top(), m_pClient);
    m_pLinkLabel->setObjectName(QStringLiteral("linkLabel"));

    m_pSeparatorLine =
        new CSeparatorLine(10, quitRect.top() - 10, m_pClient->width() - 20, m_pClient);
    m_pSeparatorLine->setObjectName(QStringLiteral("separatorLine"));

    m_pPreviewPlace->hide();
    m_pPreview->move(m_pPreviewPlace->pos());
    m_basePreviewSize = m_pPreview->size();

    m_pModel->SetLanguage(m_nLanguage);
    m_pGauge->SetLanguage(m_nLanguage);
    QStringList headings;
    for (const ColumnSetup& column : kColumns)
        headings << QString::fromUtf8(GetText(column.text));
    m_pModel->SetHeadings(headings);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_pListView->header()->resizeSection(i, kColumns[i].nWidth);

    CreateMenus();
    LoadRecentFiles();

    UpdateTitle();
    UpdateMenuState();
    FillListView(nullptr);
    UpdateGauge();

    // The first size is the template's; the last run's size wins when stored.
    adjustSize();
    if (m_windowState.size.isValid())
        resize(m_windowState.size.expandedTo(minimumSizeHint()));

    // The first tab stop takes the focus, as a dialog gives it.
    GetControl(IDCANCEL)->setFocus();
    m_bListViewReady = 1;
}

void CAlbumDlg::LayOutControls()
{
    // Nothing to move until OnInitDialog has placed it all.
    if (m_basePreviewSize.isEmpty())
        return;
    const CDialogUnits units = GetDialogUnits();
    const int dx = std::max(0, m_pClient->width() - m_baseClientSize.width());
    const int dy = std::max(0, m_pClient->height() - m_baseClientSize.height());
    const int nListGrowth = dx / 2;
    const int moveX[] = {0, nListGrowth, dx, nListGrowth + (dx - nListGrowth) / 2};
    const int growX[] = {0, nListGrowth, dx - nListGrowth};
    for (const Growth& growth : kGrowths) {
        QRect rect = units.MapRect(FindDialogControl(growth.nId));
        rect.translate(moveX[growth.nMoveX], growth.bMoveY ? dy : 0);
        rect.setWidth(rect.width() + growX[growth.nGrowX]);
        rect.setHeight(rect.height() + (growth.bGrowY ? dy : 0));
        if (growth.nId == IDC_PHOTO_LIST) {
            // The gauge takes the list's last line, the progress line the ones above it.
            const int nGauge = m_pGauge->sizeHint().height();
            m_pGauge->setGeometry(rect.left(), rect.bottom() - nGauge + 1, rect.width(), nGauge);
            rect.setHeight(rect.height() - nGauge - 1);
        }
        if (growth.nId == IDC_PHOTO_LIST && !m_pProgressLine->isHidden()) {
            // As high as its text needs at this width, wrapped.
            const int nWrapped = m_pProgressLine->heightForWidth(rect.width());
            const int nLine = nWrapped > 0 ? nWrapped : m_pProgressLine->sizeHint().height();
            m_pProgressLine->setGeometry(rect.left(), rect.bottom() - nLine + 1, rect.width(), nLine);
            rect.setHeight(rect.height() - nLine - 2);
        }
        if (growth.nId == IDC_PREVIEW_PLACE) {
            // At the first size the preview keeps its own size; it grows with its place.
            m_pPreview->setGeometry(QRect(rect.topLeft(),
                                          m_basePreviewSize + QSize(growX[2], dy)));
            continue;
        }
        GetControl(growth.nId)->setGeometry(rect);
    }
    const QRect quitRect = GetControl(IDCANCEL)->geometry();
    m_pLinkLabel->move(10, quitRect.top());
    m_pSeparatorLine->setGeometry(10, quitRect.top() - 10, m_pClient->width() - 20,
                                  m_pSeparatorLine->height());
}

CDialogUnits CAlbumDlg::GetDialogUnits() const
{
    return CDialogUnits::Holding(font(), FindDialogControl(IDC_PREVIEW_PLACE),
                                 m_pPreview->sizeHint());
}

QWidget* CAlbumDlg::GetControl(int nId) const
{
    const QList<QWidget*> children = m_pClient->findChildren<QWidget*>();
    const auto it = std::find_if(children.begin(), children.end(), [nId](QWidget* pChild) {
        return pChild->property("controlId").toInt() == nId;
    });
    return it == children.end() ? nullptr : *it;
}
