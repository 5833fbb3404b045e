/*
 * Builds a landscape player listing report with a title, a column header and a detail line laid
 * out from kColumns, plus a summary total. Data is loaded in beforeGenerate into m_rows, the title
 * and total are set, and feedRows then prints one detail line per row. Each row pairs the player
 * record with its season record, read under one scoring snapshot.
 */
#include "admin/player_report.h"

#include "data/data_module.h"
#include "reports/report_columns.h"
#include "scoring/snapshot_reader.h"
#include "scoring/season_record.h"
#include "ui/messages.h"

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

namespace {

struct PlayerColumn {
    const char *name;
    const char *heading;
    double width;
    Qt::Alignment alignment;
};

// Widths are in report units and each column starts at the sum of the earlier widths. Its text is
// 4 narrower to leave a gap: Alias x=0 w=86, First Name x=90 w=81, Last Name x=175 w=91.
const PlayerColumn kColumns[] = {
    {"lblAlias", "Alias", 90, Qt::AlignLeft},
    {"lblFirstName", "First Name", 85, Qt::AlignLeft},
    {"lblLastName", "Last Name", 95, Qt::AlignLeft},
    {"lblPhone", "Phone #", 85, Qt::AlignLeft},
    {"lblFax", "Fax #", 85, Qt::AlignLeft},
    {"lblEmail", "E-mail", 150, Qt::AlignLeft},
    {"lblInactive", "Inactive?", 55, Qt::AlignHCenter},
    {"lblRecord", "Record", 75, Qt::AlignLeft},
};

} // namespace

PlayerReport::PlayerReport(DataModule &dm, ProgramState &globals, int chosenPoolId)
    : Report(applicationTitle() + S(" - Player Listing")), m_dm(dm), m_globals(globals), m_poolId(chosenPoolId)
{
    setLandscape();
    const double width = contentWidth();
    ReportBand &top = titleBand(44);
    top.addText(S("lblTitle1"), QRectF(0, 0, width, 22), QString(), ReportFont::sans(14).withBold(),
                Qt::AlignHCenter | Qt::AlignVCenter);
    top.addText(S("lblTitle2"), QRectF(0, 22, width, 18), S("Player Listing"), ReportFont::sans(12).withBold(),
                Qt::AlignHCenter | Qt::AlignVCenter);

    ReportBand &header = columnHeader(18);
    ReportBand &line = detail(15);
    QList<TableColumn> table;
    double x = 0;
    for (const PlayerColumn &c : kColumns) {
        // A heading label gets the name plus "Heading", e.g. "lblAliasHeading", while the detail
        // label keeps "lblAlias", which the row feeder fills.
        table.append({S(c.name) + S("Heading"), S(c.heading), S(c.name), x, c.width - 4, c.alignment});
        x += c.width;
    }
    addTableColumns(header, line, table, ReportFont::sans(9), 14, 14);
    summary(24).addText(S("lblTotal"), QRectF(0, 8, width, 14), QString(), ReportFont::sans(9).withBold());

    // load runs on every generation, so a preview reflects the tables as they are then. The title
    // and total are set only after it.
    beforeGenerate = [this](Report &) {
        load();
        band(BandKind::Title)->setText(S("lblTitle1"), m_titleLine);
        band(BandKind::Summary)->setText(S("lblTotal"), S("Total Number of Players: ") + QString::number(m_total));
    };
    feedRows([this] { return int(m_rows.size()); }, [this](ReportBand &b, int r, bool &) {
        const Row &row = m_rows[r];
        const Record &p = row.player;
        b.setText(S("lblAlias"), p.text(S("Alias")));
        b.setText(S("lblFirstName"), p.text(S("FirstName")));
        b.setText(S("lblLastName"), p.text(S("LastName")));
        b.setText(S("lblPhone"), p.text(S("Phone")));
        b.setText(S("lblFax"), p.text(S("Fax")));
        b.setText(S("lblEmail"), p.text(S("Email")));
        b.setText(S("lblInactive"), p.boolean(S("Inactive")) ? S("True") : S("False"));
        b.setText(S("lblRecord"), row.record);
    });
    addStandardFooter();
}

void PlayerReport::load()
{
    m_rows.clear();
    m_total = 0;
    m_titleLine = applicationTitle();
    // With tblPlayers closed, the report is empty: no rows, a total of 0 and the bare application
    // title.
    if (!m_dm.tblPlayers.isOpen())
        return;

    if (m_poolId != 0) {
        // The scan stops at the matching pool by returning false. If none matches, the title stays
        // the application title.
        m_dm.tblPool.scan([&](const Record &pool, qint64) {
            if (pool.integer(S("Pool_ID")) != m_poolId)
                return true;
            m_titleLine = pool.text(S("PoolTitle")) + S(" (") + pool.text(S("ScheduleType")) + S(")");
            return false;
        });
    }

    // Every record is decided under the current pool's rules, read once.
    const ScoringSnapshot snapshot = ReadScoringSnapshot(m_dm);
    m_dm.tblPlayers.scan([&](const Record &player, qint64) {
        QString record = PlayerSeasonRecord(snapshot, m_globals, player.integer(S("Player_ID")), false);
        // A player with no season record is printed as "(0-0-0)".
        if (record.isEmpty())
            record = S("(0-0-0)");
        m_rows.append(Row{player, record});
        return true;
    });

    // The rows are whatever tblPlayers currently shows. For a pool, the total is counted from that
    // pool's memberships, not from m_rows.
    if (m_poolId == 0) {
        m_total = int(m_rows.size());
        return;
    }
    Cursor &members = m_dm.tblPoolPlayersLookup;
    members.setRange({m_poolId}, {m_poolId});
    m_total = members.recordCount();
    // The range is cancelled so the lookup cursor is left unranged for other users.
    members.cancelRange();
}

} // namespace gv
