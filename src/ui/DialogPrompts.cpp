// SPDX-License-Identifier: MIT
#include "ui/DialogPrompts.h"

#include "app/AppTitle.h"
#include "picture/PictureFileTypes.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// The Add dialog's patterns depend on the GraphicsMagick coders of this machine.
std::string PhotoFilter()
{
    std::string strFilter = "Image Files|";
    // Two patterns give "Image Files|*.bmp;*.tga;": the last ';' then turns into '|' and one more
    // '|' closes the filter. With no patterns at all the character replaced is the '|' after the
    // description, and the result is still "Image Files||".
    for (const std::string& strPattern : PictureFilePatterns())
        strFilter += strPattern + ';';
    strFilter.back() = '|';
    return strFilter + '|';
}

// The rows stand in the order of FileDialogId, whose value is the index into them: a new purpose
// needs its row at the same place and a larger kFileDialogCount.
const FileDialogSetup* FileDialogSetups()
{
    // Static like the table, because the first row keeps a pointer into this string for the rest
    // of the run.
    static const std::string s_strPhotoFilter = PhotoFilter();
    static const FileDialogSetup s_setups[kFileDialogCount] = {
        {s_strPhotoFilter.c_str(), "", true, true},
        {"Photos List Files (*.pl*)|*.pl;||", "", true, false},
        {"Photos List Files (*.pl)|*.pl;||", "pl", false, false},
        {"Photos List Files|*.pl||", "pl", false, false},
        {"ROM Files|*.gba||", "gba", false, false},
        {"ROM Files|*.gba;*.agb;*.bin||", "", true, false},
    };
    return s_setups;
}

QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// What a box came back with. A button of its own sets nButton and leaves the answer at Ok;
// otherwise nButton is empty and the answer tells which standard button it was.
struct BoxResult
{
    MessageAnswer answer;
    std::optional<std::size_t> nButton; // the index of one of the box's own buttons
};

// Builds and runs the box behind both ShowMessage and ShowMessageWithButtons, which each take one
// field of the result.
BoxResult RunMessageBox(QWidget* pOwner, const QString& strText, MessageKind kind,
                        const QString& strDetails, const std::vector<MessageButton>& buttons)
{
    QMessageBox box(pOwner);
    box.setWindowTitle(QString::fromUtf8(g_szAppTitle));
    box.setText(strText);
    box.setInformativeText(strDetails);
    switch (kind) {
    case MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageKind::Information:
        // No standard button is set for Information or Error: QMessageBox adds an OK by itself to
        // a box that has no buttons.
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Filled in the order of buttons, so that a position here is the index the caller gets back.
    std::vector<QPushButton*> own;
    for (const MessageButton& button : buttons) {
        QPushButton* pButton = box.addButton(button.strText, QMessageBox::ActionRole);
        pButton->setEnabled(button.bEnabled);
        own.push_back(pButton);
    }
    if (!own.empty() && kind != MessageKind::Question) {
        // With buttons of its own the box adds no OK by itself; Enter and
        // Escape stay with the OK.
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        box.setEscapeButton(QMessageBox::Ok);
    }
    const int nAnswer = box.exec();
    // The exec() result names standard buttons only, so a button of the box's own is found by its
    // pointer. Escape or closing the box never matches one.
    const auto it = std::find(own.begin(), own.end(), box.clickedButton());
    if (it != own.end())
        return {MessageAnswer::Ok, std::size_t(it - own.begin())};
    // Without a question there is nothing to choose: OK, Escape and closing the box all count as
    // Ok.
    if (kind != MessageKind::Question)
        return {MessageAnswer::Ok, std::nullopt};
    if (nAnswer == QMessageBox::Yes)
        return {MessageAnswer::Yes, std::nullopt};
    // What is neither Yes nor No, such as Escape or the window's close button, counts as Cancel.
    return {nAnswer == QMessageBox::No ? MessageAnswer::No : MessageAnswer::Cancel, std::nullopt};
}

} // namespace

// The enumerator's value indexes the table directly, so which has to be one of the named purposes.
const FileDialogSetup& GetFileDialogSetup(FileDialogId which)
{
    return FileDialogSetups()[int(which)];
}

// Splits at '|' and takes the parts two by two, description then patterns, until an empty
// description. "ROM Files|*.gba||" splits into "ROM Files", "*.gba", "" and "": the first pair
// gives "ROM Files (*.gba)", the second ends the loop.
QStringList QtNameFilters(const char* szFilter)
{
    const QStringList parts = QString::fromUtf8(szFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        // Empty parts are dropped because some filters end their patterns with ';': "*.pl;" gives
        // the one pattern "*.pl".
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

CQtDialogPrompts::CQtDialogPrompts(QWidget* pOwner) : m_pOwner(pOwner)
{
    // The custom colours belong to QColorDialog itself, not to one dialog, so setting them here
    // reaches every colour dialog AskColor opens later.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
}

// The QPointers own nothing: the file dialogs are children of m_pOwner and are deleted with it.
CQtDialogPrompts::~CQtDialogPrompts() = default;

MessageAnswer CQtDialogPrompts::ShowMessage(const QString& strText, MessageKind kind,
                                            const QString& strDetails)
{
    return RunMessageBox(m_pOwner, strText, kind, strDetails, {}).answer;
}

std::optional<std::size_t> CQtDialogPrompts::ShowMessageWithButtons(
    const QString& strText, MessageKind kind, const QString& strDetails,
    const std::vector<MessageButton>& buttons)
{
    return RunMessageBox(m_pOwner, strText, kind, strDetails, buttons).nButton;
}

// Runs AskFileNames and takes the last path; a setup without bSeveral yields one path at most.
std::optional<std::string> CQtDialogPrompts::AskFileName(FileDialogId which,
                                                         const std::string& strStart)
{
    std::vector<std::string> paths = AskFileNames(which, strStart);
    if (paths.empty())
        return std::nullopt;
    return std::move(paths.back());
}

std::vector<std::string> CQtDialogPrompts::AskFileNames(FileDialogId which,
                                                        const std::string& strStart)
{
    const int i = int(which);
    const FileDialogSetup& setup = GetFileDialogSetup(which);
    // A reference to the slot itself, so that the new dialog is stored there. The slot turns null
    // if the dialog is destroyed, and the next call then makes another.
    QPointer<QFileDialog>& pDialog = m_fileDialogs[i];
    if (!pDialog) {
        pDialog = new QFileDialog(m_pOwner);
        pDialog->setNameFilters(QtNameFilters(setup.szFilter));
        pDialog->setDefaultSuffix(QString::fromUtf8(setup.szDefaultExtension));
        // The descriptions name their patterns themselves where they need to.
        pDialog->setOption(QFileDialog::HideNameFilterDetails);
        if (setup.bOpen) {
            pDialog->setAcceptMode(QFileDialog::AcceptOpen);
            pDialog->setFileMode(setup.bSeveral ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
        }
        else {
            pDialog->setAcceptMode(QFileDialog::AcceptSave);
            pDialog->setFileMode(QFileDialog::AnyFile);
            // The dialog asks through AskReplace, which tests can answer.
            pDialog->setOption(QFileDialog::DontConfirmOverwrite);
        }
    }
    const QString strStartPath = QString::fromStdString(strStart);
    // A folder in strStart changes the directory; other text, even for a file that does not exist
    // yet, is proposed as the file. The last choice is used only when strStart is empty.
    if (!strStartPath.isEmpty() && QFileInfo(strStartPath).isDir())
        pDialog->setDirectory(strStartPath);
    else if (!strStartPath.isEmpty())
        pDialog->selectFile(strStartPath);
    else if (!m_lastFiles[i].isEmpty())
        pDialog->selectFile(m_lastFiles[i]);
    // Cancelling returns before m_lastFiles is touched, so the earlier choice is still proposed
    // next time.
    if (pDialog->exec() != QDialog::Accepted || pDialog->selectedFiles().isEmpty())
        return {};
    const QStringList chosen = pDialog->selectedFiles();
    m_lastFiles[i] = chosen.constLast();
    // The caller gets the platform's separators, while m_lastFiles keeps the path in Qt's own form
    // for selectFile.
    std::vector<std::string> paths;
    for (const QString& strPath : chosen)
        paths.push_back(QDir::toNativeSeparators(strPath).toStdString());
    return paths;
}

QString CQtDialogPrompts::ReplaceQuestion(const std::string& strPath)
{
    // The file dialog's own wording, so that Qt's translation gives it.
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
        .arg(QFileInfo(QString::fromStdString(strPath)).fileName());
}

bool CQtDialogPrompts::AskReplace(const std::string& strPath)
{
    // Only Yes replaces the file. No is the default button, so that pressing Enter without reading
    // keeps what is there.
    return QMessageBox::warning(m_pOwner, QString::fromUtf8(g_szAppTitle),
                                ReplaceQuestion(strPath), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

std::optional<COLORREF> CQtDialogPrompts::AskColor(COLORREF crInitial)
{
    const QColor color = QColorDialog::getColor(ToQColor(crInitial), m_pOwner);
    // A cancelled colour dialog gives an invalid colour, which is how it is told apart from a
    // choice of black.
    if (!color.isValid())
        return std::nullopt;
    // Each channel is within 0 to 255 and fits its byte; the alpha of the QColor is left out.
    return RGB(std::uint8_t(color.red()), std::uint8_t(color.green()),
               std::uint8_t(color.blue()));
}

std::optional<std::string> CQtDialogPrompts::AskFolder(const std::string& strStart)
{
    // Before the first folder is chosen m_strLastFolder is empty too, and the starting place is
    // left to Qt.
    const QString strFrom = strStart.empty() ? m_strLastFolder : QString::fromStdString(strStart);
    const QString strFolder = QFileDialog::getExistingDirectory(m_pOwner, QString(), strFrom);
    if (strFolder.isEmpty())
        return std::nullopt;
    // Remembered only after a choice, so that cancelling does not lose the previous folder.
    m_strLastFolder = strFolder;
    return QDir::toNativeSeparators(strFolder).toStdString();
}
