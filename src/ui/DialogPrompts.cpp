#include "ui/DialogPrompts.h"

#include "app/AppTitle.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

constexpr FileDialogSetup kFileDialogs[kFileDialogCount] = {
    {"Image Files|*.tga;*.bmp;*.sgi;*.rgb;*.rgba;*.int;*.inta;*.lbm;*.iff;*.pbm;*.bbm;*.bk*;"
     "*.gif;*.pcx;*.tif;*.jpg;*.jpe;*.png;*.ico;*.ras;*.cur;*.tbm;*.img||",
     "", true},
    {"Photos List Files (*.pl*)|*.pl;||", "", true},
    {"Photos List Files (*.pl)|*.pl;||", "pl", false},
    {"Photos List Files|*.pl||", "pl", false},
    {"ROM Files|*.gba||", "gba", false},
};

QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

} // namespace

const FileDialogSetup& GetFileDialogSetup(FileDialogId which)
{
    return kFileDialogs[int(which)];
}

QStringList QtNameFilters(const char* szFilter)
{
    const QStringList parts = QString::fromUtf8(szFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

CQtDialogPrompts::CQtDialogPrompts(QWidget* pOwner) : m_pOwner(pOwner)
{
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
}

CQtDialogPrompts::~CQtDialogPrompts() = default;

MessageAnswer CQtDialogPrompts::ShowMessage(const QString& strText, MessageKind kind)
{
    const QString strCaption = QString::fromUtf8(g_szAppTitle);
    switch (kind) {
    case MessageKind::Question: {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            m_pOwner, strCaption, strText,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            return MessageAnswer::Yes;
        return answer == QMessageBox::No ? MessageAnswer::No : MessageAnswer::Cancel;
    }
    case MessageKind::Information:
        QMessageBox::information(m_pOwner, strCaption, strText);
        break;
    case MessageKind::Error:
        QMessageBox::critical(m_pOwner, strCaption, strText);
        break;
    }
    return MessageAnswer::Ok;
}

std::optional<std::string> CQtDialogPrompts::AskFileName(FileDialogId which)
{
    const int i = int(which);
    const FileDialogSetup& setup = GetFileDialogSetup(which);
    QPointer<QFileDialog>& pDialog = m_fileDialogs[i];
    if (!pDialog) {
        pDialog = new QFileDialog(m_pOwner);
        pDialog->setNameFilters(QtNameFilters(setup.szFilter));
        pDialog->setDefaultSuffix(QString::fromUtf8(setup.szDefaultExtension));
        // The description alone is shown, as the filter texts were written for.
        pDialog->setOption(QFileDialog::HideNameFilterDetails);
        if (setup.bOpen) {
            pDialog->setAcceptMode(QFileDialog::AcceptOpen);
            pDialog->setFileMode(QFileDialog::ExistingFile);
        }
        else {
            pDialog->setAcceptMode(QFileDialog::AcceptSave);
            pDialog->setFileMode(QFileDialog::AnyFile);
            pDialog->setOption(QFileDialog::DontConfirmOverwrite);
        }
    }
    if (!m_lastFiles[i].isEmpty())
        pDialog->selectFile(m_lastFiles[i]);
    if (pDialog->exec() != QDialog::Accepted || pDialog->selectedFiles().isEmpty())
        return std::nullopt;
    m_lastFiles[i] = pDialog->selectedFiles().constFirst();
    return QDir::toNativeSeparators(m_lastFiles[i]).toStdString();
}

std::optional<COLORREF> CQtDialogPrompts::AskColor(COLORREF crInitial)
{
    const QColor color = QColorDialog::getColor(ToQColor(crInitial), m_pOwner);
    if (!color.isValid())
        return std::nullopt;
    return RGB(std::uint8_t(color.red()), std::uint8_t(color.green()),
               std::uint8_t(color.blue()));
}
