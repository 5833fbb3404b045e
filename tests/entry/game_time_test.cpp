#include "entry/pick_sheet_form.h"
#include "entry/pick_sheet_report.h"
#include "entry/picks_form.h"
#include "entry/scores_form.h"
#include "entry/spreads_form.h"
#include "entry_fixture.h"

#include <QLabel>

using namespace gv;
using namespace gv::test;

namespace {

// A game whose kick-off is not known yet (no date stored) shows no time in any
// window that lists the week's games, nor on the printed pick sheet.
class UndatedGame : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        env.dm.db.exec(S("UPDATE Schedule SET DateTime = NULL WHERE Week = 1 AND Game = 2"));
        open(1);
    }
    // The label's time, without the tie-breaker mark a window may add.
    static QString timeOf(QWidget &window, int game)
    {
        QString text = child<QLabel>(&window, S("lblGame%1").arg(game))->text();
        text.remove(QLatin1Char('*'));
        return text.trimmed();
    }
};

TEST_F(UndatedGame, ShowsNoTimeInThePicksScoresSpreadsAndPickSheetWindows)
{
    PicksWindow picks(env.ctx);
    ScoresWindow scores(env.ctx);
    SpreadsWindow spreads(env.ctx);
    PickSheetWindow sheet(env.ctx, nullptr, QString());
    for (QWidget *w : std::initializer_list<QWidget *>{&picks, &scores, &spreads, &sheet}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        EXPECT_TRUE(timeOf(*w, 1).startsWith(S("Sun, Sep 8 - "))) << "a dated game keeps its time";
        EXPECT_EQ(timeOf(*w, 2), QString());
        w->hide();
    }
    const PickSheetData data = sheet.reportData();
    ASSERT_GE(data.games.size(), 2);
    QString printed = data.games[1].timeText;
    printed.remove(S("¹"));
    EXPECT_EQ(printed, QString()) << "the printed sheet too";
}

} // namespace
