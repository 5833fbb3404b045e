/*
 * Lays out a squares board as one landscape report page with two centred title lines and the home
 * team across the top. The away team is spelled one character per line down the left. A framed
 * header row and header column come next, then the framed ten-by-ten grid of squares and the
 * standard footer. Board cells are read as cell(column, row), and row 0 and column 0 hold the
 * header values.
 */
#include "games/squares_report.h"

#include "games/squares_board.h"
#include "ui/messages.h"

namespace gv {

// With a board 400 points tall, 24 lines give each away character about 16.7 points (400 / 24).
static constexpr int kSideLines = 24;

// Pads with empty strings so that the result always has exactly 24 entries. For example, a
// 7-character name gives 7 single-character entries followed by 17 empty ones.
QStringList SquaresReport::sideLines(const QString &awayText)
{
    QStringList lines;
    for (int i = 0; i < kSideLines; ++i)
        lines << (i < awayText.size() ? QString(awayText.at(i)) : QString());
    return lines;
}

SquaresReport::SquaresReport(const SquaresBoard &board, const QString &titleLine1, const QString &titleLine2,
                                 const QString &awayText, const QString &homeText)
    : Report(applicationTitle() + QStringLiteral(" - Squares Game"))
{
    setLandscape();
    const double width = contentWidth();
    const double sideWidth = 18, digitWidth = 22;
    // Ten columns share the width left after the away strip and the header column. For example, a
    // content width of 740 gives (740 - 18 - 22) / 10 = 70 points per cell.
    const double cellWidth = (width - sideWidth - digitWidth) / 10.0;
    const double top = 64, digitHeight = 20, cellHeight = 40;
    const double boardTop = top + digitHeight;

    // The band reaches the bottom of the grid plus a 6-point margin: 64 + 20 + 400 + 6 = 490.
    ReportBand &b = titleBand(boardTop + 10 * cellHeight + 6);
    b.addText(QStringLiteral("lblTitle1"), QRectF(0, 0, width, 20), titleLine1, ReportFont::sans(14).withBold(),
              Qt::AlignHCenter | Qt::AlignVCenter);
    b.addText(QStringLiteral("lblTitle2"), QRectF(0, 20, width, 18), titleLine2, ReportFont::sans(12).withBold(),
              Qt::AlignHCenter | Qt::AlignVCenter);
    // The home name spans exactly the ten cell columns, starting after the away strip and the
    // header column.
    b.addText(QStringLiteral("lblHomeTeam"), QRectF(sideWidth + digitWidth, 42, 10 * cellWidth, 18), homeText,
              ReportFont::sans(11).withBold(), Qt::AlignHCenter | Qt::AlignVCenter);

    // The away team down the left side, one character per line.
    const QStringList side = sideLines(awayText);
    const double lineHeight = (10 * cellHeight) / kSideLines;
    for (int i = 0; i < kSideLines; ++i)
        b.addText(QStringLiteral("lblAway%1").arg(i + 1), QRectF(0, boardTop + i * lineHeight, sideWidth, lineHeight),
                  side[i], ReportFont::sans(9).withBold(), Qt::AlignCenter);

    // Header row above the grid, read from row 0 of the board at columns 1 to 10.
    for (int c = 1; c <= 10; ++c)
        b.addText(QStringLiteral("lblCol%1").arg(c),
                  QRectF(sideWidth + digitWidth + (c - 1) * cellWidth, top, cellWidth, digitHeight), board.cell(c, 0),
                  ReportFont::sans(12).withBold(), Qt::AlignCenter)
            .setFrame(Frame::All);
    for (int r = 1; r <= 10; ++r) {
        const double y = boardTop + (r - 1) * cellHeight;
        b.addText(QStringLiteral("lblRow%1").arg(r), QRectF(sideWidth, y, digitWidth, cellHeight), board.cell(0, r),
                  ReportFont::sans(12).withBold(), Qt::AlignCenter)
            .setFrame(Frame::All);
        // The squares use size 8 type, against 12 for the headers, inside the same 40-point rows.
        for (int c = 1; c <= 10; ++c)
            b.addText(QStringLiteral("lblSquare%1_%2").arg(r).arg(c),
                      QRectF(sideWidth + digitWidth + (c - 1) * cellWidth, y, cellWidth, cellHeight), board.cell(c, r),
                      ReportFont::sans(8), Qt::AlignCenter)
                .setFrame(Frame::All);
    }
    addStandardFooter();
}

} // namespace gv
