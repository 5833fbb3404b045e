/*
 * A dialog that asks for a key and a name when a league, conference or division is created or
 * renamed. The Fields set its labels, texts, lengths and whether the key can be edited. OK passes
 * the trimmed texts to the store callback, and the dialog is accepted only when the callback
 * returns true; otherwise it stays open with the text intact.
 */
#include "schedule/league_entry_form.h"

#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

LeagueEntryWindow::LeagueEntryWindow(const Fields &fields, Store store, QWidget *parent)
    : QDialog(parent), m_store(std::move(store))
{
    setObjectName(S("frmLeagueEntry"));
    setWindowTitle(applicationTitle() + S(" - ") + fields.caption);

    edtKey = new QLineEdit(fields.key, this);
    edtKey->setObjectName(S("edtKey"));
    // Typing is limited to the column size the caller passed.
    edtKey->setMaxLength(fields.keyLength);
    // When renaming, the key is shown but cannot be changed.
    edtKey->setReadOnly(!fields.keyEditable);
    edtName = new QLineEdit(fields.name, this);
    edtName->setObjectName(S("edtName"));
    edtName->setMaxLength(fields.nameLength);
    // The name box is about 32 average characters wide.
    edtName->setMinimumWidth(fontMetrics().averageCharWidth() * 32);

    btnOk = new QPushButton(S("OK"), this);
    btnOk->setObjectName(S("btnOk"));
    // Return in either box presses OK.
    btnOk->setDefault(true);
    btnCancel = makeButton(this, "btnCancel", "&Cancel");

    auto *form = new QFormLayout;
    auto *keyLabel = new QLabel(fields.keyLabel, this);
    keyLabel->setBuddy(edtKey);
    form->addRow(keyLabel, edtKey);
    auto *nameLabel = new QLabel(fields.nameLabel, this);
    nameLabel->setBuddy(edtName);
    form->addRow(nameLabel, edtName);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnOk, btnCancel}));

    connect(btnOk, &QPushButton::clicked, this, &LeagueEntryWindow::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    (fields.keyEditable ? edtKey : edtName)->setFocus();
}

void LeagueEntryWindow::btnOkClick()
{
    // Surrounding spaces are removed before storing. A false result leaves the dialog open so the
    // entry can be corrected.
    if (m_store(edtKey->text().trimmed(), edtName->text().trimmed()))
        accept();
}

} // namespace gv
