/*
 * Declares the squares game window and a label that paints its text turned sideways. The window
 * holds the chosen week and match-up, a board table and assign, reset, print and close buttons. It
 * keeps the current SquaresBoard and the away and home texts, which it exposes read-only.
 */
#pragma once

#include "games/squares_board.h"
#include "ui/program_window.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace gv {

struct AppContext;
// Declared ahead because SquaresWindow's lblAwayTeam field points to it before its definition
// below.
class RotatedLabel;

// frmSportsBox: the squares game board of one match-up of a week.
class SquaresWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit SquaresWindow(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cbWeek;
    QComboBox *cbMatchUp;
    RotatedLabel *lblAwayTeam;
    QLabel *lblHomeTeam;
    QTableWidget *sgBoard;
    QPushButton *btnAssign;
    QPushButton *btnReset;
    QPushButton *btnPrint;
    QPushButton *btnClose;

    // These three accessors give the same values that the SquaresReport constructor takes as its
    // board, awayText and homeText arguments.
    const SquaresBoard &board() const { return m_board; }
    QString awayText() const { return m_away; }
    QString homeText() const { return m_home; }

    void cbWeekChange(int index);
    void cbMatchUpChange(int index);
    void btnAssignClick();
    void btnResetClick();
    void btnPrintClick();

protected:
    void firstShown() override;

private:
    void fillMatchUps();
    void showBoard();
    void updateCaption();

    SquaresBoard m_board;
    QString m_away, m_home;
};

// A label whose text runs down, turned by 90 degrees.
class RotatedLabel : public QWidget {
    Q_OBJECT
public:
    explicit RotatedLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Overridden so that layouts ask this widget, not QWidget's default, for the space its turned
    // text needs.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace gv
