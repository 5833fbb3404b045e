#include "scoring/recap_text.h"

#include "scoring/shown_numbers.h"

namespace gv {

QString RecapTotalPlayersLine(const RecapHeading &heading)
{
    const qint64 count = cellInteger(heading.playerCountText);
    return QStringLiteral("Total Players: ") + heading.playerCountText.rightJustified(3, QLatin1Char(' ')) +
           QStringLiteral(" - ") + currencyText(heading.poolFeeUnits * count);
}

QStringList BuildRecapText(const RecapSheet &sheet, const RecapHeading &heading)
{
    QStringList lines{heading.poolTitle + QStringLiteral(" (") + heading.scheduleType + QStringLiteral(")"),
                      heading.weekName, QString(), RecapTotalPlayersLine(heading), QString()};
    const int shown = sheet.shownColumnCount();
    auto width = [](int column) { return column == 0 ? 25 : column == 6 ? 15 : 10; };
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        if (r == size_t(RecapSheet::kFirstPlayerRow)) {
            QString rule;
            for (int c = 0; c < shown; ++c) {
                if (c == 0)
                    rule += padText(QStringLiteral("------------------------"), 25);
                else if (c == 6)
                    rule += QString(15, QLatin1Char(' '));
                else
                    rule += padText(QStringLiteral("---------"), 10);
            }
            lines << rule;
        }
        QString line;
        for (int c = 0; c < shown; ++c)
            line += padText(sheet.rows[r].value(c), width(c));
        lines << line;
    }
    lines << QString() << kTieBreakerMark + QStringLiteral("=Tie Breaker");
    return lines;
}

} // namespace gv
