/*
 * Builds the pool listing report and provides the fee text that the pool list grid shares. The
 * constructor lays out a title band, a column header and a detail band with one named text item
 * per kColumns entry. Before each generation it reads every pool row into m_rows and calls
 * placeColumns, which sizes and places those items from the actual texts. The detail band is then
 * filled row by row through lineTexts, so kColumns, lineTexts and the band items must list the
 * same six columns in the same order.
 */
#include "admin/pool_report.h"

#include "data/data_module.h"
#include "reports/report_columns.h"
#include "scoring/shown_numbers.h"
#include "ui/db_controls.h"
#include "ui/messages.h"

#include <algorithm>
#include <iterator>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A null fee gives an empty text; any other value is converted to currency units and then
// formatted.
QString poolFeeText(const Record &pool)
{
    const QVariant fee = pool.value(S("PoolFee"));
    return fee.isNull() ? QString() : currencyText(currencyUnits(fee.toDouble()));
}

namespace {

// The detail item is named `name`, and its heading item is named `name` + "Heading".
struct PoolColumn {
    const char *name;
    const char *heading;
    Qt::Alignment alignment;
};

// Name, fee, schedule type, the two rules and the time zone, left to right.
const PoolColumn kColumns[] = {
    {"lblName", "Name", Qt::AlignLeft},
    {"lblFee", "Fee", Qt::AlignRight},
    {"lblScheduleType", "Schedule Type", Qt::AlignLeft},
    {"lblUseSpreads", "Use Point Spreads?", Qt::AlignHCenter},
    {"lblUseTieBreaker", "Use Tie Breaker?", Qt::AlignHCenter},
    {"lblTimeZone", "Time Zone", Qt::AlignLeft},
};

// placeColumns measures headings and entries with these fonts, so they must match the fonts the
// bands print with.
const ReportFont kHeadingFont = ReportFont::sans(9).withBold().withUnderline();
const ReportFont kLineFont = ReportFont::sans(9);
// Between two columns.
constexpr double kGap = 6;

// The texts of one pool's line, column by column.
QStringList lineTexts(const Record &r)
{
    // The booleans print as the words "True" and "False".
    return {r.text(S("PoolTitle")),
            poolFeeText(r),
            r.text(S("ScheduleType")),
            r.boolean(S("UseSpreads")) ? S("True") : S("False"),
            r.boolean(S("UseTieBreaker")) ? S("True") : S("False"),
            r.text(S("TimeZoneDescription"))};
}

} // namespace

PoolReport::PoolReport(DataModule &dm)
    : Report(applicationTitle() + S(" - Pool Listing")), m_dm(dm)
{
    const double width = contentWidth();
    titleBand(30).addText(S("lblTitle"), QRectF(0, 0, width, 22), title(), ReportFont::sans(14).withBold(),
                          Qt::AlignHCenter | Qt::AlignVCenter);

    ReportBand &header = columnHeader(18);
    ReportBand &line = detail(15);
    // Placed across the page once the rows are read (placeColumns).
    QList<TableColumn> table;
    // Each column starts without a position; placeColumns gives it a rect once the texts are
    // known.
    for (const PoolColumn &c : kColumns)
        table.append({S(c.name) + S("Heading"), S(c.heading), S(c.name), 0, 1, c.alignment});
    addTableColumns(header, line, table, kLineFont, 14, 14);

    // Runs before every generation, so a second preview reads the pools afresh.
    beforeGenerate = [this](Report &) {
        m_rows.clear();
        Cursor &pools = m_dm.tblPool;
        if (pools.isOpen())
            pools.scan([&](const Record &r, qint64) {
                m_rows.append(r);
                return true;
            });
        placeColumns();
    };
    // lineTexts returns six texts, one for each kColumns entry, so the same index picks both the
    // text and the item name.
    feedRows([this] { return int(m_rows.size()); }, [this](ReportBand &b, int r, bool &) {
        const QStringList texts = lineTexts(m_rows[r]);
        for (qsizetype i = 0; i < texts.size(); ++i)
            b.setText(S(kColumns[i].name), texts[i]);
    });
    addStandardFooter();
}

void PoolReport::placeColumns()
{
    // Each column as wide as its heading or its widest entry, so that no
    // heading runs into the next one.
    QList<QStringList> columns(std::size(kColumns));
    // columns[i] gathers every row's text for column i, for measuring.
    for (const Record &r : m_rows) {
        const QStringList texts = lineTexts(r);
        for (qsizetype i = 0; i < texts.size(); ++i)
            columns[i] << texts[i];
    }
    QList<double> wanted;
    // A column is as wide as whichever is wider, its bold underlined heading or its widest entry.
    for (qsizetype i = 0; i < columns.size(); ++i)
        wanted << std::max(widestText(kHeadingFont, {S(kColumns[i].heading)}), widestText(kLineFont, columns[i]));
    // Six columns leave five gaps: 5 × 6 = 30 points taken from the content width.
    const double gaps = kGap * double(wanted.size() - 1);
    const QList<double> widths = fitColumns(wanted, contentWidth() - gaps);
    double x = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // Heading and detail item share one rect, so each heading sits above its column; with
        // widths 100 and 40, the second column starts at 106 and the third at 152.
        const QRectF rect(x, 0, widths[i], 14);
        columnHeader().text(S(kColumns[i].name) + S("Heading")).rect = rect;
        detail().text(S(kColumns[i].name)).rect = rect;
        x += widths[i] + kGap;
    }
}

} // namespace gv
