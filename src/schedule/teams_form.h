#pragma once

#include "engine/data_source.h"
#include "ui/program_window.h"

#include <QStringList>

class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
class DbEdit;
class RecordEditor;

// frmTeams: the team editor, bound to the current row of tblTeams (which the
// team list puts into edit or insert mode before opening it).
class TeamsWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit TeamsWindow(AppContext &ctx, QWidget *parent = nullptr);

    DbEdit *edtTeamID;
    DbEdit *edtDivision;
    QComboBox *cbConference;
    DbEdit *edtCity;
    DbEdit *edtMascott;
    QPushButton *btnNew;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnClose;
    QPushButton *btnCancel;

    // The ConferenceID behind each entry of the conference list.
    const QStringList &conferenceIds() const { return m_conferenceIds; }

    void cbConferenceChange(int index);
    void btnNewClick();

    // "&Cancel" drops the pending edit and closes; so does closing the window
    // any other way.
    void reject() override;

private:
    void showConference();

    RecordEditor *m_editor;
    QStringList m_conferenceIds;
    Subscription m_listener;
};

} // namespace gv
