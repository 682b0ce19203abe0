// SPDX-License-Identifier: MIT
#include "ui/KeysDialog.h"

#include "app/CommandTexts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shows the keys as a two-column table. The rows hold text ids, not text, so that the constructor
// can look them up in the language it is given; it then stacks the introduction, the grid and a
// Close button.
struct KeyRow
{
    CommandTextId key;
    CommandTextId does;
};

// The viewer's keys, in the order of its README.
constexpr KeyRow kKeyRows[] = {
    {CommandTextId::KeyColumn, CommandTextId::DoesColumn},
    {CommandTextId::KeyRight, CommandTextId::KeyRightDoes},
    {CommandTextId::KeyLeft, CommandTextId::KeyLeftDoes},
    {CommandTextId::KeyDown, CommandTextId::KeyDownDoes},
    {CommandTextId::KeyUp, CommandTextId::KeyUpDoes},
    {CommandTextId::KeyA, CommandTextId::KeyADoes},
    {CommandTextId::KeyStart, CommandTextId::KeyStartDoes},
};

} // namespace

CKeysDialog::CKeysDialog(int nLanguage, QWidget* pParent) : QDialog(pParent)
{
    const auto text = [nLanguage](CommandTextId id) {
        return QString::fromUtf8(GetCommandText(nLanguage, id));
    };
    setWindowTitle(text(CommandTextId::KeysTitle));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(text(CommandTextId::KeysIntro), this));
    // Comes on top of the layout's normal spacing, so the gap under the introduction is wider than
    // the others.
    pLayout->addSpacing(pLayout->spacing());

    auto* pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(16);
    // Extra width goes to the descriptions, and the key column stays as narrow as its names.
    pGrid->setColumnStretch(1, 1);
    QFont bold = font();
    bold.setBold(true);
    for (int nRow = 0; nRow < int(std::size(kKeyRows)); ++nRow) {
        auto* pKey = new QLabel(text(kKeyRows[nRow].key), this);
        auto* pDoes = new QLabel(text(kKeyRows[nRow].does), this);
        // Row 0 holds the headings.
        pKey->setObjectName(QStringLiteral("key%1").arg(nRow));
        // The number is the table row, so "does1" describes the first key.
        pDoes->setObjectName(QStringLiteral("does%1").arg(nRow));
        pKey->setFont(bold);
        // The key names are bold in every row, the second column only in its heading.
        if (nRow == 0)
            pDoes->setFont(bold);
        pDoes->setWordWrap(true);
        // A wrapping label could otherwise shrink to a narrow column; this keeps room for about 48
        // average characters, measured in the label's own font.
        pDoes->setMinimumWidth(pDoes->fontMetrics().averageCharWidth() * 48);
        pGrid->addWidget(pKey, nRow, 0, Qt::AlignTop);
        pGrid->addWidget(pDoes, nRow, 1, Qt::AlignTop);
    }
    pLayout->addLayout(pGrid);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it through rejected.
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}
