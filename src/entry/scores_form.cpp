/*
 * Lets the user view and enter final scores for the chosen week's games. GetWeeksGames loads team
 * names and scores from tblSchedule into one pair of three-digit boxes per game row. Any edit,
 * reset or download sets m_scoresChanged. UpdateThePoints writes the boxes back in one transaction
 * when the week changes, and saveAndRecalculate also recalculates team standings at OK, Print and
 * window close. A locked week disables the rows and Reset.
 */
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
    // The 0 to 999 range matches the three digits a score box accepts. Values such as -1 or 1000
    // throw UserError rather than being cut short.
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
    const WeekBar top = makeWeekBar(this);
    m_cbWeek = top.combo;
    m_lblWeekLocked = top.locked;

    QGridLayout *grid = gameRowGrid(
        [this](int n) -> QList<QWidget *> {
            GameRow &r = m_rows[size_t(n - 1)];
            r.label = makeGameLabel(this, n);
            r.names = TeamLabels::make(this, n);
            r.away = new EntryEdit(this);
            r.away->setObjectName(S("edtAway%1").arg(n));
            // The Tag property marks the side, 0 for away and 1 for home. Both boxes of every row
            // share the same change and exit handlers.
            r.away->setProperty("Tag", 0);
            r.home = new EntryEdit(this);
            r.home->setObjectName(S("edtHome%1").arg(n));
            r.home->setProperty("Tag", 1);
            for (EntryEdit *box : {r.away, r.home}) {
                box->acceptDigitsOnly(3);
                connect(box, &QLineEdit::textChanged, this, &ScoresWindow::edtAway1Change);
                connect(box, &EntryEdit::left, this, [this, box] { edtAway1Exit(box); });
            }
            r.names.away->setBuddy(r.away);
            r.names.home->setBuddy(r.home);
            return {r.label, r.names.away, r.away, r.names.home, r.home};
        },
        {1, 3});

    m_lblTieBreaker = makeTieBreakerLegend(this);

    m_buttons =
        DownloadButtons::make(this, S("Reset points for current weeks games"), S("Print scores report"));
    m_buttons.connectTo(this);
    connect(m_cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top.layout);
    outer->addLayout(grid);
    outer->addLayout(weekButtonRow(m_lblTieBreaker, m_buttons.all()));

    // Keyboard order: the week, then away and home score game by game, then the buttons.
    QList<QWidget *> chain{m_cbWeek};
    for (GameRow &r : m_rows)
        chain << r.away << r.home;
    for (QPushButton *b : m_buttons.all())
        chain << b;
    setTabChain(chain);
}

void ScoresWindow::FormShow()
{
    openDownloadableWeeks(m_cbWeek, m_buttons.web);
    GetWeeksGames();
    // Filling the boxes fires textChanged, which sets the flag. It is cleared here so that merely
    // opening the window does not count as an edit.
    m_scoresChanged = false;
    LockScores(m_ctx.dm.tblWeeks.boolean(S("Locked")));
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
            r.label->setText(gameRowTime(dm, week, n, S(" *"), m_lblTieBreaker));
            r.names.away->setText(teamFullName(dm, dm.tblSchedule.text(S("AwayTeam"))));
            r.names.home->setText(teamFullName(dm, dm.tblSchedule.text(S("HomeTeam"))));
            r.away->setText(QString::number(dm.tblSchedule.integer(S("ScoreAwayTeam"))));
            r.home->setText(QString::number(dm.tblSchedule.integer(S("ScoreHomeTeam"))));
        }
        // Rows with no game are hidden rather than cleared, so their boxes keep old text.
        // UpdateThePoints skips them because exists is false.
        showRow({r.label, r.names.away, r.away, r.names.home, r.home}, exists);
    });
}

void ScoresWindow::LockScores(bool locked)
{
    for (GameRow &r : m_rows)
        enableRow({r.label, r.names.away, r.away, r.names.home, r.home}, !locked);
    m_lblWeekLocked->setVisible(locked);
    // Only Reset is disabled for a locked week. The download and print buttons are left as they
    // are.
    m_buttons.reset->setEnabled(!locked);
}

void ScoresWindow::edtAway1Change()
{
    m_scoresChanged = true;
}

// This ensures no box is left empty once the user leaves it.
void ScoresWindow::edtAway1Exit(EntryEdit *box)
{
    if (box->text().isEmpty())
        box->setText(S("0"));
}

void ScoresWindow::UpdateThePoints()
{
    // The flag is not cleared here. Callers decide whether to clear it, which saveAndRecalculate
    // does.
    if (!m_scoresChanged)
        return;
    DataModule &dm = m_ctx.dm;
    Transaction tx(dm.db);
    for (int n = 1; n <= kGameRows; ++n) {
        const GameRow &r = m_rows[size_t(n - 1)];
        if (!r.exists)
            continue;
        for (const EntryEdit *box : {r.away, r.home}) {
            // findWeekGame positions tblSchedule on game n. If the game is not found, the break
            // skips both of that row's boxes. Each score is written with its own edit and post.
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
    // GetWeeksGames sets the flag through textChanged, so the value from before the switch is
    // restored. A week that was edited and saved here still triggers the standings recalculation
    // at OK or Print.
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
    // All rows are zeroed, hidden ones included. Only rows with a game are later written.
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
        // Standings are recalculated only after scores were actually changed and saved.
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
    // The text is trimmed, so an empty week text gives "- Scores".
    out.titleLine = QString(m_cbWeek->currentText() + S(" - Scores")).trimmed();
    for (const GameRow &r : m_rows) {
        if (r.exists)
            out.rows.append(
                {r.label->text(), r.names.away->text(), r.away->text(), r.names.home->text(), r.home->text()});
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
    const bool ok = downloadChosenWeek(m_cbWeek, [&scores](const QueryBean &answer, int row) {
        // Answer columns used: 2 is the game number, 7 the away score, 6 the home score.
        const qlonglong game = soapValueInteger(answer.value(row, 2));
        DownloadedScore s;
        s.away = checkedScore(answer, row, 7);
        s.home = checkedScore(answer, row, 6);
        // A game number outside 1 to kGameRows becomes 0 and is skipped below.
        s.game = game >= 1 && game <= kGameRows ? int(game) : 0;
        scores.push_back(s);
    });
    if (!ok)
        return;
    // Lines for games without a row of the window are passed over.
    for (const DownloadedScore &s : scores) {
        if (s.game == 0)
            continue;
        GameRow &r = m_rows[size_t(s.game - 1)];
        // Setting the text fires textChanged, so downloaded scores count as changes and are saved
        // later.
        r.away->setText(QString::number(s.away));
        r.home->setText(QString::number(s.home));
    }
}

} // namespace gv
