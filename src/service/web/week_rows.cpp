/*
 * Writes the week page's navigation links and its game rows straight into an HTML string, escaping
 * every inserted text. appendEscaped copies the runs of plain bytes whole and swaps the five
 * HTML-special characters for entities. The private helpers build on it for team names, numbers
 * and the two radio-button sides of a game. appendGameRows walks the view's games in order, writes
 * a fieldset for each, and reports whether any game is still open and whether any has a favourite.
 */
#include "service/web/week_rows.h"

namespace gv::service {

namespace {

// The text goes through UTF-8 because appendEscaped works on bytes; every escaped character is
// ASCII, so multibyte sequences pass through unchanged.
void appendEscapedText(std::string &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, std::string_view(utf8.constData(), size_t(utf8.size())));
}

// A team's name as teamName() gives it, escaped, without making the name
// as a text of its own first (a page names every team of its week).
void appendTeamName(std::string &out, const League &league, const QString &teamId)
{
    // Searches the league's teams in order for every name written, and the first team with a
    // matching id wins.
    for (const League::Team &t : league.teams) {
        if (t.id != teamId)
            continue;
        const QString city = t.city.trimmed(), mascott = t.mascott.trimmed();
        // A team whose city and mascott are both blank falls through to its id, the same as an id
        // that matches no team.
        if (city.isEmpty() && mascott.isEmpty())
            break;
        appendEscapedText(out, city);
        // The blank goes in only between two non-empty parts: city "Rivertown" with an empty
        // mascott gives "Rivertown" and no trailing space.
        if (!city.isEmpty() && !mascott.isEmpty())
            out += ' ';
        appendEscapedText(out, mascott);
        return;
    }
    appendEscapedText(out, teamId);
}

void appendNumber(std::string &out, int n)
{
    out += std::to_string(n);
}

// One side of a game: its radio button and the team's name.
void appendSide(std::string &out, const League &league, const League::Game &g, const QString &team, bool home,
                bool locked, const PoolRecord &pool, const GameRowPicks &picks)
{
    // The side makes the label's target unique per radio button. For game 7 away, the id and the
    // for are both "g7-away". Both sides share the name "g7", so the browser allows one pick per
    // game.
    const char *side = home ? "home" : "away";
    out += "<label class=\"team\" for=\"g";
    appendNumber(out, g.game);
    out += '-';
    out += side;
    out += "\"><input type=\"radio\" id=\"g";
    appendNumber(out, g.game);
    out += '-';
    out += side;
    out += "\" name=\"g";
    appendNumber(out, g.game);
    out += "\" value=\"";
    appendEscapedText(out, team);
    out += '"';
    // The form's choice and the stored pick are looked up separately, so a side can be checked and
    // still differ from the saved pick that is marked below.
    if (picks.chosen.value(g.game) == team)
        out += " checked";
    // Browsers do not submit disabled controls, so a locked game sends no pick.
    if (locked)
        out += " disabled";
    out += "><span>";
    if (home)
        out += "at ";
    appendTeamName(out, league, team);
    if (pool.useSpreads && g.favoredTeam == team)
        out += " (favourite)";
    if (picks.saved.value(g.game) == team)
        out += "<span class=\"saved\">&#10003; your saved pick</span>";
    out += "</span></label>\n";
}

} // namespace

// plain marks where the uncopied run starts. Each special character flushes that run and then
// appends its entity. For example, "A&B" writes "A", then "&amp;", and the tail "B" after the
// loop. Empty text appends nothing.
void appendEscaped(std::string &out, std::string_view text)
{
    size_t plain = 0; // start of the run not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const char *entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        default: continue;
        }
        out.append(text, plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text, plain, std::string_view::npos);
}

// One entry for each league week, in the league's order. The shown week is plain strong text
// marked as the current page, and every other week links to base + "/week/" + its number.
void appendWeekLinks(std::string &out, const League &league, int week, const std::string &base)
{
    for (const League::Week &w : league.weeks) {
        if (w.week == week) {
            out += "<strong aria-current=\"page\">";
            appendEscapedText(out, weekTitle(w));
            out += "</strong> ";
        } else {
            out += "<a href=\"";
            appendEscaped(out, base);
            out += "/week/";
            appendNumber(out, w.week);
            out += "\">";
            appendEscapedText(out, weekTitle(w));
            out += "</a> ";
        }
    }
}

// The seen flags only ever turn on: open after any unlocked game, favourites after any game with a
// favoured team, whether or not the pool uses spreads.
GameRowsSeen appendGameRows(std::string &out, const League &league, const WeekView &view, const PoolRecord &pool,
                            const League::Game *tieBreaker, const GameRowPicks &picks, const QDateTime &now)
{
    GameRowsSeen seen;
    for (const League::Game *g : view.games) {
        // Each game's lock is judged against now, within its week.
        const bool locked = gameLocked(*view.week, *g, now);
        seen.open = seen.open || !locked;
        seen.favourites = seen.favourites || !g->favoredTeam.isEmpty();
        out += "\n<fieldset class=\"game\" id=\"game";
        appendNumber(out, g->game);
        // A game without a kick-off time has an empty legend: an empty
        // text still counts as a value where the row was a template's.
        out += "\">\n<legend>";
        appendEscapedText(out, kickoffText(g->kickoff, pool.timeZone));
        if (tieBreaker == g)
            out += " (tie-breaker game)";
        out += "</legend>\n";
        // The favourite line needs spreads on, a favoured team and a spread above zero. The spread
        // is shown with one decimal, so 3 prints as "3.0".
        if (pool.useSpreads && !g->favoredTeam.isEmpty() && g->spread > 0) {
            out += "<p>Favourite: <strong>";
            appendTeamName(out, league, g->favoredTeam);
            out += "</strong> by ";
            appendEscapedText(out, QString::number(g->spread, 'f', 1));
            out += "</p>";
        }
        // The template's lines of the spread and the lock stay, empty, when
        // they show nothing.
        out += '\n';
        if (locked) {
            out += "<p class=\"locked\">";
            // Tells a lock of the whole week apart from a game that has already kicked off.
            out += view.week->locked ? "Locked with the week." : "Kicked off: locked.";
            out += "</p>";
        }
        out += "\n<div class=\"teams\">\n";
        // Away is written before home, and the home side carries the "at " prefix.
        appendSide(out, league, *g, g->awayTeam, false, locked, pool, picks);
        appendSide(out, league, *g, g->homeTeam, true, locked, pool, picks);
        out += "</div>\n</fieldset>";
    }
    return seen;
}

} // namespace gv::service
