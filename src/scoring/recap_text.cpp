/*
 * Turns a finished recap sheet into two export forms: fixed-width text lines and CSV cell rows.
 * Both walk every sheet row over the shown columns 0 to N + 7 and drop the three sort-only
 * columns. The CSV form adds each played pick's result in words, using the game columns'
 * PickWinner.
 */
#include "scoring/recap_text.h"

#include "scoring/shown_numbers.h"

namespace gv {

QString RecapTotalPlayersLine(const RecapHeading &heading)
{
    // Example: a count text of "18" and a fee of 100000 units give 1800000 units, "$180.00"; the
    // count is padded to " 18", and rightJustified does not cut a longer count.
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
        // The rule line goes in once, just before row 6; a sheet with only header rows gets no
        // rule.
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

QList<QStringList> BuildRecapCsv(const RecapSheet &sheet)
{
    QList<QStringList> rows;
    const int shown = sheet.shownColumnCount();
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        QStringList row;
        for (int c = 0; c < shown; ++c) {
            QString cell = sheet.rows[r].value(c).trimmed();
            // Game k + 1 sits in column 6 + (k + 1) and is columns[k], so c = 7 maps to
            // columns[0]; the upper bound keeps the points column N + 7 out of the game columns.
            const int k = c - 7; // the game column's index
            if (r >= size_t(RecapSheet::kFirstPlayerRow) && k >= 0 && k < int(sheet.columns.size()) &&
                !cell.isEmpty() && sheet.columns[size_t(k)].played) {
                const QString &winner = sheet.columns[size_t(k)].pickWinner;
                // A winner of "TIE" marks every pick of the game as a tie, whichever side was
                // picked.
                cell += winner == QLatin1String("TIE") ? QStringLiteral(" (tie)")
                        : cell == winner               ? QStringLiteral(" (right)")
                                                       : QStringLiteral(" (wrong)");
            }
            row << cell;
        }
        rows << row;
    }
    return rows;
}

} // namespace gv
