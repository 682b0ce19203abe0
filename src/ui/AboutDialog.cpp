// SPDX-License-Identifier: MIT
#include "ui/AboutDialog.h"

#include "app/AppTitle.h"
#include "app/CommandTexts.h"
#include "app/Version.h"
#include "ui/DesktopServices.h"
#include "ui/LinkLabel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

CAboutDialog::CAboutDialog(int nLanguage, IDesktopServices& desktop, QWidget* pParent)
    : QDialog(pParent)
{
    const auto text = [nLanguage](CommandTextId id) {
        return QString::fromUtf8(GetCommandText(nLanguage, id));
    };
    setWindowTitle(text(CommandTextId::AboutTitle));

    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(QIcon(QStringLiteral(":/kalidor/kalidor.xpm")).pixmap(48, 48));
    auto* pName = new QLabel(QStringLiteral("Kalidor"), this);
    QFont large = font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.6);
    pName->setFont(large);
    auto* pVersion = new QLabel(text(CommandTextId::AboutVersion)
                                    .arg(QString::fromStdString(FormatProgramVersion()),
                                         QString::fromLatin1(qVersion())),
                                this);
    pVersion->setObjectName(QStringLiteral("version"));
    auto* pHead = new QVBoxLayout;
    pHead->addWidget(pName);
    pHead->addWidget(pVersion);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(pIcon, 0, Qt::AlignTop);
    pTop->addLayout(pHead, 1);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop);
    for (CommandTextId id : {CommandTextId::AboutPurpose, CommandTextId::AboutLicence}) {
        auto* pLabel = new QLabel(text(id), this);
        pLabel->setWordWrap(true);
        pLabel->setMinimumWidth(pLabel->fontMetrics().averageCharWidth() * 56);
        pLayout->addWidget(pLabel);
    }
    // The main dialog's link, the same text in both languages.
    auto* pLink =
        new CLinkLabel(QStringLiteral("Orvanta"), QStringLiteral(KALIDOR_LINK_URL), 0, 0, this);
    pLink->setObjectName(QStringLiteral("linkLabel"));
    pLink->SetOpener([&desktop](const QUrl& url) { desktop.OpenUrl(url); });
    pLayout->addWidget(pLink, 0, Qt::AlignLeft);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}
