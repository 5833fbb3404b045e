#include "schedule/schedule_replace.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/data_source.h"
#include "schedule/schedule_download.h"
#include "ui/messages.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Inserts and posts every row, one progress step each.
void insertRows(Cursor &cursor, const TableRows &rows, ProgressSink &progress)
{
    progress.setMaximum(std::max<int>(0, int(rows.rows.size()) - 1));
    progress.setPosition(1);
    for (const QVariantList &row : rows.rows) {
        cursor.insert();
        for (int i = 0; i < rows.fields.size(); ++i)
            cursor.setField(rows.fields[i], row.value(i));
        cursor.post();
        progress.step();
    }
}

// Deletes the rows of the leagues being replaced and opens the cursor that
// refills the table. Rows of other leagues stay.
void deleteLeagues(Cursor &cursor, const QStringList &scheduleTypes)
{
    Database &db = cursor.database();
    for (const QString &type : scheduleTypes)
        db.exec(S("DELETE FROM \"") + cursor.tableName() + S("\" WHERE \"ScheduleType\" = ?"), {type});
    db.touch(cursor.tableName());
    cursor.open();
    cursor.cancelRange();
}

} // namespace

QStringList SentScheduleTypes(const ScheduleDownload &download)
{
    QStringList types;
    const int column = int(download.scheduleTypes.fields.indexOf(S("ScheduleType")));
    for (const QVariantList &row : download.scheduleTypes.rows)
        types << row.value(column).toString().trimmed();
    return types;
}

QStringList LocalLeaguesReplaced(Database &db, const ScheduleDownload &download)
{
    QStringList local;
    for (const QString &type : SentScheduleTypes(download)) {
        Statement st = db.prepare(S("SELECT 1 FROM \"SchType\" WHERE \"ScheduleType\" = ?"));
        st.bind(1, type);
        if (st.step() && !local.contains(type))
            local << type;
    }
    return local;
}

void ReplaceSchedules(DataModule &dm, const ScheduleDownload &download, ProgressSink &progress)
{
    const QString title = applicationTitle();
    // Tables open in start-up order (the schedule type last, so its links find
    // the others open).
    Cursor *const tables[] = {&dm.tblTeams, &dm.tblSchedule, &dm.tblWeeks, &dm.tblScheduleType};
    auto closeAll = [&] {
        for (Cursor *c : tables)
            c->close();
    };
    auto reopenAll = [&] {
        closeAll();
        for (Cursor *c : tables)
            c->open();
    };

    // Nobody follows the rows while they are written; enabled again at the
    // end, the links and the week range follow the new schedule type once.
    DisabledSource quietTypes(dm.srcScheduleType);
    DisabledSource quietWeeks(dm.srcWeeks);
    DisabledSource quietTeams(dm.srcTeams);
    DisabledSource quietGames(dm.srcSchedule);

    closeAll(); // a pending edit is posted first
    const QStringList sent = SentScheduleTypes(download);
    try {
        Transaction tx(dm.db);
        deleteLeagues(dm.tblScheduleType, sent);
        progress.setCaption(title + S(" - Updating Schedule Types"));
        insertRows(dm.tblScheduleType, download.scheduleTypes, progress);

        progress.setCaption(title + S(" - Deleting Current Weeks"));
        deleteLeagues(dm.tblWeeks, sent);
        progress.setCaption(title + S(" - Deleting Current Teams"));
        deleteLeagues(dm.tblTeams, sent);
        progress.setCaption(title + S(" - Deleting Current Schedule"));
        deleteLeagues(dm.tblSchedule, sent);

        for (const ScheduleDownload::League &league : download.leagues) {
            progress.setCaption(title + S(" - Updating Teams"));
            insertRows(dm.tblTeams, league.teams, progress);
            progress.setCaption(title + S(" - Updating Weeks ") + league.scheduleType);
            insertRows(dm.tblWeeks, league.weeks, progress);
        }
        for (const ScheduleDownload::League &league : download.leagues) {
            progress.setCaption(title + S(" - Updating Schedule ") + league.scheduleType);
            insertRows(dm.tblSchedule, league.games, progress);
        }
        closeAll();
        tx.commit();
    } catch (...) {
        // The transaction is rolled back by now: the tables hold what they held.
        // A row left half-filled is dropped, never posted by the close.
        try {
            for (Cursor *c : tables)
                if (c->isOpen() && c->isEditing())
                    c->cancel();
            reopenAll();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    reopenAll();
}

} // namespace gv
