// The week page's game rows and week links, written straight into the page,
// against the same page rendered the way the template once rendered them:
// from a tree of values through its own sections. Both go through the real
// page template, so the comparison covers the whole page's text.

#include "service/web/week_rows.h"
#include "service/web/web_page.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <kainjow/mustache.hpp>

namespace gv::test {
namespace {

using namespace gv::service;

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The template's sections the written parts stand for.
const char *kGamesSection =
    "{{#games}}\n"
    "<fieldset class=\"game\" id=\"game{{game}}\">\n"
    "<legend>{{#kickoff}}{{kickoff}}{{/kickoff}}{{^kickoff}}Game {{game}}{{/kickoff}}{{#isTieBreaker}} (tie-breaker "
    "game){{/isTieBreaker}}</legend>\n"
    "{{#spread}}<p>Favourite: <strong>{{favourite}}</strong> by {{spread}}</p>{{/spread}}\n"
    "{{#locked}}<p class=\"locked\">{{lockText}}</p>{{/locked}}\n"
    "<div class=\"teams\">\n"
    "{{#sides}}<label class=\"team\" for=\"g{{game}}-{{side}}\"><input type=\"radio\" id=\"g{{game}}-{{side}}\" "
    "name=\"g{{game}}\" value=\"{{team}}\"{{#checked}} checked{{/checked}}{{#locked}} disabled{{/locked}}><span>"
    "{{#home}}at {{/home}}{{name}}{{#favourite}} (favourite){{/favourite}}{{#saved}}<span class=\"saved\">&#10003; "
    "your saved pick</span>{{/saved}}</span></label>\n"
    "{{/sides}}\n"
    "</div>\n"
    "</fieldset>\n"
    "{{/games}}\n";
// The current week is bold and marked as the current page, the others are links; a space follows
// each, the last included.
const char *kWeeksSection = "{{#weeks}}{{#current}}<strong aria-current=\"page\">{{name}}</strong>{{/current}}"
                            "{{^current}}<a href=\"{{link}}\">{{name}}</a>{{/current}} {{/weeks}}";

// The page template as it was: its written parts back as sections.
std::string sectionTemplate()
{
    PageData probe;
    (void)renderFragment("week.mustache", probe); // makes the templates' resources known
    // The raw template is read from the resources and its two partials are pasted in by hand, so
    // the section template stands alone.
    QFile f(S(":/gridvale-service/week.mustache"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::string text = f.readAll().toStdString();
    for (const char *partial : {"page_head", "player_nav"}) {
        QFile p(S(":/gridvale-service/%1.mustache").arg(S(partial)));
        EXPECT_TRUE(p.open(QIODevice::ReadOnly));
        // The tag names differ from the file names: page_head.mustache fills {{> head}} and
        // player_nav.mustache fills {{> nav}}.
        const std::string tag = std::string("{{> ") + (partial == std::string("page_head") ? "head" : "nav") + "}}";
        text.replace(text.find(tag), tag.size(), p.readAll().toStdString());
    }
    // Triple braces insert the written HTML unescaped; each is swapped for the section that should
    // produce that same HTML from values.
    const std::string rows = "{{{gameRows}}}\n", links = "{{{weekLinks}}}";
    EXPECT_NE(text.find(rows), std::string::npos);
    text.replace(text.find(rows), rows.size(), std::string("\n") + kGamesSection);
    EXPECT_NE(text.find(links), std::string::npos);
    text.replace(text.find(links), links.size(), kWeeksSection);
    return text;
}

// One rendering of week 2: pool and week flags, the pool's time zone as it is given, and the
// clock.
struct Case {
    const char *name;
    bool useSpreads;
    bool tieBreaker;
    bool weekLocked;
    const char *timeZone;
    const char *now; // the clock: before, between or after the kick-offs
};

League leagueOf(bool weekLocked)
{
    League l;
    l.scheduleType = S("NFL");
    // Names with &, quotes, angle brackets and padding test escaping and trimming; AWY has empty
    // names.
    l.teams = {{S("A&B"), S("Alpha & Co"), S("<Bees>"), {}, {}},
               {S("Q\"T"), S("Quote \"City\""), S("O'Tigers"), {}, {}},
               {S("HOM"), S("Home"), S("Town"), {}, {}},
               {S("AWY"), S(""), S(""), {}, {}},
               {S("PAD"), S("  Pad "), S(" "), {}, {}}};
    // Week 2 is the one rendered, its lock taken from the case; weeks 1 and 3, with blank or
    // padded names, only give links.
    l.weeks = {{1, S(""), false, 0, false}, {2, S("Wild <card>"), false, 12, weekLocked}, {3, S("  "), false, 0, false}};
    const QDateTime early = QDateTime(QDate(2026, 9, 13), QTime(17, 0), QTimeZone::utc());
    // late is early plus 3 h 25 min, 20:25 UTC: the clock at 18:00 falls between the two kick-off
    // times, 14 September after both, 10 September before both.
    const QDateTime late = early.addSecs(3 * 3600 + 25 * 60);
    // Week 2: a game with a favourite and a spread, one whose favourite has
    // no spread, one without a kick-off time (and a team named by its city
    // alone, padded), an unknown team, the
    // tie-breaker game kicking off late.
    l.games = {{1, 1, early.addDays(-7), S("HOM"), S("AWY"), 0, 0, {}, 0},
               {2, 10, early, S("A&B"), S("Q\"T"), 0, 0, S("Q\"T"), 3.5},
               {2, 11, early, S("HOM"), S("AWY"), 0, 0, S("HOM"), 0},
               {2, 13, QDateTime(), S("PAD"), S("A&B"), 0, 0, {}, 0},
               {2, 14, late, S("NOPE"), S("HOM"), 0, 0, S("NOPE"), 7},
               {2, 12, late, S("Q\"T"), S("HOM"), 0, 0, S("HOM"), 10}};
    return l;
}

// The week page's values the rows do not touch.
PageData pageValues(const Case &c, const League::Game *tb)
{
    // Values both renderings share; text with < and %26 checks that both escape it alike.
    PageData d;
    d.set("title", std::string("Picks - <Pool>"));
    d.set("base", std::string("/p/x%26y/3"));
    d.set("csrf", std::string(64, 'c'));
    d.set("poolTitle", std::string("<Pool>"));
    d.set("alias", std::string("Zed"));
    d.set("week", std::string("2"));
    d.set("weekName", std::string("Wild <card>"));
    d.set("weekLocked", pageFlag(c.weekLocked));
    // The tie-breaker block appears only when the case has a tie-breaker game.
    if (tb) {
        PageData t;
        t.set("tbGame", std::string("game"));
        t.set("tbValue", std::string("41"));
        t.set("tbLocked", pageFlag(false));
        d.set("tieBreaker", t);
    }
    d.set("hasSaved", pageFlag(false));
    d.set("hasRefused", pageFlag(false));
    return d;
}

TEST(WeekRows, ThePageIsTheSameTextItsTemplateSectionsWrote)
{
    const std::string oldTemplate = sectionTemplate();
    kainjow::mustache::mustache sections(oldTemplate);
    ASSERT_TRUE(sections.is_valid()) << sections.error_message();
    const Case cases[] = {
        {"all open, spreads, tie-breaker", true, true, false, "E", "2026-09-10T00:00:00Z"},
        {"some kicked off, no spreads", false, true, false, "P", "2026-09-13T18:00:00Z"},
        {"every game kicked off", true, false, false, "C", "2026-09-14T00:00:00Z"},
        {"week locked", true, true, true, "M", "2026-09-10T00:00:00Z"},
    };
    // chosen differs from saved at game 10, changed but not saved, and game 12, picked but not
    // saved, so the checked and saved marks fall on different sides.
    QHash<int, QString> saved{{10, S("Q\"T")}, {11, S("AWY")}, {14, S("NOPE")}};
    QHash<int, QString> chosen = saved;
    chosen.insert(10, S("A&B")); // changed in the form, not yet saved
    chosen.insert(12, S("HOM"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const League league = leagueOf(c.weekLocked);
        const WeekView view = weekOf(league, 2);
        ASSERT_EQ(view.games.size(), 5);
        const QDateTime now = QDateTime::fromString(S(c.now), Qt::ISODate);
        PoolRecord pool;
        pool.timeZone = S(c.timeZone);
        pool.useSpreads = c.useSpreads;
        pool.useTieBreaker = c.tieBreaker;
        const League::Game *tb = nullptr;
        // tb stays null without a tie-breaker, so no game is marked as one.
        for (const League::Game *g : view.games)
            if (c.tieBreaker && g->game == view.week->tieBreaker)
                tb = g;

        // The written page.
        PageData written = pageValues(c, tb);
        std::string links, rows;
        appendWeekLinks(links, league, 2, "/p/x%26y/3");
        // appendGameRows writes the rows straight into a string and reports whether any game is
        // open and any has a favourite, which set canPick and hasFavourites.
        const GameRowsSeen seen = appendGameRows(rows, league, view, pool, tb, GameRowPicks{chosen, saved}, now);
        written.set("weekLinks", links);
        written.set("gameRows", rows);
        written.set("canPick", pageFlag(seen.open));
        written.set("hasFavourites", pageFlag(seen.favourites && pool.useSpreads));

        // The page from a tree of values.
        PageData tree = pageValues(c, tb);
        PageList weeks;
        for (const League::Week &w : league.weeks) {
            PageData row;
            row.set("name", weekTitle(w).toStdString());
            row.set("link", "/p/x%26y/3/week/" + std::to_string(w.week));
            row.set("current", pageFlag(w.week == 2));
            weeks.push_back(row);
        }
        tree.set("weeks", weeks);
        bool open = false, favourites = false;
        PageList games;
        for (const League::Game *g : view.games) {
            // Each game's lock for the clock both disables its radios and feeds canPick: one open
            // game is enough.
            const bool locked = gameLocked(*view.week, *g, now);
            open = open || !locked;
            // Any favoured team counts, even without a spread, while a spread line needs a spread
            // above zero: game 11, HOM with spread 0, sets favourites but shows no spread.
            favourites = favourites || !g->favoredTeam.isEmpty();
            PageData row;
            row.set("game", std::to_string(g->game));
            row.set("kickoff", kickoffText(g->kickoff, pool.timeZone).toStdString());
            row.set("isTieBreaker", pageFlag(tb == g));
            row.set("locked", pageFlag(locked));
            row.set("lockText", std::string(view.week->locked ? "Locked with the week." : "Kicked off: locked."));
            if (pool.useSpreads && !g->favoredTeam.isEmpty() && g->spread > 0) {
                // One decimal place: 3.5 gives "3.5" and 10 gives "10.0".
                row.set("spread", QString::number(g->spread, 'f', 1).toStdString());
                row.set("favourite", teamName(league, g->favoredTeam).toStdString());
            }
            PageList sides;
            // Away side before home, each radio's id being g<game>-<side>, such as g10-away.
            for (const auto &[team, side] : {std::pair{g->awayTeam, "away"}, std::pair{g->homeTeam, "home"}}) {
                PageData s;
                s.set("game", std::to_string(g->game));
                s.set("side", std::string(side));
                s.set("home", pageFlag(std::string(side) == "home"));
                s.set("team", team.toStdString());
                s.set("name", teamName(league, team).toStdString());
                // checked follows the form's choice, saved the stored pick: for game 10 A&B is
                // checked while Q"T carries the saved mark.
                s.set("checked", pageFlag(chosen.value(g->game) == team));
                s.set("saved", pageFlag(saved.value(g->game) == team));
                // The favourite mark on a side shows only when the pool uses spreads.
                s.set("favourite", pageFlag(pool.useSpreads && g->favoredTeam == team));
                s.set("locked", pageFlag(locked));
                sides.push_back(s);
            }
            row.set("sides", sides);
            games.push_back(row);
        }
        tree.set("games", games);
        tree.set("canPick", pageFlag(open));
        tree.set("hasFavourites", pageFlag(favourites && pool.useSpreads));
        // The written rows must agree with the tree on whether any game can still be picked.
        EXPECT_EQ(seen.open, open);

        const std::string expected = sections.render(tree);
        // Validity is checked again after rendering, since the render itself can report an error.
        ASSERT_TRUE(sections.is_valid()) << sections.error_message();
        // The written page goes through the real template and must equal the section rendering
        // character for character.
        const std::string page = renderFragment("week.mustache", written);
        EXPECT_EQ(page, expected);
        // The cases reach what they are for.
        EXPECT_NE(expected.find("id=\"game14\""), std::string::npos);
        EXPECT_NE(expected.find("&quot;City&quot;"), std::string::npos);
    }
}

TEST(WeekRows, EscapesWhatTheTemplatesEscape)
{
    const struct {
        const char *text;
        const char *escaped;
    } cases[] = {{"", ""},
                 {"plain", "plain"},
                 {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
                 {"&&", "&amp;&amp;"},
                 {"ends<", "ends&lt;"},
                 {"\xc3\xa9t\xc3\xa9 & co", "\xc3\xa9t\xc3\xa9 &amp; co"}};
    for (const auto &c : cases) {
        // out starts with "x" because appendEscaped appends to what is already there, which must
        // stay.
        std::string out = "x";
        appendEscaped(out, c.text);
        EXPECT_EQ(out, std::string("x") + c.escaped) << c.text;
        // The mustache library's own escaping must agree case by case, ' as &apos; and multibyte
        // UTF-8 unchanged included.
        EXPECT_EQ(kainjow::mustache::html_escape<std::string>(c.text), c.escaped) << c.text;
    }
}

} // namespace
} // namespace gv::test
