// SPDX-License-Identifier: MIT
#include "ui/LastImage.h"

#include "io/FileManagerCall.h"
#include "ui/DesktopServices.h"
#include "ui/DialogPrompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

// Keeps the path of the image written last and offers to open it or show it in its folder. Both
// actions start disabled; ShowWritten stores the path, enables them and offers them again as
// buttons of its message. Menu and buttons thus end in the same handlers, which check that the
// file is still there and report a desktop call that fails.
CLastImage::CLastImage(int nLanguage, IDialogPrompts& prompts, IDesktopServices& desktop,
                       QObject* pParent)
    : QObject(pParent), m_nLanguage(nLanguage), m_prompts(prompts), m_desktop(desktop)
{
    const struct
    {
        int nCommand;
        CommandTextId text;
        void (CLastImage::*pHandler)();
    } setups[] = {
        {ID_FILE_OPEN_IN_EMULATOR, CommandTextId::OpenInEmulator, &CLastImage::OpenInEmulator},
        {ID_FILE_SHOW_IN_FOLDER, CommandTextId::ShowInFolder, &CLastImage::ShowInFolder},
    };
    // The table's rows and m_actions share their index, so both need the same order and length.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        auto* pAction = new QAction(Text(setups[i].text), this);
        pAction->setData(setups[i].nCommand);
        pAction->setEnabled(false);
        connect(pAction, &QAction::triggered, this, setups[i].pHandler);
        m_actions[i] = pAction;
    }
}

void CLastImage::InsertActions(QMenu* pMenu, QAction* pBefore)
{
    pMenu->insertActions(pBefore, {m_actions.begin(), m_actions.end()});
    // Inserted after the actions, so the separator lands between them and pBefore.
    pMenu->insertSeparator(pBefore);
}

void CLastImage::ShowWritten(const std::string& strPath, const QString& strText,
                             const QString& strDetails)
{
    // Stored before the message is shown, because a button pressed there runs a handler that reads
    // it.
    m_strPath = strPath;
    std::vector<MessageButton> buttons;
    for (QAction* pAction : m_actions) {
        pAction->setEnabled(true);
        // One button per action in the same order, so the index that comes back finds its action.
        buttons.push_back({pAction->text()});
    }
    const std::optional<std::size_t> nPressed =
        m_prompts.ShowMessageWithButtons(strText, MessageKind::Information, strDetails, buttons);
    if (nPressed)
        m_actions.at(*nPressed)->trigger();
}

void CLastImage::OpenInEmulator()
{
    // The image may have been moved or deleted since it was written.
    if (!ImageIsThere())
        return;
    TellIfNotOpened(m_desktop.OpenUrl(QUrl::fromLocalFile(Path())),
                    QDir::toNativeSeparators(Path()));
}

void CLastImage::ShowInFolder()
{
    if (!ImageIsThere())
        return;
    const QFileInfo image(Path());
    const QString strFolder = QDir::toNativeSeparators(image.absolutePath());
    const std::optional<ProgramCall> call =
        SelectInFileManagerCall(QDir::toNativeSeparators(image.absoluteFilePath()).toStdString());
    // Without a call that selects the file, the folder is opened instead and the image is not
    // highlighted.
    if (!call) {
        TellIfNotOpened(m_desktop.OpenUrl(QUrl::fromLocalFile(image.absolutePath())), strFolder);
        return;
    }
    QStringList args;
    for (const std::string& strArg : call->args)
        args << QString::fromStdString(strArg);
    TellIfNotOpened(m_desktop.StartProgram(QString::fromStdString(call->strProgram), args),
                    strFolder);
}

QString CLastImage::Text(CommandTextId id) const
{
    return QString::fromUtf8(GetCommandText(m_nLanguage, id));
}

QString CLastImage::Path() const
{
    return QString::fromStdString(m_strPath);
}

// True for an existing file, not for a folder of that name; otherwise the user is told the path
// before the handler gives up.
bool CLastImage::ImageIsThere() const
{
    if (QFileInfo(Path()).isFile())
        return true;
    m_prompts.ShowMessage(Text(CommandTextId::ImageGone).arg(QDir::toNativeSeparators(Path())),
                          MessageKind::Error);
    return false;
}

// Success is silent; strWhat is the path named in the message, the image's or its folder's.
void CLastImage::TellIfNotOpened(bool bOpened, const QString& strWhat) const
{
    if (!bOpened)
        m_prompts.ShowMessage(Text(CommandTextId::NoHandler).arg(strWhat), MessageKind::Error);
}
