/*
 * The leagues window: three grids over the league, conference and division sources, each with New,
 * Rename and Delete buttons, plus Close. Every command runs through runGuarded, so an error shows
 * a message and ends only that command. New and Rename open a LeagueEntryWindow whose store
 * callback checks the entry and posts the row through postRow. The grids are reloaded after each
 * entry or delete, and the buttons are re-enabled on any event from the three sources. On closing,
 * the pool's schedule type and the week that was current when the window opened are brought back.
 */
#include "schedule/leagues_form.h"

#include "data/data_module.h"
#include "engine/errors.h"
#include "schedule/league_entry_form.h"
#include "schedule/league_store.h"
#include "schedule/schedule_rows.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/record_editor.h"
#include "ui/modal_runner.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Wraps text in double quotes for messages.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

int columnSize(Database &db, const char *table, const char *column)
{
    // A column name the definition does not know gives an index that value() cannot find, so
    // value() returns a default-constructed column.
    const TableDef &def = db.tableDef(S(table));
    return def.columns.value(def.columnIndex(S(column))).width;
}

// Runs one command; an error it raises is shown and ends the command only.
void runGuarded(AppContext &ctx, QWidget *owner, const std::function<void()> &work)
{
    // Any std::exception is caught here and shown with errorText.
    try {
        work();
    } catch (const std::exception &e) {
        ctx.messages.error(owner, errorText(e));
    }
}

// Posts what `fill` set on a new or edited row. A refused post is cancelled
// and reported: a taken key with `taken`, anything else with the store's text.
bool postRow(Cursor &cursor, Messages &messages, QWidget *parent, const QString &taken,
             const std::function<void()> &fill)
{
    try {
        // Filling and posting share one try block, so an engine error from insert() or setField()
        // is handled the same way as one from post().
        fill();
        cursor.post();
        return true;
    } catch (const EngineError &e) {
        // A row still being inserted or edited is cancelled, so the cursor leaves edit mode before
        // the message is shown.
        if (cursor.isEditing())
            cursor.cancel();
        // Only EngineError is caught here; any other exception goes on to runGuarded. A duplicate
        // key shows the caller's `taken` text, for example: Error: League "ABC" already exists!
        messages.error(parent, e.kind() == ErrorKind::KeyViolation ? taken : errorText(e));
        return false;
    }
}

} // namespace

LeaguesWindow::LeaguesWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmLeagues"));
    setWindowTitle(applicationTitle() + S(" - Leagues"));
    // Remembered so that done() can go back to this week.
    m_rememberedWeek = dm.currentWeek();

    // Builds one titled group holding a grid over `source`, with its buttons moved into the box
    // beside the grid.
    auto group = [this](const char *title, DbGrid *&grid, DataSource &source, const QList<DbGrid::Column> &columns,
                        const char *gridName, const QList<QPushButton *> &buttons) {
        auto *box = new QGroupBox(S(title), this);
        grid = new DbGrid(source, columns, box);
        grid->setObjectName(S(gridName));
        for (QPushButton *b : buttons)
            b->setParent(box);
        gridWithButtons(box, grid, buttons);
        return box;
    };

    btnLeagueNew = makeButton(this, "btnLeagueNew", "&New...", "Create a league");
    btnLeagueRename = makeButton(this, "btnLeagueRename", "&Rename...", "Rename the selected league");
    btnLeagueDelete = makeButton(this, "btnLeagueDelete", "&Delete", "Delete the selected league");
    btnConferenceNew = makeButton(this, "btnConferenceNew", "N&ew...", "Create a conference in the selected league");
    btnConferenceRename = makeButton(this, "btnConferenceRename", "Rena&me...", "Rename the selected conference");
    btnConferenceDelete = makeButton(this, "btnConferenceDelete", "Dele&te", "Delete the selected conference");
    btnDivisionNew = makeButton(this, "btnDivisionNew", "Ne&w...", "Create a division in the selected conference");
    btnDivisionRename = makeButton(this, "btnDivisionRename", "Ren&ame...", "Rename the selected division");
    btnDivisionDelete = makeButton(this, "btnDivisionDelete", "Del&ete", "Delete the selected division");
    btnClose = makeButton(this, "btnClose", "C&lose", "Close current screen");

    QGroupBox *leagues = group(" Lea&gues ", grdLeagues, dm.srcScheduleType,
                               {{S("ScheduleType"), S("League"), 80, {}}, {S("Description"), S("Name"), 200, {}}},
                               "grdLeagues", {btnLeagueNew, btnLeagueRename, btnLeagueDelete});
    QGroupBox *conferences =
        group(" &Conferences ", grdConferences, dm.srcConference,
              {{S("ConferenceID"), S("ID"), 60, {}}, {S("Conference_Name"), S("Name"), 200, {}}}, "grdConferences",
              {btnConferenceNew, btnConferenceRename, btnConferenceDelete});
    QGroupBox *divisions = group(" D&ivisions ", grdDivisions, dm.srcDivision,
                                 {{S("ConferenceID"), S("Conference"), 80, {}},
                                  {S("DivisionID"), S("ID"), 60, {}},
                                  {S("Description"), S("Name"), 180, {}}},
                                 "grdDivisions", {btnDivisionNew, btnDivisionRename, btnDivisionDelete});

    auto *layout = new QVBoxLayout(this);
    // The three groups share extra height equally.
    layout->addWidget(leagues, 1);
    layout->addWidget(conferences, 1);
    layout->addWidget(divisions, 1);
    layout->addLayout(buttonRow({}, {btnClose}));
    resize(560, 620);

    // Wraps a member handler so that its exceptions are shown by runGuarded. Activating a grid row
    // runs the same handler as that grid's Rename button.
    auto guarded = [this](void (LeaguesWindow::*handler)()) {
        return [this, handler] { runGuarded(m_ctx, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(btnLeagueNew, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnLeagueNewClick));
    connect(btnLeagueRename, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnLeagueRenameClick));
    connect(grdLeagues, &DbGrid::rowActivated, this, guarded(&LeaguesWindow::btnLeagueRenameClick));
    connect(btnLeagueDelete, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnLeagueDeleteClick));
    connect(btnConferenceNew, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnConferenceNewClick));
    connect(btnConferenceRename, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnConferenceRenameClick));
    connect(grdConferences, &DbGrid::rowActivated, this, guarded(&LeaguesWindow::btnConferenceRenameClick));
    connect(btnConferenceDelete, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnConferenceDeleteClick));
    connect(btnDivisionNew, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnDivisionNewClick));
    connect(btnDivisionRename, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnDivisionRenameClick));
    connect(grdDivisions, &DbGrid::rowActivated, this, guarded(&LeaguesWindow::btnDivisionRenameClick));
    connect(btnDivisionDelete, &QPushButton::clicked, this, guarded(&LeaguesWindow::btnDivisionDeleteClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    DataSource *sources[] = {&dm.srcScheduleType, &dm.srcConference, &dm.srcDivision};
    // Any event from the three sources, such as moving to another row, updates which buttons are
    // enabled.
    for (int i = 0; i < 3; ++i)
        m_listeners[i] = Subscription(*sources[i], [this](DataEvent, const QString &) { updateButtons(); });
    // This gives the first fill of the grids and the first button states.
    reloadGrids();
}

void LeaguesWindow::updateButtons()
{
    DataModule &dm = m_ctx.dm;
    // A table with no rows disables the buttons that need a current row. For example, a league
    // without conferences keeps Conference New but loses Conference Rename, Conference Delete and
    // Division New.
    const bool league = !dm.tblScheduleType.isEmpty();
    const bool conference = league && !dm.tblConference.isEmpty();
    btnLeagueRename->setEnabled(league);
    btnLeagueDelete->setEnabled(league);
    btnConferenceNew->setEnabled(league);
    btnConferenceRename->setEnabled(conference);
    btnConferenceDelete->setEnabled(conference);
    btnDivisionNew->setEnabled(conference);
    // Division Rename and Delete depend only on divisions being shown, not on a current
    // conference.
    btnDivisionRename->setEnabled(league && !dm.tblDivision.isEmpty());
    btnDivisionDelete->setEnabled(league && !dm.tblDivision.isEmpty());
}

void LeaguesWindow::reloadGrids()
{
    // Reloads all three grids, then the button states, since rows may have been added or removed.
    for (DbGrid *grid : {grdLeagues, grdConferences, grdDivisions})
        grid->reload();
    updateButtons();
}

bool LeaguesWindow::runEntry(QDialog &entry)
{
    // The grids are reloaded whether the entry was stored or cancelled.
    const bool stored = m_ctx.runner.run(entry) == QDialog::Accepted;
    reloadGrids();
    return stored;
}

// A league, a conference or a division: where its key and name are kept.
struct LeaguesWindow::Level {
    const char *word;     // "League" ...
    const char *keyLabel; // "&League:" ...
    // The table whose column definitions give the entry boxes their lengths.
    const char *table;
    const char *keyColumn;
    const char *nameColumn;
    // The cursor whose current row is renamed, or into which a new row is inserted.
    Cursor &rows;
    bool checksName; // the name must be there and belong to one row only
};

LeaguesWindow::Level LeaguesWindow::leagues()
{
    // Only leagues have their names checked.
    return {"League", "&League:", "SchType", "ScheduleType", "Description", m_ctx.dm.tblScheduleType, true};
}

LeaguesWindow::Level LeaguesWindow::conferences()
{
    return {"Conference", "&Conference:", "Conferen", "ConferenceID", "Conference_Name", m_ctx.dm.tblConference, false};
}

LeaguesWindow::Level LeaguesWindow::divisions()
{
    return {"Division", "&Division:", "Division", "DivisionID", "Description", m_ctx.dm.tblDivision, false};
}

// The entry window for a new row of `level` (empty fields) or for a new name
// of its current row.
void LeaguesWindow::openEntry(const Level &level, const QString &caption, bool isNew, LeagueEntryWindow::Store store)
{
    Database &db = m_ctx.dm.db;
    // Box lengths come from the table definition. A new row starts with empty boxes and an
    // editable key, while a rename shows the current row's key (read-only) and name.
    LeagueEntryWindow entry({caption, S(level.keyLabel), columnSize(db, level.table, level.keyColumn),
                             isNew ? QString() : level.rows.text(S(level.keyColumn)), isNew, S("&Name:"),
                             columnSize(db, level.table, level.nameColumn),
                             isNew ? QString() : level.rows.text(S(level.nameColumn))},
                            std::move(store), this);
    runEntry(entry);
}

void LeaguesWindow::renameCurrent(const Level &level)
{
    // An empty table has nothing to rename; this also covers activating a row in an empty grid.
    if (level.rows.isEmpty())
        return;
    // The level is captured by value, and its cursor reference still names the data module's
    // table.
    openEntry(level, S("Rename ") + S(level.word), false,
              [this, level](const QString &, const QString &name) { return rename(level, name); });
}

// Stores a new name for the level's current row. A league name is checked first, then the name is
// set and posted; the result is true when the row is stored, which lets the entry window close.
bool LeaguesWindow::rename(const Level &level, const QString &name)
{
    Cursor &rows = level.rows;
    if (level.checksName) {
        rows.edit(); // the check knows the row being renamed by its edit state
        // checkLeagueName leaves the row in edit mode out of its duplicate search, so a league may
        // keep its own name.
        if (!checkLeagueName(name)) {
            // A refused name cancels the edit, so the row does not stay in edit mode while the
            // dialog remains open.
            rows.cancel();
            return false;
        }
    }
    // The `taken` text is empty because a rename never changes the key.
    return postRow(rows, m_ctx.messages, this, QString(), [&] {
        // A league row is already in edit mode from the check, while the other levels start
        // editing here.
        if (!rows.isEditing())
            rows.edit();
        rows.setField(S(level.nameColumn), name);
    });
}

// --- leagues ---

bool LeaguesWindow::storeLeague(const QString &key, const QString &name)
{
    DataModule &dm = m_ctx.dm;
    // The checks come before the insert, so a refused entry leaves no new row behind.
    if (key.isEmpty()) {
        m_ctx.messages.error(this, S("Error: League ID is required!"));
        return false;
    }
    if (!checkLeagueName(name))
        return false;
    Cursor &types = dm.tblScheduleType;
    return postRow(types, m_ctx.messages, this, S("Error: League ") + quoted(key) + S(" already exists!"), [&] {
        types.insert();
        types.setField(S("ScheduleType"), key);
        types.setField(S("Description"), name);
    });
}

// Checks a league's name: the league lists show names and find leagues by
// them, so a name must be there and belong to one league only (the league in
// edit mode, being renamed, may keep its own).
bool LeaguesWindow::checkLeagueName(const QString &name)
{
    DataModule &dm = m_ctx.dm;
    if (name.isEmpty()) {
        m_ctx.messages.error(this, S("Error: League name is required!"));
        return false;
    }
    // When renaming, the league's own key is excluded from the count.
    const QString self = dm.tblScheduleType.isEditing() ? dm.tblScheduleType.text(S("ScheduleType")) : QString();
    Statement st = dm.db.prepare(
        S("SELECT count(*) FROM \"SchType\" WHERE \"Description\" = ? AND \"ScheduleType\" <> ?"));
    st.bind(1, name);
    st.bind(2, self);
    st.step();
    // Any other league whose Description matches refuses the name.
    if (st.columnInt64(0) > 0) {
        m_ctx.messages.error(this, S("Error: A league named ") + quoted(name) + S(" already exists!"));
        return false;
    }
    return true;
}

void LeaguesWindow::btnLeagueNewClick()
{
    // Every OK press runs the callback, and the dialog stays open until one press stores the
    // league.
    openEntry(leagues(), S("New League"), true,
              [this](const QString &key, const QString &name) { return storeLeague(key, name); });
}

void LeaguesWindow::btnLeagueRenameClick()
{
    renameCurrent(leagues());
}

void LeaguesWindow::btnLeagueDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    // With no league selected there is nothing to delete.
    if (dm.tblScheduleType.isEmpty())
        return;
    const QString type = dm.tblScheduleType.text(S("ScheduleType"));
    const QStringList pools = PoolsUsingLeague(dm.db, type);
    // A league that any pool plays cannot be deleted, and the message lists those pools; two pools
    // give: the pools "A", "B" play it.
    if (!pools.isEmpty()) {
        m_ctx.messages.warning(this, S("League ") + quoted(type) + S(" cannot be deleted: ") +
                                         (pools.size() == 1 ? S("the pool ") : S("the pools ")) + quoted(pools.join(S("\", \""))) +
                                         (pools.size() == 1 ? S(" plays it.") : S(" play it.")));
        return;
    }
    const LeagueContents contents = CountLeagueContents(dm.db, type);
    // An empty league ends the warning with "!"; otherwise the warning lists what will go, for
    // example ": 2 teams and 3 weeks.".
    const QString what = contents.isEmpty() ? S("!") : S(": ") + LeagueContentsText(contents) + S(".");
    if (!m_ctx.messages.question(this, S("Warning! All data related to league ") + quoted(type) + S(" will be deleted") +
                                           what + S(" Do you want to continue?")))
        return;
    {
        // The busy feedback lasts until the end of this block, covering the delete and the
        // repositioning but not the reload.
        const auto busy = dm.feedback().busy();
        DeleteLeague(dm.db, type);
        dm.tblScheduleType.first(); // the conferences, divisions and weeks follow
    }
    reloadGrids();
}

// --- conferences ---

bool LeaguesWindow::storeConference(const QString &key, const QString &name)
{
    DataModule &dm = m_ctx.dm;
    if (key.isEmpty()) {
        m_ctx.messages.error(this, S("Error: Conference ID is required!"));
        return false;
    }
    Cursor &conferences = dm.tblConference;
    const QString league = CurrentLeague(dm);
    return postRow(conferences, m_ctx.messages, this, S("Error: Conference ") + quoted(key) + S(" already exists!"),
                   [&] {
                       conferences.insert();
                       conferences.setField(S("ScheduleType"), league);
                       conferences.setField(S("ConferenceID"), key);
                       conferences.setField(S("Conference_Name"), name);
                   });
}

void LeaguesWindow::btnConferenceNewClick()
{
    // A conference needs a current league.
    if (m_ctx.dm.tblScheduleType.isEmpty())
        return;
    openEntry(conferences(), S("New Conference"), true,
              [this](const QString &key, const QString &name) { return storeConference(key, name); });
}

void LeaguesWindow::btnConferenceRenameClick()
{
    renameCurrent(conferences());
}

void LeaguesWindow::btnConferenceDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblConference.isEmpty())
        return;
    const QString league = CurrentLeague(dm);
    const QString id = dm.tblConference.text(S("ConferenceID"));
    // Only the conference's divisions are counted and named in the warning.
    const int divisions = CountConferenceDivisions(dm.db, league, id);
    LeagueContents contents;
    contents.divisions = divisions;
    const QString what = divisions == 0 ? S("!") : S(": ") + LeagueContentsText(contents) + S(".");
    if (!m_ctx.messages.question(this, S("Warning! All data related to conference ") + quoted(id) +
                                           S(" will be deleted") + what + S(" Do you want to continue?")))
        return;
    {
        const auto busy = dm.feedback().busy();
        DeleteConference(dm.db, league, id);
        // The links put the conferences and divisions of the league back in view.
        dm.srcScheduleType.setEnabled(false);
        dm.srcScheduleType.setEnabled(true);
    }
    reloadGrids();
}

// --- divisions ---

bool LeaguesWindow::storeDivision(const QString &key, const QString &name)
{
    DataModule &dm = m_ctx.dm;
    if (key.isEmpty()) {
        m_ctx.messages.error(this, S("Error: Division ID is required!"));
        return false;
    }
    Cursor &divisions = dm.tblDivision;
    const QString league = CurrentLeague(dm);
    // A new division belongs to the current conference and to that conference's league.
    const QString conference = dm.tblConference.text(S("ConferenceID"));
    return postRow(divisions, m_ctx.messages, this, S("Error: Division ") + quoted(key) + S(" already exists!"), [&] {
        divisions.insert();
        divisions.setField(S("ScheduleType"), league);
        divisions.setField(S("ConferenceID"), conference);
        divisions.setField(S("DivisionID"), key);
        divisions.setField(S("Description"), name);
    });
}

void LeaguesWindow::btnDivisionNewClick()
{
    // A division needs a current conference.
    if (m_ctx.dm.tblConference.isEmpty())
        return;
    // The caption names the conference; for example, conference EAST gives "New Division of EAST".
    openEntry(divisions(), S("New Division of ") + m_ctx.dm.tblConference.text(S("ConferenceID")), true,
              [this](const QString &key, const QString &name) { return storeDivision(key, name); });
}

void LeaguesWindow::btnDivisionRenameClick()
{
    renameCurrent(divisions());
}

void LeaguesWindow::btnDivisionDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblDivision.isEmpty())
        return;
    // Only the current division row is removed, through the cursor rather than through
    // league_store.
    if (!m_ctx.messages.question(this, S("Warning! All data related to division ") +
                                           quoted(dm.tblDivision.text(S("DivisionID"))) +
                                           S(" will be deleted! Do you want to continue?")))
        return;
    {
        const auto busy = dm.feedback().busy();
        dm.tblDivision.remove();
    }
    reloadGrids();
}

void LeaguesWindow::done(int result)
{
    // The flag makes the restore run at most once, however often done() is called.
    if (!m_closed) {
        m_closed = true;
        runGuarded(m_ctx, this, [this] {
            DataModule &dm = m_ctx.dm;
            // Back to the pool's schedule type (its weeks come back in range),
            // then to the week that was current when the window opened.
            dm.srcPoolDataChange();
            // Looks the week up by the current schedule type and the week remembered at opening.
            // An error from either step is shown, and the window still closes.
            dm.tblWeeks.findKey({dm.currentScheduleType(), m_rememberedWeek});
        });
    }
    QDialog::done(result);
}

} // namespace gv
