// The season ranking (/p/<admin>/<pool>/standings) and the weekly recap
// (/p/<admin>/<pool>/recap/<n>), computed by the desktop's scoring code from
// the published games and the pool's rules. Another player's pick, and how
// many picked each side, stay hidden until the game kicks off.

#include "data/program_state.h"
#include "scoring/player_statistics.h"
#include "scoring/statistics_sheet.h"
#include "service/web/player_web.h"
#include "service/web/pool_scoring.h"

#include <httplib.h>

#include <QSet>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace gv::service {

namespace {

PageList cellsOf(const QStringList &cells, int count, const QSet<int> &hidden = {})
{
    PageList out;
    for (int c = 0; c < count; ++c) {
        PageData cell;
        if (hidden.contains(c)) {
            cell.set("hidden", pageFlag(true));
        } else {
            cell.set("text", cells.value(c).trimmed().toStdString());
        }
        out.push_back(cell);
    }
    return out;
}

// One row of the standings table, the viewer's own marked.
std::string standingsRow(const QStringList &cells, int columns, bool mine)
{
    PageData row;
    row.set("cells", cellsOf(cells, columns));
    row.set("me", pageFlag(mine));
    return renderFragment("standings_row.mustache", row);
}

// The key of a pool's computed page. The data version is a sum over the
// account and the schedule type, so it only grows for one pair of them: the
// schedule type is part of the key.
QString cacheKey(const PoolRecord &pool, int week)
{
    return QStringLiteral("%1|%2|%3|%4").arg(pool.adminId, pool.scheduleType).arg(pool.poolId).arg(week);
}

// The standings page with the table's rows written into its empty table
// body, the viewer's own rows marked: the rows, kept whole, are copied once
// into the page instead of going through the template's values.
std::string withRows(std::string html, const StandingsTable &table, const QString &alias)
{
    static const std::string body = "<tbody>\n</tbody>";
    const size_t at = html.find(body);
    if (at == std::string::npos)
        throw std::runtime_error("the standings template has no table body");
    const size_t split = at + body.size() - std::strlen("</tbody>");
    std::string out;
    out.reserve(html.size() + table.rows.size() + 256);
    out.append(html, 0, split);
    size_t copied = 0; // of table.rows
    // A row is marked in its opening tag alone: the kept row goes in with
    // the marked tag in place of its own.
    static const std::string plainTag = "<tr>", markedTag = "<tr class=\"notice\">";
    for (size_t r = 0; r + 1 < table.rowStarts.size(); ++r) {
        const QStringList &cells = table.cells[qsizetype(r)];
        if (cells.value(0) != alias)
            continue;
        const size_t start = table.rowStarts[r];
        if (table.rows.compare(start, plainTag.size(), plainTag) != 0)
            throw std::runtime_error("a kept standings row has no opening tag");
        out.append(table.rows, copied, start - copied);
        out += markedTag;
        copied = start + plainTag.size();
    }
    out.append(table.rows, copied, std::string::npos);
    out.append(html, split, std::string::npos);
    return out;
}

void standingsPage(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    const std::optional<PoolAccess> access = requirePool(web, req, res);
    if (!access)
        return;
    const PoolRecord &pool = access->pool;
    PageData d = poolPageData(*access);
    std::shared_ptr<const StandingsTable> kept;
    try {
        // Read before the data it versions: a change after it only makes the
        // result newer than its key says.
        const qint64 version = web.reader.dataVersion(pool.adminId, pool.scheduleType);
        const std::shared_ptr<const StandingsTable> computed =
            web.standings.get(cacheKey(pool, 0), version, [&] {
                const League league = web.published.league(pool.scheduleType);
                const QList<MemberRecord> members = web.reader.members(pool.adminId, pool.poolId);
                const ScoringSnapshot snapshot(poolScoringData(pool, league, web.reader, members));
                ProgramState globals;
                StatisticsRequest request;
                request.view = StatisticsView::Overall;
                const RankingRules rules = poolRankingRules(pool);
                PlayerRanking ranking = StatisticsFromSnapshot(snapshot, scoringMembers(members), globals, request);
                if (!ranking.entries.empty())
                    RankPlayers(ranking.entries, rules);
                const StatisticsGrid grid = BuildStatisticsGrid(ranking, rules);
                StandingsTable table;
                table.headings = grid.rows.value(0);
                table.columns = grid.columnCount();
                PageData head;
                head.set("headings", cellsOf(table.headings, table.columns));
                table.headingCells = renderFragment("standings_head.mustache", head);
                for (qsizetype r = 1; r < grid.rows.size(); ++r) {
                    table.cells << grid.rows[r];
                    table.rowStarts.push_back(table.rows.size());
                    table.rows += standingsRow(grid.rows[r], table.columns, false);
                }
                table.rowStarts.push_back(table.rows.size());
                return table;
            });
        kept = computed;
        pageText(d, "headingCells", kept->headingCells);
    } catch (const std::exception &e) {
        res.status = 500;
        d.set("error", std::string("The standings cannot be worked out: ") + e.what());
    }
    std::string html = renderPage("standings.mustache", d, ("Standings - " + pool.title).toStdString());
    if (kept && !kept->rows.empty())
        html = withRows(std::move(html), *kept, access->me.alias);
    sendPage(res, std::move(html));
}

// Whether the picks of a game may be shown to everyone.
bool revealed(const League::Game &g, const QDateTime &now)
{
    return kickedOff(g, now) || g.scoreHome != 0 || g.scoreAway != 0;
}

void recapPage(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    const std::optional<PoolAccess> access = requirePool(web, req, res);
    if (!access)
        return;
    const PoolRecord &pool = access->pool;
    const League league = web.published.league(pool.scheduleType);
    const int week = QString::fromStdString(req.matches[3]).toInt();
    const WeekView view = weekOf(league, week);
    if (!view.week)
        return sendNotFound(res);
    const QDateTime now = web.clock.now();
    PageData d = poolPageData(*access);
    d.set("week", std::to_string(week));
    d.set("weekName",
          (view.week->name.trimmed().isEmpty() ? QStringLiteral("Week %1").arg(week) : view.week->name).toStdString());
    try {
        // The sheet is the same for every viewer; what a viewer may see of it
        // (by the clock and by who asks) is applied to a copy.
        const qint64 version = web.reader.dataVersion(pool.adminId, pool.scheduleType);
        const std::shared_ptr<const RecapSheet> computed =
            web.recaps.get(cacheKey(pool, week), version, [&] {
                const League current = web.published.league(pool.scheduleType);
                const QList<MemberRecord> members = web.reader.members(pool.adminId, pool.poolId);
                WeekPickCounts counts;
                const ScoringSnapshot snapshot(poolScoringData(pool, current, web.reader, members, &counts, week));
                ProgramState globals;
                RecapOptions options;
                options.week = week;
                return RecapFromSnapshot(snapshot, scoringMembers(members), counts, poolRankingRules(pool), globals,
                                         options);
            });
        RecapSheet sheet = *computed;
        // Columns whose picks are not everyone's yet.
        QSet<int> hidden;
        bool allRevealed = true;
        for (int k = 0; k < int(sheet.columns.size()); ++k) {
            const int number = sheet.columns[size_t(k)].game;
            for (const League::Game *g : view.games)
                if (g->game == number && !revealed(*g, now)) {
                    hidden.insert(7 + k);
                    allRevealed = false;
                }
        }
        bool tbRevealed = allRevealed;
        for (const League::Game *g : view.games)
            if (view.week->tieBreaker > 0 && g->game == view.week->tieBreaker)
                tbRevealed = revealed(*g, now);
        if (!tbRevealed)
            hidden.insert(sheet.pointsColumn());
        // The shares of a hidden game: its team and marks only.
        for (int column : hidden)
            for (int r = 0; r < 2 && column < sheet.pointsColumn(); ++r) {
                QString &cell = sheet.rows[size_t(r)][column];
                const qsizetype blank = cell.trimmed().lastIndexOf(QLatin1Char(' '));
                if (cell.trimmed().endsWith(QLatin1Char('%')) && blank > 0)
                    cell = cell.trimmed().left(blank);
            }
        const int columns = sheet.shownColumnCount();
        PageList head;
        for (int r = 0; r < RecapSheet::kFirstPlayerRow; ++r) {
            PageData row;
            row.set("cells", cellsOf(sheet.rows[size_t(r)], columns));
            head.push_back(row);
        }
        PageList rows;
        for (size_t r = RecapSheet::kFirstPlayerRow; r < sheet.rows.size(); ++r) {
            const bool mine = sheet.rows[r].value(0) == access->me.alias;
            PageData row;
            row.set("cells", cellsOf(sheet.rows[r], columns, mine ? QSet<int>() : hidden));
            row.set("me", pageFlag(mine));
            rows.push_back(row);
        }
        d.set("headRows", head);
        d.set("rows", rows);
        d.set("someHidden", pageFlag(!hidden.isEmpty()));
    } catch (const std::exception &e) {
        res.status = 500;
        d.set("error", std::string("The recap cannot be worked out: ") + e.what());
    }
    sendPage(res, renderPage("recap.mustache", d, ("Recap - " + pool.title).toStdString()));
}

} // namespace

void addStandingsRoutes(httplib::Server &s, PlayerWeb &web)
{
    s.Get(R"(/p/([^/]+)/(\d+)/standings)",
          [&web](const httplib::Request &req, httplib::Response &res) { standingsPage(web, req, res); });
    s.Get(R"(/p/([^/]+)/(\d+)/recap/(\d+))",
          [&web](const httplib::Request &req, httplib::Response &res) { recapPage(web, req, res); });
}

} // namespace gv::service
