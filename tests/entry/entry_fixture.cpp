/*
 * Builds the shared league for the entry-window tests and gives them helpers. The helpers read
 * picks and games straight from the database, drive edit boxes, capture preview pages and read
 * exported files. SetUp fills the league through the builder before any test calls open() to point
 * the tables at a pool and week. The readers use their own statements or cursor, so the windows'
 * own cursors are left where they are.
 */
#include "entry_fixture.h"

#include "engine/cursor.h"
#include "engine/database.h"
#include "entry/entry_common.h"
#include "support/loopback_service.h"
#include "reports/print_preview_form.h"
#include "ui/player_marks.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace gv::test {

void EntryTest::SetUp()
{
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro Football"));
    for (int n = 1; n <= 36; ++n)
        b.team(S("NFL"), team(n), QStringLiteral("Town%1").arg(n, 2, 10, QLatin1Char('0')),
               QStringLiteral("Team%1").arg(n, 2, 10, QLatin1Char('0')));
    b.week(S("NFL"), 1, S("Week 1"), false, 14);
    b.week(S("NFL"), 2, S("Week 2"), false, 16);
    b.week(S("NFL"), 3, S("Week 3"), false, 2, true);
    const QDateTime sunday(QDate(2024, 9, 8), QTime(13, 0), Qt::UTC);
    for (int g = 1; g <= 14; ++g) {
        int away = 0, home = 0;
        QString favored;
        double spread = 0;
        if (g == 1) {
            away = 24, home = 17, favored = team(2), spread = 3.5;
        } else if (g == 2) {
            away = 17, home = 10, favored = team(3), spread = 7;
        } else if (g == 4) {
            away = 3, home = 20;
        }
        // Kick-offs step by 600 seconds per game number after the 1:00 PM base, so game 1 shows
        // 1:10 PM and game 14 shows 3:20 PM.
        b.game(S("NFL"), 1, g, team(2 * g - 1), team(2 * g), sunday.addSecs(600 * g), away, home, favored, spread);
    }
    // In week 2 odd-numbered games have the home team favoured by 2.5, and even-numbered ones have
    // no favourite.
    for (int g = 1; g <= 17; ++g)
        b.game(S("NFL"), 2, g, team(2 * g - 1), team(2 * g), sunday.addDays(7).addSecs(600 * g), 0, 0,
               g % 2 ? team(2 * g) : QString(), g % 2 ? 2.5 : 0);
    b.game(S("NFL"), 3, 1, team(1), team(2), sunday.addDays(14));
    b.game(S("NFL"), 3, 2, team(3), team(4), sunday.addDays(14));
    pool = b.pool(S("Friday Picks"), S("NFL"), {{S("PoolFee"), 10}});
    ace = b.player(S("Ace"), S("Archer"), S("Alice"));
    blitz = b.player(S("Blitz"), S("Blake"), S("Bob"));
    coach = b.player(S("Coach"), S("Cole"), S("Cara"));
    b.member(pool, ace).member(pool, blitz).member(pool, coach);
    loadPlayerMarks(env.globals);
}

void EntryTest::open(int week)
{
    env.openTables(pool, week);
}

QString EntryTest::pickTeam(int player, int week, int game)
{
    Statement st = env.dm.db.prepare(
        S("SELECT \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = 'NFL' AND \"Player_ID\" = ? AND \"Week\" = ? "
          "AND \"Game\" = ?"));
    st.bind(1, player);
    st.bind(2, week);
    st.bind(3, game);
    return st.step() ? st.column(0).toString() : QString();
}

int EntryTest::pickCount(int player, int week)
{
    Statement st = env.dm.db.prepare(S(
        "SELECT COUNT(*) FROM \"Picks\" WHERE \"ScheduleType\" = 'NFL' AND \"Player_ID\" = ? AND \"Week\" = ?"));
    st.bind(1, player);
    st.bind(2, week);
    // COUNT(*) always yields one row, so the step result needs no check.
    st.step();
    return int(st.columnInt64(0));
}

QVariant EntryTest::gameField(int week, int game, const char *field)
{
    // A cursor of the test's own, so the window's cursors stay where they are.
    Cursor games(env.dm.db, S("Schedule"));
    games.setOrder(S("ScheduleType;Week;Game"));
    games.open();
    // findKey matches the ScheduleType;Week;Game order set above; a game that is not there gives a
    // null QVariant.
    return games.findKey({S("NFL"), week, game}) ? games.value(QString::fromLatin1(field)) : QVariant();
}

void EntryTest::serve(LoopbackService &service, const DownloadCase &download)
{
    env.ctx.serviceEndpoint = service.endpoint();
    download.answer(service);
    // Earlier boxes are cleared first, so only boxes raised after this point are matched against
    // the expectation.
    env.messages.clear();
    if (download.message)
        env.messages.expect(BoxKind::Information, kDownloadFailed);
}

QVariantList getScoresRow(const QVariant &game, const QString &away, const QString &home, int scoreHome,
                          int scoreAway, const QString &favored, const QVariant &spread)
{
    // The leading values place the row in week 1 at a fixed kick-off text, and the home score
    // comes before the away score, as in the service's columns.
    return {QStringLiteral("NFL"), 1, game, QStringLiteral("9/8/2024 1:00:00 PM"), away, home, scoreHome, scoreAway,
            favored, spread};
}

void typeInto(EntryEdit *box, const QString &text)
{
    // Selecting all and pressing Backspace empties the box, so the typed text replaces the old
    // value instead of joining it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &leave);
}

ReportPages previewPages(QDialog &preview)
{
    auto *form = qobject_cast<PrintPreviewWindow *>(&preview);
    EXPECT_NE(form, nullptr) << "not the preview window: " << preview.objectName().toStdString();
    if (!form)
        return {};
    // The loop pumps events at most 50 times while waiting for isGenerated, so a stalled preview
    // fails the check below instead of hanging.
    for (int i = 0; i < 50 && !form->isGenerated(); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(form->isGenerated());
    return form->pages();
}

QString dotSide(const ReportPages &pages, int page, const QString &rowText)
{
    const auto &commands = pages.pages.at(size_t(page)).commands;
    for (const DrawCommand &text : commands) {
        if (text.type != DrawCommand::Type::Text || text.text != rowText)
            continue;
        for (const DrawCommand &dot : commands) {
            // Only the first text command equal to rowText is examined. A dot whose centre lies
            // within 1 unit vertically is on that line, and a centre x under 300 means the away
            // column.
            if (dot.type == DrawCommand::Type::Dot && qAbs(dot.rect.center().y() - text.rect.center().y()) < 1)
                return dot.rect.center().x() < 300 ? QStringLiteral("away") : QStringLiteral("home");
        }
        return QString();
    }
    ADD_FAILURE() << "no line " << rowText.toStdString();
    return QString();
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Splitting "a\r\nb\r\n" gives a, b and an empty piece; the empty piece after the final line
    // ending is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace gv::test
