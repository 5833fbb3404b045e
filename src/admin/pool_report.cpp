#include "admin/pool_report.h"

#include "data/data_module.h"
#include "scoring/shown_numbers.h"
#include "ui/db_controls.h"
#include "ui/messages.h"

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QString poolFeeText(const Record &pool)
{
    const QVariant fee = pool.value(S("PoolFee"));
    return fee.isNull() ? QString() : currencyText(currencyUnits(fee.toDouble()));
}

namespace {

struct PoolColumn {
    const char *name;
    const char *heading;
    double width;
    Qt::Alignment alignment;
};

// Name, fee, schedule type, the two rules and the time zone, left to right.
const PoolColumn kColumns[] = {
    {"lblName", "Name", 170, Qt::AlignLeft},
    {"lblFee", "Fee", 60, Qt::AlignRight},
    {"lblScheduleType", "Schedule Type", 80, Qt::AlignLeft},
    {"lblUseSpreads", "Use Point Spreads?", 85, Qt::AlignHCenter},
    {"lblUseTieBreaker", "Use Tie Breaker?", 80, Qt::AlignHCenter},
    {"lblTimeZone", "Time Zone", 65, Qt::AlignLeft},
};

} // namespace

RprtPoolReport::RprtPoolReport(DataModule &dm)
    : Report(applicationTitle() + S(" - Pool Listing")), m_dm(dm)
{
    const double width = contentWidth();
    titleBand(30).addText(S("lblTitle"), QRectF(0, 0, width, 22), title(), ReportFont::sans(14).withBold(),
                          Qt::AlignHCenter | Qt::AlignVCenter);

    ReportBand &header = columnHeader(18);
    ReportBand &line = detail(15);
    const ReportFont headingFont = ReportFont::sans(9).withBold().withUnderline();
    double x = 0;
    for (const PoolColumn &c : kColumns) {
        // A little room between the columns.
        const QRectF rect(x, 0, c.width - 4, 14);
        header.addText(S(c.name) + S("Heading"), rect, S(c.heading), headingFont, c.alignment | Qt::AlignVCenter);
        line.addText(S(c.name), rect, QString(), ReportFont::sans(9), c.alignment | Qt::AlignVCenter);
        x += c.width;
    }

    beforeGenerate = [this](Report &) {
        m_rows.clear();
        m_next = 0;
        Cursor &pools = m_dm.tblPool;
        if (pools.isOpen())
            pools.scan([&](const Record &r, qint64) {
                m_rows.append(r);
                return true;
            });
    };
    needData = [this] {
        if (m_next >= m_rows.size())
            return false;
        ++m_next; // the detail band shows row m_next - 1
        return true;
    };
    line.beforePrint = [this](ReportBand &b, bool &) {
        const Record &r = m_rows[m_next - 1];
        b.setText(S("lblName"), r.text(S("PoolTitle")));
        b.setText(S("lblFee"), poolFeeText(r));
        b.setText(S("lblScheduleType"), r.text(S("ScheduleType")));
        b.setText(S("lblUseSpreads"), r.boolean(S("UseSpreads")) ? S("True") : S("False"));
        b.setText(S("lblUseTieBreaker"), r.boolean(S("UseTieBreaker")) ? S("True") : S("False"));
        b.setText(S("lblTimeZone"), r.text(S("TimeZoneDescription")));
    };
    addStandardFooter();
}

} // namespace gv
