#include "entry/scores_form.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "entry/final_scores_report.h"
#include "entry/game_rows.h"
#include "engine/errors.h"
#include "net/query_bean.h"
#include "net/soap_value.h"
#include "scoring/team_standings.h"
#include "ui/app_context.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A score the boxes can hold: a whole number of at most three digits.
int checkedScore(const QueryBean &answer, int row, int column)
{
    const qlonglong score = soapValueInteger(answer.value(row, column));
    if (score < 0 || score > 999)
        throw UserError(S("The score %1 cannot be entered.").arg(score));
    return int(score);
}

} // namespace

ScoresWindow::ScoresWindow(AppContext &ctx, QWidget *parent)
    : WeekWindow(ctx, parent, S("Final Scores"))
{
    setObjectName(S("frmPoints"));
    setWindowTitle(S("Gridvale - Maintain Scores"));
    buildLayout();
    setFirstFocus(m_cbWeek);
    updateCaption();
}

ScoresWindow::~ScoresWindow() = default;

void ScoresWindow::buildLayout()
{
    const WeekList weeks = makeWeekList(this);
    m_cbWeek = weeks.combo;
    m_lblWeekLocked = makeWeekLockedLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(weeks.label);
    top->addWidget(m_cbWeek, 1);
    top->addStretch(1);
    top->addWidget(m_lblWeekLocked);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (int i = 0; i < kGameRows; ++i) {
        const int n = i + 1;
        GameRow &r = m_rows[size_t(i)];
        r.label = makeGameLabel(this, n);
        r.awayName = new QLabel(this);
        r.awayName->setObjectName(S("lblAway%1").arg(n));
        r.awayName->setTextFormat(Qt::PlainText);
        r.away = new EntryEdit(this);
        r.away->setObjectName(S("edtAway%1").arg(n));
        r.away->setProperty("Tag", 0);
        r.homeName = new QLabel(this);
        r.homeName->setObjectName(S("lblHome%1").arg(n));
        r.homeName->setTextFormat(Qt::PlainText);
        r.home = new EntryEdit(this);
        r.home->setObjectName(S("edtHome%1").arg(n));
        r.home->setProperty("Tag", 1);
        for (EntryEdit *box : {r.away, r.home}) {
            box->acceptDigitsOnly(3);
            connect(box, &QLineEdit::textChanged, this, &ScoresWindow::edtAway1Change);
            connect(box, &EntryEdit::left, this, [this, box] { edtAway1Exit(box); });
        }
        r.awayName->setBuddy(r.away);
        r.homeName->setBuddy(r.home);
        grid->addWidget(r.label, n, 0);
        grid->addWidget(r.awayName, n, 1);
        grid->addWidget(r.away, n, 2);
        grid->addWidget(r.homeName, n, 3);
        grid->addWidget(r.home, n, 4);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_lblTieBreaker = new QLabel(S("* Tie Breaker"), this);
    m_lblTieBreaker->setObjectName(S("lblTieBreaker"));
    m_lblTieBreaker->hide();

    m_btnDownloadFromWeb = makeFormButton(this, S("btnDownloadFromWeb"), S("&Web"),
                                       S("Update points for current weeks games from the internet"));
    m_btnReset = makeFormButton(this, S("btnReset"), S("&Reset"), S("Reset points for current weeks games"));
    m_btnPrint = makeFormButton(this, S("btnPrint"), S("&Print"), S("Print scores report"));
    m_btnOk = makeFormButton(this, S("btnOk"), S("C&lose"), S("Close current screen"));
    connect(m_btnDownloadFromWeb, &QPushButton::clicked, this, &ScoresWindow::btnDownloadFromWebClick);
    connect(m_btnReset, &QPushButton::clicked, this, &ScoresWindow::btnResetClick);
    connect(m_btnPrint, &QPushButton::clicked, this, &ScoresWindow::btnPrintClick);
    connect(m_btnOk, &QPushButton::clicked, this, &ScoresWindow::btnOkClick);
    connect(m_cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lblTieBreaker);
    buttons->addStretch(1);
    for (QPushButton *b : {m_btnDownloadFromWeb, m_btnReset, m_btnPrint, m_btnOk})
        buttons->addWidget(b);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    // Keyboard order: the week, then away and home score game by game, then the buttons.
    QList<QWidget *> chain{m_cbWeek};
    for (GameRow &r : m_rows)
        chain << r.away << r.home;
    chain << m_btnDownloadFromWeb << m_btnReset << m_btnPrint << m_btnOk;
    setTabChain(chain);
}

void ScoresWindow::FormShow()
{
    DataModule &dm = m_ctx.dm;
    dm.tblSchedule.cancelRange();
    openWeekList(dm, m_cbWeek);
    m_btnDownloadFromWeb->setEnabled(downloadableScheduleType(dm.currentScheduleType()));
    GetWeeksGames();
    m_scoresChanged = false;
    LockScores(dm.tblWeeks.boolean(S("Locked")));
}

void ScoresWindow::GetWeeksGames()
{
    DataModule &dm = m_ctx.dm;
    m_lblTieBreaker->hide();
    const WeekGames week = currentWeekGames(dm);
    forEachGameRow(dm, week, [&](int n, bool exists) {
        GameRow &r = m_rows[size_t(n - 1)];
        r.exists = exists;
        if (exists) {
            QString text = GameTimeText(dm, dm.tblSchedule.dateTime(S("DateTime")));
            if (n == week.tieBreakerGame) {
                text += S(" *");
                m_lblTieBreaker->show();
            }
            r.label->setText(text);
            r.awayName->setText(teamFullName(dm, dm.tblSchedule.text(S("AwayTeam"))));
            r.homeName->setText(teamFullName(dm, dm.tblSchedule.text(S("HomeTeam"))));
            r.away->setText(QString::number(dm.tblSchedule.integer(S("ScoreAwayTeam"))));
            r.home->setText(QString::number(dm.tblSchedule.integer(S("ScoreHomeTeam"))));
        }
        showRow({r.label, r.awayName, r.away, r.homeName, r.home}, exists);
    });
}

void ScoresWindow::LockScores(bool locked)
{
    for (GameRow &r : m_rows)
        enableRow({r.label, r.awayName, r.away, r.homeName, r.home}, !locked);
    m_lblWeekLocked->setVisible(locked);
    m_btnReset->setEnabled(!locked);
}

void ScoresWindow::edtAway1Change()
{
    m_scoresChanged = true;
}

void ScoresWindow::edtAway1Exit(EntryEdit *box)
{
    if (box->text().isEmpty())
        box->setText(S("0"));
}

void ScoresWindow::UpdateThePoints()
{
    if (!m_scoresChanged)
        return;
    DataModule &dm = m_ctx.dm;
    Transaction tx(dm.db);
    for (int n = 1; n <= kGameRows; ++n) {
        const GameRow &r = m_rows[size_t(n - 1)];
        if (!r.exists)
            continue;
        for (const EntryEdit *box : {r.away, r.home}) {
            if (!findWeekGame(dm, n))
                break;
            dm.tblSchedule.edit();
            dm.tblSchedule.setField(box == r.home ? S("ScoreHomeTeam") : S("ScoreAwayTeam"), box->text().toInt());
            dm.tblSchedule.post();
        }
    }
    tx.commit();
}

void ScoresWindow::cbWeekChange()
{
    DataModule &dm = m_ctx.dm;
    const bool changed = m_scoresChanged;
    UpdateThePoints();
    selectWeekAt(dm, m_cbWeek->currentIndex());
    GetWeeksGames();
    m_scoresChanged = changed;
    LockScores(dm.tblWeeks.boolean(S("Locked")));
    updateCaption();
}

void ScoresWindow::btnResetClick()
{
    for (GameRow &r : m_rows) {
        r.away->setText(S("0"));
        r.home->setText(S("0"));
    }
    m_scoresChanged = true;
}

void ScoresWindow::saveAndRecalculate()
{
    UpdateThePoints();
    if (m_scoresChanged) {
        m_scoresChanged = false;
        RecalculateTeamStandings(m_ctx.dm);
    }
}

void ScoresWindow::btnOkClick()
{
    saveAndRecalculate();
    accept();
}

void ScoresWindow::reject()
{
    // Closing the window is Close: the scores on screen are kept.
    if (!m_busy)
        btnOkClick();
}

FinalScoresData ScoresWindow::reportData() const
{
    FinalScoresData out;
    out.poolLine = poolTitleLine(m_ctx.dm);
    out.titleLine = QString(m_cbWeek->currentText() + S(" - Scores")).trimmed();
    for (const GameRow &r : m_rows) {
        if (r.exists)
            out.rows.append({r.label->text(), r.awayName->text(), r.away->text(), r.homeName->text(), r.home->text()});
    }
    return out;
}

void ScoresWindow::btnPrintClick()
{
    saveAndRecalculate();
    FinalScoresReport report(reportData());
    report.preview(m_ctx, this);
}

void ScoresWindow::btnDownloadFromWebClick()
{
    // The whole answer is read and checked before any box changes.
    std::vector<DownloadedScore> scores;
    bool ok = false;
    {
        const WindowOnHold hold(*this, m_busy);
        ok = downloadWeekScores(m_ctx, this, m_cbWeek->currentIndex() + 1, [&scores](const QueryBean &answer, int row) {
            const qlonglong game = soapValueInteger(answer.value(row, 2));
            DownloadedScore s;
            s.away = checkedScore(answer, row, 7);
            s.home = checkedScore(answer, row, 6);
            s.game = game >= 1 && game <= kGameRows ? int(game) : 0;
            scores.push_back(s);
        });
    }
    if (!ok)
        return;
    // Lines for games without a row of the window are passed over.
    for (const DownloadedScore &s : scores) {
        if (s.game == 0)
            continue;
        GameRow &r = m_rows[size_t(s.game - 1)];
        r.away->setText(QString::number(s.away));
        r.home->setText(QString::number(s.home));
    }
}

} // namespace gv
