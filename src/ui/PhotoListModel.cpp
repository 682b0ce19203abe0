// SPDX-License-Identifier: MIT
#include "ui/PhotoListModel.h"

#include "app/LanguageTexts.h"
#include "model/PhotoList.h"
#include "picture/PictureFit.h"
#include "picture/PictureLibrary.h"
#include "ui/PreviewWnd.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

// Beyond this many separate runs of rows, one reset is cheaper for the views
// than a signal per run.
constexpr std::size_t kMaxRunSignals = 32;

// Called for photos without a picture. One that is Loaded but has none gets the same text as an
// unsupported file.
MoreTextId ReasonText(PictureStatus status)
{
    switch (status) {
    case PictureStatus::NotFound:
        return MoreTextId::PhotoNotFound;
    case PictureStatus::NotRegularFile:
        return MoreTextId::PhotoNotRegularFile;
    case PictureStatus::TooLarge:
        return MoreTextId::PhotoTooLarge;
    case PictureStatus::Damaged:
        return MoreTextId::PhotoDamaged;
    case PictureStatus::Pending:
        return MoreTextId::PhotoLoading;
    case PictureStatus::Loaded:
    case PictureStatus::Unsupported:
        break;
    }
    return MoreTextId::PhotoUnsupported;
}

// COLORREF has red in its lowest byte and QRgb has blue there, so the channels are passed one by
// one: 0x0000FF comes out red.
QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

} // namespace

CPhotoListModel::CPhotoListModel(QObject* pParent) : QAbstractTableModel(pParent) {}

CPhotoListModel::~CPhotoListModel() = default;

// m_rows is a flat copy of the list's chain, for access by row number; it owns nothing. A null
// pList leaves a model without rows. The thumbnails are keyed by photo address, so they go too: a
// photo of the new list could sit at an old address.
void CPhotoListModel::SetList(CPhotoList* pList)
{
    beginResetModel();
    m_pList = pList;
    m_rows.clear();
    if (pList != nullptr)
        for (CPhotoItem* pPhoto = pList->GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext())
            m_rows.push_back(pPhoto);
    m_thumbnails.clear();
    m_bRowOfStale = true;
    endResetModel();
}

void CPhotoListModel::SetLanguage(int nLanguage)
{
    m_nLanguage = nLanguage;
    // Of what data() returns, just the tooltip uses the language. The test for empty keeps index()
    // from being asked for row -1.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kPathColumn), {Qt::ToolTipRole});
}

void CPhotoListModel::SetHeadings(const QStringList& headings)
{
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void CPhotoListModel::SetScreenProfile(ScreenProfile profile)
{
    m_screen = profile;
    // Cached thumbnails have the colours of the former profile baked in; they are drawn again when
    // a view next asks for them.
    m_thumbnails.clear();
    if (!m_rows.empty())
        emit dataChanged(index(0, kNameColumn), index(rowCount() - 1, kNameColumn),
                         {Qt::DecorationRole});
}

int CPhotoListModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks this for cells as well. A table has to answer 0 there, or views would take the rows
    // for parents of further rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CPhotoListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPathColumn + 1;
}

CPhotoListModel::RowLook CPhotoListModel::LookOf(const CPhotoItem& photo)
{
    // The picture is tested before the status, so a photo that holds one is Shown even while
    // Pending.
    if (photo.GetPicture() != nullptr)
        return RowLook::Shown;
    return photo.GetStatus() == PictureStatus::Pending ? RowLook::Loading : RowLook::NotRead;
}

// The look is worked out once and drives the size text, the icon and the tooltip, so the three
// agree for a row. An index outside the rows gives an empty value.
QVariant CPhotoListModel::data(const QModelIndex& index, int nRole) const
{
    const CPhotoItem* pPhoto = index.isValid() ? PhotoAt(index.row()) : nullptr;
    if (pPhoto == nullptr)
        return {};
    const RowLook look = LookOf(*pPhoto);
    const int nColumn = index.column();
    switch (nRole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (nColumn == kNameColumn)
            return QString::fromStdString(pPhoto->GetCaption());
        if (nColumn == kPathColumn)
            return QString::fromStdString(pPhoto->GetDirectory());
        if (look == RowLook::Shown) {
            const PPL_Picture* pPicture = pPhoto->GetPicture();
            return QString::asprintf("%ix%i", int(pPicture->width), int(pPicture->height));
        }
        // Never a size for a photo without picture; an ellipsis while it loads.
        return look == RowLook::Loading ? QStringLiteral("\u2026") : QString();
    case Qt::DecorationRole:
        if (nColumn != kNameColumn)
            return {};
        if (look == RowLook::Shown)
            return Thumbnail(*pPhoto);
        // The two marks are made on first use and kept: slot 0 for a photo not read, slot 1 for
        // one loading.
        if (QPixmap& mark = m_marks[look == RowLook::Loading]; mark.isNull())
            mark = MarkPixmap(look == RowLook::Loading);
        return m_marks[look == RowLook::Loading];
    case Qt::ToolTipRole: {
        const QString strPath = QString::fromStdString(pPhoto->GetFullPath());
        if (look == RowLook::Shown)
            return strPath;
        return QString::fromUtf8(GetMoreText(m_nLanguage, ReasonText(pPhoto->GetStatus()))) +
               QLatin1Char('\n') + strPath;
    }
    case kPhotoRole:
        // Wrapped as void* so that the photo type needs no registration with Qt. PhotoOfIndex
        // unwraps it and has to use the same type.
        return QVariant::fromValue(static_cast<void*>(const_cast<CPhotoItem*>(pPhoto)));
    case kLookRole:
        return int(look);
    default:
        return {};
    }
}

QVariant CPhotoListModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    // The number of headings is the bound, not the number of columns, so a column without a
    // heading gives an empty value.
    if (orientation != Qt::Horizontal || nSection < 0 || nSection >= m_headings.size())
        return {};
    if (nRole == Qt::DisplayRole)
        return m_headings[nSection];
    if (nRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags CPhotoListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space around and between rows. Rows do not have the drop
    // flag themselves, so a drop lands between photos and not on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    return index.column() == kNameColumn ? flags | Qt::ItemIsEditable : flags;
}

bool CPhotoListModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    CPhotoItem* pPhoto = index.isValid() ? PhotoAt(index.row()) : nullptr;
    if (pPhoto == nullptr || nRole != Qt::EditRole || index.column() != kNameColumn)
        return false;
    // The caption is not stored here. The signal passes the photo and the new text on, and the
    // cell shows the new caption once the photo has it and PhotosChanged is called.
    emit captionEdited(pPhoto, value.toString());
    return true;
}

CPhotoItem* CPhotoListModel::PhotoAt(int nRow) const
{
    // A row past either end gives null, which callers use as a test: CRemovePhotosCommand asks for
    // the row after the last one it takes.
    return nRow >= 0 && std::size_t(nRow) < m_rows.size() ? m_rows[std::size_t(nRow)] : nullptr;
}

int CPhotoListModel::RowOf(const CPhotoItem* pPhoto) const
{
    // Edits just set the stale flag, and the map is rebuilt by the next lookup. An edit of 30 runs
    // thus costs one rebuild at most if nothing asks in between. Code that changes m_rows has to
    // set the flag, or old row numbers come back.
    if (m_bRowOfStale) {
        m_rowOf.clear();
        m_rowOf.reserve(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_rowOf.emplace(m_rows[i], int(i));
        m_bRowOfStale = false;
    }
    const auto it = m_rowOf.find(pPhoto);
    return it == m_rowOf.end() ? -1 : it->second;
}

CPhotoItem* CPhotoListModel::PhotoOfIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    // Asks through the index's own model, so an index of a proxy that passes roles on works too.
    // An empty value turns into null.
    return static_cast<CPhotoItem*>(index.siblingAtColumn(0).data(kPhotoRole).value<void*>());
}

// Joins neighbouring rows into pairs of first and last, both inclusive: 2, 3, 4, 7, 9, 10 gives
// (2,4), (7,7), (9,10). The rows must be ascending.
std::vector<std::pair<int, int>> CPhotoListModel::Runs(const std::vector<int>& rows)
{
    std::vector<std::pair<int, int>> runs;
    for (int nRow : rows) {
        if (!runs.empty() && runs.back().second + 1 == nRow)
            runs.back().second = nRow;
        else
            runs.emplace_back(nRow, nRow);
    }
    return runs;
}

// photos[i] ends up at rows[i], counted in the finished list, so rows must be ascending. Ownership
// passes to the list at the end, in LinkAsRows; until then the parameter keeps the new photos
// alive while m_rows already points to them.
void CPhotoListModel::InsertPhotos(const std::vector<int>& rows,
                                   std::vector<std::unique_ptr<CPhotoItem>> photos)
{
    if (rows.empty() || rows.size() != photos.size())
        return;
    const std::vector<std::pair<int, int>> runs = Runs(rows);
    if (runs.size() > kMaxRunSignals) {
        beginResetModel();
        std::vector<CPhotoItem*> order;
        order.reserve(m_rows.size() + photos.size());
        std::size_t nNew = 0;
        std::size_t nOld = 0;
        // Merges old and new by the row being filled, which is order.size(). Old A B C with X, Y
        // for rows 1 and 3: A, then X at 1, B, then Y at 3, C. Once the old photos run out, the
        // remaining new ones follow.
        while (nNew < photos.size() || nOld < m_rows.size()) {
            const bool bNew = nNew < photos.size() && rows[nNew] == int(order.size());
            order.push_back(bNew || nOld == m_rows.size() ? photos[nNew++].get() : m_rows[nOld++]);
        }
        m_rows = std::move(order);
        m_bRowOfStale = true;
        LinkAsRows(std::move(photos));
        endResetModel();
        return;
    }
    // Top down: the rows above each run are already where they will stay.
    std::size_t nNext = 0;
    // With A B C and rows 1 and 3, X goes in at 1 to give A X B C, then Y at 3 to give A X B Y C.
    // Bottom up, row 3 would still be the place after C.
    for (const auto& [nFirst, nLast] : runs) {
        beginInsertRows(QModelIndex(), nFirst, nLast);
        std::vector<CPhotoItem*> run;
        for (int i = nFirst; i <= nLast; ++i)
            run.push_back(photos[nNext++].get());
        m_rows.insert(m_rows.begin() + nFirst, run.begin(), run.end());
        // Set before endInsertRows, whose signal may lead a view to call RowOf.
        m_bRowOfStale = true;
        endInsertRows();
    }
    LinkAsRows(std::move(photos));
}

void CPhotoListModel::LinkAsRows(std::vector<std::unique_ptr<CPhotoItem>> added)
{
    // Put in first where it costs nothing, then linked in the rows' order in one pass.
    for (std::unique_ptr<CPhotoItem>& photo : added)
        m_pList->Put(std::move(photo), m_pList->GetFirst());
    // m_rows must hold old and new photos in their final order by now, as the list takes its chain
    // from it.
    m_pList->Reorder(m_rows);
}

// Returns the photos in the order of rows, now owned by the caller, so InsertPhotos with the same
// rows puts them back. The rows must be ascending and in the list.
std::vector<std::unique_ptr<CPhotoItem>> CPhotoListModel::TakePhotos(const std::vector<int>& rows)
{
    std::vector<std::unique_ptr<CPhotoItem>> taken;
    std::vector<CPhotoItem*> photos;
    for (int nRow : rows)
        if (CPhotoItem* pPhoto = PhotoAt(nRow))
            photos.push_back(pPhoto);
    if (photos.empty())
        return taken;
    const std::vector<std::pair<int, int>> runs = Runs(rows);
    const bool bReset = runs.size() > kMaxRunSignals;
    if (bReset) {
        beginResetModel();
        std::vector<CPhotoItem*> kept;
        kept.reserve(m_rows.size() - photos.size());
        std::size_t nRun = 0;
        // Runs (1,2) and (5,5) in seven rows keep 0, 3, 4 and 6. nRun moves on once i is past a
        // run's end, so one pass over the rows is enough.
        for (int i = 0; i < int(m_rows.size()); ++i) {
            while (nRun < runs.size() && runs[nRun].second < i)
                ++nRun;
            if (nRun == runs.size() || i < runs[nRun].first)
                kept.push_back(m_rows[std::size_t(i)]);
        }
        m_rows = std::move(kept);
    }
    else {
        // From the bottom up, so that the rows of the runs above stay as given.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            // With runs (1,2) and (5,5), row 5 goes first and 1 and 2 still hold. The other way
            // round, the photo of row 5 would have moved to 3.
            beginRemoveRows(QModelIndex(), it->first, it->second);
            m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
            m_bRowOfStale = true;
            endRemoveRows();
        }
    }
    m_bRowOfStale = true;
    taken.reserve(photos.size());
    // The list lets go of the photos after m_rows has dropped them, so no row points to a photo
    // the list no longer owns. The thumbnail goes as well, since its key is the photo's address.
    for (CPhotoItem* pPhoto : photos) {
        Forget(pPhoto);
        taken.push_back(m_pList->Take(pPhoto));
    }
    if (bReset)
        endResetModel();
    return taken;
}

// order must hold the same photos as m_rows; here just the count is compared. An unchanged order
// returns early and sends no signal.
void CPhotoListModel::Reorder(const std::vector<CPhotoItem*>& order)
{
    if (order.size() != m_rows.size() || order == m_rows)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::unordered_map<const CPhotoItem*, int> newRow;
    newRow.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newRow.emplace(order[i], int(i));
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // Selections and the current cell live in persistent indexes, which must follow their photos.
    // For A B C turned into C A B, an index on row 0 is A and moves to row 1. The lookup needs the
    // old m_rows, so that is replaced afterwards.
    for (const QModelIndex& old : from)
        to << index(newRow[m_rows[std::size_t(old.row())]], old.column());
    changePersistentIndexList(from, to);
    m_rows = order;
    m_bRowOfStale = true;
    m_pList->Reorder(m_rows);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CPhotoListModel::PhotosChanged(const std::vector<CPhotoItem*>& photos)
{
    std::vector<int> rows;
    rows.reserve(photos.size());
    for (const CPhotoItem* pPhoto : photos) {
        // Forgotten before the signal goes out, or the view would fetch the old thumbnail again.
        Forget(pPhoto);
        if (const int nRow = RowOf(pPhoto); nRow >= 0)
            rows.push_back(nRow);
    }
    // The photos come in any order, and Runs joins neighbours only in ascending rows.
    std::sort(rows.begin(), rows.end());
    const std::vector<std::pair<int, int>> runs = Runs(rows);
    if (runs.size() > kMaxRunSignals) {
        // One signal from the first changed row to the last. It covers unchanged rows too, which
        // costs some repainting but shows nothing wrong.
        emit dataChanged(index(runs.front().first, 0), index(runs.back().second, kPathColumn));
        return;
    }
    for (const auto& [nFirst, nLast] : runs)
        emit dataChanged(index(nFirst, 0), index(nLast, kPathColumn));
}

void CPhotoListModel::Forget(const CPhotoItem* pPhoto)
{
    m_thumbnails.erase(pPhoto);
}

// The photo must hold a picture, which data() checks through the look. The cache does not notice a
// changed colour or picture by itself; PhotosChanged has to be called for that.
QPixmap CPhotoListModel::Thumbnail(const CPhotoItem& photo) const
{
    const auto it = m_thumbnails.find(&photo);
    if (it != m_thumbnails.end())
        return it->second;
    QPixmap thumbnail = MakeThumbnail(*photo.GetPicture(), ToQColor(photo.GetColor()), m_screen,
                                      photo.GetColorMapping());
    m_thumbnails.emplace(&photo, thumbnail);
    return thumbnail;
}

QPixmap CPhotoListModel::MakeThumbnail(const PPL_Picture& picture, const QColor& ground,
                                       ScreenProfile profile, ColorMapping mapping)
{
    QPixmap thumbnail(kThumbnailWidth, kThumbnailHeight);
    // The ground takes the same way through profile and mapping as the picture, so the two match
    // where they meet.
    const ScreenRgb shown =
        ShowOnScreen(ScreenRgb{std::uint8_t(ground.red()), std::uint8_t(ground.green()),
                               std::uint8_t(ground.blue())},
                     profile, mapping);
    thumbnail.fill(QColor(shown.r, shown.g, shown.b));
    const QImage image = ShowOnScreen(CPreviewWnd::ConvertPicture(picture), profile, mapping);
    if (image.isNull())
        return thumbnail;
    // The screen's scale, so that a picture narrower than the screen shows the
    // colour beside it as the console does.
    const int nWidth = std::max(1, image.width() * kThumbnailWidth / CPreviewWnd::kWidth);
    const int nHeight = std::max(1, image.height() * kThumbnailHeight / CPreviewWnd::kHeight);
    QPainter painter(&thumbnail);
    painter.drawImage(
        QPoint((kThumbnailWidth - nWidth) / 2, (kThumbnailHeight - nHeight) / 2),
        image.scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return thumbnail;
}

QPixmap CPhotoListModel::MarkPixmap(bool bLoading)
{
    // Drawn in the thumbnail's box, so that every row's name starts at the same place.
    QPixmap pixmap(kThumbnailWidth, kThumbnailHeight);
    // A new pixmap has undefined content, so it is cleared before the icon is painted over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QApplication::style()
        ->standardIcon(bLoading ? QStyle::SP_BrowserReload : QStyle::SP_MessageBoxWarning)
        .paint(&painter, QRect(0, 0, kThumbnailWidth, kThumbnailHeight));
    return pixmap;
}
