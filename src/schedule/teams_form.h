#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
class DbEdit;

// frmTeams: the team editor, bound to the current row of tblTeams (which the
// team list puts into edit or insert mode before opening it).
class TfrmTeams : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTeams(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmTeams() override;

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
    void btnPriorClick();
    void btnNextClick();
    void btnCloseClick();
    void btnCancelClick();

    // Closing the window any other way is "&Cancel".
    void reject() override;

private:
    bool storeTeam();
    void showConference();
    void updateButtons();

    AppContext &m_ctx;
    QStringList m_conferenceIds;
    int m_listener = 0;
};

} // namespace gv
