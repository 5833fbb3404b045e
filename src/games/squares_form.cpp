/*
 * Squares game window. The week list and the match-up list drive the team labels; the window's
 * SquaresBoard is dealt from active players or cleared, shown in an 11 x 11 table and printed.
 * Choosing a week moves the data module's week record and refills the match-ups, which selects the
 * first game. The label texts are kept for the printed report. Board changes reach the table only
 * through showBoard.
 */
#include "games/squares_form.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "games/squares_report.h"
#include "ui/app_context.h"
#include "ui/form_widgets.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

static std::mt19937 clockSeeded()
{
    // The seed is the clock's tick count truncated to unsigned, so the deal cannot be repeated
    // from one run to the next.
    return std::mt19937(unsigned(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

RotatedLabel::RotatedLabel(QWidget *parent)
    : QWidget(parent)
{
}

void RotatedLabel::setText(const QString &text)
{
    m_text = text;
    // updateGeometry is needed because sizeHint depends on the text's length; update repaints the
    // label.
    updateGeometry();
    update();
}

QSize RotatedLabel::sizeHint() const
{
    // Width and height are swapped from a horizontal label because the text runs downward. The
    // width is one line height plus 4, and the height is the text advance plus 8, leaving a 4 px
    // margin at each end.
    return QSize(fontMetrics().height() + 4, fontMetrics().horizontalAdvance(m_text) + 8);
}

void RotatedLabel::paintEvent(QPaintEvent *)
{
    // Turned a quarter clockwise, the line's ascent lies to the right of its
    // baseline and its descent to the left: the baseline goes where the whole
    // line (descent to ascent) ends up centred across the label.
    QPainter p(this);
    const QFontMetricsF fm(font());
    // For example, with width 20, ascent 12 and descent 3, the baseline sits at x = 10 - 4.5 =
    // 5.5, so the line spans 2.5 to 17.5, centred on 10. The y of 4 is the top margin.
    p.translate(width() / 2.0 - (fm.ascent() - fm.descent()) / 2.0, 4);
    p.rotate(90);
    p.drawText(QPointF(0, 0), m_text);
}

SquaresWindow::SquaresWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    setObjectName(S("frmSportsBox"));
    cbWeek = new QComboBox(this);
    cbWeek->setObjectName(S("cbWeek"));
    setHint(cbWeek, S("Click to select week"));
    cbMatchUp = new QComboBox(this);
    cbMatchUp->setObjectName(S("cbMatchUp"));
    cbMatchUp->setMaxVisibleItems(17);
    setHint(cbMatchUp, S("Click to select match up"));
    cbMatchUp->setMinimumContentsLength(40);

    lblAwayTeam = new RotatedLabel(this);
    lblAwayTeam->setObjectName(S("lblAwayTeam"));
    lblHomeTeam = makeFormLabel(this, S("lblHomeTeam"), QString(), Qt::PlainText);
    lblHomeTeam->setAlignment(Qt::AlignCenter);

    sgBoard = new QTableWidget(SquaresBoard::kSize, SquaresBoard::kSize, this);
    sgBoard->setObjectName(S("sgBoard"));
    sgBoard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBoard->horizontalHeader()->setVisible(false);
    sgBoard->verticalHeader()->setVisible(false);
    sgBoard->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgBoard->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgBoard->setMinimumSize(760, 420);
    // Every cell gets its item here, so showBoard can set text without checking for null. Row 0
    // and column 0 hold the digits and are styled as headers.
    for (int r = 0; r < SquaresBoard::kSize; ++r)
        for (int c = 0; c < SquaresBoard::kSize; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (r == 0 || c == 0) {
                item->setBackground(palette().button());
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            sgBoard->setItem(r, c, item);
        }

    btnAssign = new QPushButton(S("&Assign"), this);
    btnAssign->setObjectName(S("btnAssign"));
    btnReset = new QPushButton(S("&Reset"), this);
    btnReset->setObjectName(S("btnReset"));
    setHint(btnReset, S("Reset points for current weeks gamess"));
    btnPrint = new QPushButton(S("&Print"), this);
    btnPrint->setObjectName(S("btnPrint"));
    setHint(btnPrint, S("Print squares board"));
    btnClose = new QPushButton(S("C&lose"), this);
    btnClose->setObjectName(S("btnClose"));
    setHint(btnClose, S("Close current screen"));

    auto *top = new QHBoxLayout;
    auto *weekLabel = new QLabel(S("&Week:"), this);
    weekLabel->setBuddy(cbWeek);
    top->addWidget(weekLabel);
    top->addWidget(cbWeek);
    auto *matchLabel = new QLabel(S("&Match Up:"), this);
    matchLabel->setBuddy(cbMatchUp);
    top->addWidget(matchLabel);
    top->addWidget(cbMatchUp, 1);

    auto *boardArea = new QGridLayout;
    boardArea->addWidget(lblHomeTeam, 0, 1);
    boardArea->addWidget(lblAwayTeam, 1, 0);
    boardArea->addWidget(sgBoard, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boardArea, 1);
    layout->addLayout(buttonRow({}, {btnAssign, btnReset, btnPrint, btnClose}));

    // activated fires only on a user's choice, not on setCurrentIndex, which is why fillMatchUps
    // calls cbMatchUpChange itself.
    connect(cbWeek, &QComboBox::activated, this, &SquaresWindow::cbWeekChange);
    connect(cbMatchUp, &QComboBox::activated, this, &SquaresWindow::cbMatchUpChange);
    connect(btnAssign, &QPushButton::clicked, this, &SquaresWindow::btnAssignClick);
    connect(btnReset, &QPushButton::clicked, this, &SquaresWindow::btnResetClick);
    connect(btnPrint, &QPushButton::clicked, this, &SquaresWindow::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    updateCaption();
}

void SquaresWindow::updateCaption()
{
    setWindowTitle(PoolWeekCaption(m_ctx.dm) + S(" - Squares Game"));
}

void SquaresWindow::firstShown()
{
    FillWeekList(m_ctx.dm, cbWeek, m_ctx.dm.currentScheduleType());
    fillMatchUps();
}

void SquaresWindow::fillMatchUps()
{
    DataModule &dm = m_ctx.dm;
    const QString type = dm.currentScheduleType();
    const int week = dm.currentWeek();
    // Any earlier range is cancelled before this week's games (game 0 to 99) are selected.
    // cbMatchUpChange finds a game by index + 1, so entry n stands for game n + 1; this holds when
    // the week's games are numbered from 1 without gaps.
    dm.tblSchedule.cancelRange();
    dm.tblSchedule.setRange({type, week, 0}, {type, week, 99});
    cbMatchUp->clear();
    for (dm.tblSchedule.first(); !dm.tblSchedule.eof(); dm.tblSchedule.next())
        cbMatchUp->addItem(GameTeamText(dm, QLatin1Char('A'), false, false) + S(" @ ") +
                           GameTeamText(dm, QLatin1Char('H'), false, false));
    // An empty week clears the stored names, so a printed board carries no teams from an earlier
    // week.
    if (cbMatchUp->count() > 0) {
        cbMatchUp->setCurrentIndex(0);
        cbMatchUpChange(0);
    } else {
        m_away.clear();
        m_home.clear();
        lblAwayTeam->setText(QString());
        lblHomeTeam->setText(QString());
    }
}

void SquaresWindow::cbWeekChange(int index)
{
    DataModule &dm = m_ctx.dm;
    // The week number is taken as index + 1. The match-ups and the caption are refreshed only
    // after findKey has run.
    dm.tblWeeks.findKey({dm.currentScheduleType(), index + 1});
    fillMatchUps();
    updateCaption();
}

void SquaresWindow::cbMatchUpChange(int index)
{
    DataModule &dm = m_ctx.dm;
    dm.tblSchedule.findKey({dm.currentScheduleType(), dm.currentWeek(), index + 1});
    // The names are kept in members for btnPrintClick as well as shown.
    m_away = GameTeamText(dm, QLatin1Char('A'), false, false);
    m_home = GameTeamText(dm, QLatin1Char('H'), false, false);
    lblAwayTeam->setText(m_away);
    lblHomeTeam->setText(m_home);
}

void SquaresWindow::btnAssignClick()
{
    DataModule &dm = m_ctx.dm;
    // recordCount includes inactive players, so both limits are checked before inactive players
    // are filtered out. If every player is inactive, `aliases` is empty and assign leaves the
    // board as it was.
    const int presented = dm.tblPlayers.recordCount();
    if (presented > 100) {
        m_ctx.messages.information(this, S("Cannot accomodate more than 100 players for automatic population"));
        return;
    }
    if (presented == 0) {
        m_ctx.messages.information(this, S("No players, please add players and retry"));
        return;
    }
    QStringList aliases;
    dm.tblPlayers.scan([&](const Record &r, qint64) {
        if (!r.boolean(S("Inactive")))
            aliases << r.text(S("Alias"));
        return true;
    });
    // The sort makes the deal depend only on the seed, not on the table's scan order.
    std::sort(aliases.begin(), aliases.end()); // the alias order: by code point
    std::mt19937 random = clockSeeded();
    // With n players, each gets 100 / n squares or one more; with 30 players, 10 get 4 squares and
    // 20 get 3.
    m_board.assign(aliases, random);
    showBoard();
}

void SquaresWindow::btnResetClick()
{
    // Reset empties the digit row and column as well as the squares; no table data is touched.
    m_board.clear();
    showBoard();
}

void SquaresWindow::showBoard()
{
    // Argument order differs on purpose: the board takes (column, row) and the table takes (row,
    // column).
    for (int r = 0; r < SquaresBoard::kSize; ++r)
        for (int c = 0; c < SquaresBoard::kSize; ++c)
            sgBoard->item(r, c)->setText(m_board.cell(c, r));
}

void SquaresWindow::btnPrintClick()
{
    DataModule &dm = m_ctx.dm;
    // The report gets the board, a title made of the pool title with the schedule type in
    // brackets, the week name plus " Squares Game", and the team names from the last match-up
    // chosen.
    SquaresReport report(m_board, dm.tblPool.text(S("PoolTitle")) + S(" (") + dm.tblPool.text(S("ScheduleType")) + S(")"),
                           dm.tblWeeks.text(S("WeekName")) + S(" Squares Game"), m_away, m_home);
    report.preview(m_ctx, this);
}

} // namespace gv
