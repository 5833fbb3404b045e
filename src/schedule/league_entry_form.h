#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace gv {

// frmLeagueEntry: the key and the name of a new league, conference or
// division, or a new name for one. "OK" hands both to `store`; the window
// closes only when it reports success, so a refused entry can be corrected.
class LeagueEntryWindow : public QDialog {
    Q_OBJECT
public:
    struct Fields {
        QString caption;    // after the application title
        QString keyLabel;   // "&League:" ...
        int keyLength = 0;  // the key column's size
        QString key;        // shown; read-only when renaming
        bool keyEditable = true;
        QString nameLabel;  // "&Name:"
        int nameLength = 0;
        QString name;
    };
    using Store = std::function<bool(const QString &key, const QString &name)>;

    LeagueEntryWindow(const Fields &fields, Store store, QWidget *parent = nullptr);

    QLineEdit *edtKey;
    QLineEdit *edtName;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void btnOkClick();

private:
    Store m_store;
};

} // namespace gv
