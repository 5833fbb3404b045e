/*
 * Shows the backups passed in as a single-selection list with written time, pools and file name,
 * keeping each row's full path in the item's UserRole data. The first row starts selected, OK is
 * enabled only while a row is current, and a double-click accepts; after the dialog returns, the
 * caller reads selectedPath.
 */
#include "app/backup_list_form.h"

#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

BackupListWindow::BackupListWindow(const QString &folder, const QList<BackupEntry> &backups, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(S("frmBackupList"));
    setWindowTitle(applicationTitle() + S(" - Restore"));

    auto *intro = new QLabel(S("Backups in %1. Choose the one to restore:").arg(QDir::toNativeSeparators(folder)),
                             this);
    // Plain text, so a folder name containing markup characters shows as it is.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    lvBackups = new QTreeWidget(this);
    lvBackups->setObjectName(S("lvBackups"));
    lvBackups->setRootIsDecorated(false);
    lvBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lvBackups->setHeaderLabels({S("Written"), S("Pools"), S("File")});
    // Times are shown in the default locale's short format.
    const QLocale locale;
    for (const BackupEntry &b : backups) {
        auto *item = new QTreeWidgetItem(lvBackups, {locale.toString(b.written, QLocale::ShortFormat), b.pools,
                                                      b.fileName});
        // The full path is kept out of sight here, since the visible column holds only the file
        // name.
        item->setData(0, Qt::UserRole, b.path);
    }
    lvBackups->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvBackups->setMinimumSize(560, 180);
    // The first entry starts selected, so OK can be pressed at once.
    if (lvBackups->topLevelItemCount() > 0)
        lvBackups->setCurrentItem(lvBackups->topLevelItem(0));

    btnOK = new QPushButton(S("OK"), this);
    btnOK->setObjectName(S("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(S("Cancel"), this);
    btnCancel->setObjectName(S("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvBackups, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // With no current item OK is disabled, and selectedPath would return an empty text.
    connect(lvBackups, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { btnOK->setEnabled(current != nullptr); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lvBackups);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
}

QString BackupListWindow::selectedPath() const
{
    const QTreeWidgetItem *item = lvBackups->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

} // namespace gv
