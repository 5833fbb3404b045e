#pragma once

#include "app/backup_files.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace gv {

// frmBackupList: the backups of the folder chosen for a restore, newest first,
// with the time each was written and the pools it holds; the user picks one.
class BackupListWindow : public QDialog {
    Q_OBJECT
public:
    BackupListWindow(const QString &folder, const QList<BackupEntry> &backups, QWidget *parent = nullptr);

    // The chosen backup's file; empty when none is selected.
    QString selectedPath() const;

    QTreeWidget *lvBackups;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

} // namespace gv
