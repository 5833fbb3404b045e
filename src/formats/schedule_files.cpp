/*
 * Reads game schedules from CSV or iCalendar bytes into a ScheduleFile. A bad line becomes a
 * LineError and is left out, and reading goes on with the next line. The CSV reader checks each
 * record with the field_values parsers and turns its date and time, read in the options' zone,
 * into the Eastern wall clock. The ICS reader unfolds lines, splits them into properties and
 * collects VEVENTs, then takes the teams from SUMMARY. It takes weeks from a named property, or
 * from footballWeek counted from the earliest game. Both readers then call numberGames, which
 * fills in missing game numbers and drops duplicates, and finally sortErrors.
 */
#include "formats/schedule_files.h"

#include "formats/field_values.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A default-constructed, invalid zone in the options means Eastern, so callers that leave the zone
// unset read times as Eastern.
QTimeZone zoneOr(const ScheduleReadOptions &options)
{
    return options.zone.isValid() ? options.zone : easternZone();
}

// Numbers the games without a number in file order within their week, after
// the highest number seen so far, and reports a number used twice.
void numberGames(ScheduleFile &file)
{
    QHash<int, int> highest;
    QHash<int, QSet<int>> used;
    QList<ScheduleLine> kept;
    // g is a copy, so it can be renumbered freely; file.games is replaced by `kept` only after the
    // loop.
    for (ScheduleLine g : file.games) {
        if (g.game == 0)
            g.game = highest.value(g.week) + 1;
        // The first line with a number wins; the later one is dropped and its own line number
        // carries the error.
        if (used[g.week].contains(g.game)) {
            file.errors.append({g.line, S("game %1 of week %2 appears twice").arg(g.game).arg(g.week)});
            continue;
        }
        used[g.week].insert(g.game);
        // qMax is needed because an explicit number may be lower than one already seen, and it
        // must not pull the next automatic number back.
        highest[g.week] = qMax(highest.value(g.week), g.game);
        kept << g;
    }
    file.games = kept;
}

// The sort is stable, so errors on the same line keep the order they were added in.
// Duplicate-number errors are appended after all field errors, so this sort puts them in line
// order.
void sortErrors(QList<LineError> &errors)
{
    std::stable_sort(errors.begin(), errors.end(),
                     [](const LineError &a, const LineError &b) { return a.line < b.line; });
}

} // namespace

// (dayOfWeek + 5) % 7 is 0 for Tuesday, 1 for Wednesday and 6 for Monday, so `opening` is the
// Tuesday on or before `first`. For a first game on a Thursday, opening is two days earlier; a
// game 8 days after it is 10 days from opening, so 10 / 7 + 1 gives week 2.
int footballWeek(const QDate &first, const QDate &date)
{
    // The Tuesday that opens the first game's week (Qt: Monday 1 .. Sunday 7).
    const int sinceTuesday = (first.dayOfWeek() + 5) % 7;
    const QDate opening = first.addDays(-sinceTuesday);
    return int(opening.daysTo(date) / 7) + 1;
}

ScheduleFile readScheduleCsv(const QByteArray &bytes, const ScheduleReadOptions &options)
{
    ScheduleFile file;
    const CsvDocument doc = parseCsv(bytes);
    file.errors = doc.errors;
    // With no records at all, "no header line" is added only when the CSV parser reported nothing,
    // so a parse failure is not reported twice.
    if (doc.records.isEmpty()) {
        if (file.errors.isEmpty())
            file.errors.append({1, S("the file holds no header line")});
        return file;
    }
    // CsvHeader gets the required and the optional column names and appends its own complaints to
    // file.errors. If the header is invalid, the file has errors and no games.
    const CsvHeader header(doc.records.first(), {S("Week"), S("Date"), S("Time"), S("Away"), S("Home")},
                           {S("Game"), S("Favorite"), S("Spread"), S("AwayScore"), S("HomeScore"), S("WeekName"),
                            S("TieBreaker")},
                           file.errors);
    if (!header.valid())
        return file;
    const QTimeZone zone = zoneOr(options);
    // Record 0 is the header. Each data record is checked in a fixed order: week, game, date,
    // time, teams, spread, scores. The first failure is reported and the record is skipped, so a
    // line carries at most one error.
    for (qsizetype i = 1; i < doc.records.size(); ++i) {
        const CsvRecord &r = doc.records.at(i);
        auto bad = [&](const QString &why) { file.errors.append({r.line, why}); };
        ScheduleLine g;
        g.line = r.line;
        const auto week = parseWholeNumber(header.field(r, S("Week")), 1, 99);
        if (!week) {
            bad(S("bad week \"%1\" (1 to 99)").arg(header.field(r, S("Week"))));
            continue;
        }
        g.week = *week;
        const QString gameText = header.field(r, S("Game"));
        // An empty Game leaves g.game at 0; numberGames gives it a number once all lines are read.
        if (!gameText.isEmpty()) {
            const auto game = parseWholeNumber(gameText, 1, 98);
            if (!game) {
                bad(S("bad game number \"%1\" (1 to 98)").arg(gameText));
                continue;
            }
            g.game = *game;
        }
        const auto date = parseImportDate(header.field(r, S("Date")));
        if (!date) {
            bad(S("bad date \"%1\" (YYYY-MM-DD or M/D/YYYY)").arg(header.field(r, S("Date"))));
            continue;
        }
        const auto time = parseImportTime(header.field(r, S("Time")));
        if (!time) {
            bad(S("bad time \"%1\" (h:mm AM/PM or HH:MM)").arg(header.field(r, S("Time"))));
            continue;
        }
        // The kick-off kept is the Eastern wall clock of this date and time read in `zone`.
        g.kickoff = toEastern(*date, *time, zone);
        g.away = header.field(r, S("Away"));
        g.home = header.field(r, S("Home"));
        if (g.away.isEmpty() || g.home.isEmpty()) {
            bad(S("both teams are required"));
            continue;
        }
        // Team names are compared without regard to case, so "NYG" against "nyg" is refused.
        if (g.away.compare(g.home, Qt::CaseInsensitive) == 0) {
            bad(S("a team cannot play itself"));
            continue;
        }
        const QString spreadText = header.field(r, S("Spread"));
        g.favorite = header.field(r, S("Favorite"));
        // A spread is taken when either column has text. A Favorite with an empty Spread gives
        // spread 0 with hasSpread set; a Spread with no Favorite sets hasSpread with an empty
        // favourite.
        if (!spreadText.isEmpty() || !g.favorite.isEmpty()) {
            const auto spread = spreadText.isEmpty() ? std::optional<double>(0.0) : parseSpread(spreadText);
            if (!spread) {
                bad(S("bad spread \"%1\"").arg(spreadText));
                continue;
            }
            g.spread = *spread;
            g.hasSpread = true;
        }
        const QString awayText = header.field(r, S("AwayScore"));
        const QString homeText = header.field(r, S("HomeScore"));
        // Once either score column has text, both are parsed, and both must parse in 0..999 before
        // hasScores is set.
        if (!awayText.isEmpty() || !homeText.isEmpty()) {
            const auto a = parseWholeNumber(awayText, 0, 999);
            const auto h = parseWholeNumber(homeText, 0, 999);
            if (!a || !h) {
                bad(S("bad score \"%1\" - \"%2\" (whole numbers from 0)").arg(awayText, homeText));
                continue;
            }
            g.awayScore = *a;
            g.homeScore = *h;
            g.hasScores = true;
        }
        g.weekName = header.field(r, S("WeekName"));
        g.tieBreaker = parseFlag(header.field(r, S("TieBreaker")));
        file.games << g;
    }
    // Numbering waits until every line is read, because an unnumbered game's number depends on the
    // highest number before it in its week.
    numberGames(file);
    sortErrors(file.errors);
    return file;
}

namespace {

// One content line split up by parseProperty. The name and the parameter names are upper-cased
// there, so lookups compare against upper-case literals.
struct IcsProperty {
    QString name;                 // upper case
    QHash<QString, QString> params; // upper-case names
    QString value;
};

// A logical line after unfolding, with the 1-based number of the physical line it began on.
struct IcsLine {
    int line = 0;
    QString text;
};

// Unfolds continuation lines (a line beginning with a space or tab continues
// the one before) and keeps the line number where each logical line starts.
QList<IcsLine> unfold(const QString &text)
{
    QList<IcsLine> out;
    // Splitting on '\n' and chopping a trailing '\r' reads both LF and CRLF files. Blank lines are
    // dropped. A continuation loses its first character (the space or tab) and is joined with no
    // separator, so "SUMMARY:Bears a" followed by " t Lions" becomes "SUMMARY:Bears at Lions".
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString l = raw.at(i);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (!out.isEmpty() && (l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t'))))
            out.last().text += l.mid(1);
        else if (!l.isEmpty())
            out.append({i + 1, l});
    }
    return out;
}

IcsProperty parseProperty(const QString &l)
{
    IcsProperty p;
    // The name and parameters end at the first colon outside quotes.
    bool quoted = false;
    int colon = -1;
    for (int i = 0; i < l.size(); ++i) {
        if (l.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && l.at(i) == QLatin1Char(':')) {
            colon = i;
            break;
        }
    }
    // Without a colon, the whole line is the head and the value is empty.
    const QString head = colon < 0 ? l : l.left(colon);
    p.value = colon < 0 ? QString() : l.mid(colon + 1);
    const QStringList parts = head.split(QLatin1Char(';'));
    p.name = parts.value(0).trimmed().toUpper();
    // Parameters without '=' or with an empty name are skipped, and one pair of surrounding quotes
    // is stripped from a value. A repeated parameter name keeps the later value, since
    // QHash::insert replaces.
    for (int i = 1; i < parts.size(); ++i) {
        const int eq = parts.at(i).indexOf(QLatin1Char('='));
        if (eq > 0) {
            QString v = parts.at(i).mid(eq + 1);
            if (v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')) && v.size() >= 2)
                v = v.mid(1, v.size() - 2);
            p.params.insert(parts.at(i).left(eq).trimmed().toUpper(), v);
        }
    }
    return p;
}

// A backslash takes the next character literally, so "a\,b" gives "a,b". The exceptions are \n and
// \N, which become a space. A lone backslash at the end is kept, and the result is trimmed.
QString unescapeText(const QString &v)
{
    QString out;
    for (int i = 0; i < v.size(); ++i) {
        if (v.at(i) == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QLatin1Char(' ') : n;
        } else {
            out += v.at(i);
        }
    }
    return out.trimmed();
}

// DTSTART's value as a moment: with TZID in that zone, with Z in UTC, else in
// `floating`. A date without a time is refused (a game has a kick-off).
std::optional<QDateTime> icsMoment(const IcsProperty &p, const QTimeZone &floating, QString &why)
{
    // The value must be exactly 8 digits, 'T', 6 digits and an optional Z. A bare date fails here;
    // fromString then refuses impossible values such as month 13 or hour 25.
    static const QRegularExpression form(QStringLiteral("^(\\d{8})T(\\d{6})(Z?)$"));
    const auto m = form.match(p.value.trimmed());
    if (!m.hasMatch()) {
        why = S("bad DTSTART \"%1\" (a date and time such as 20260913T130000)").arg(p.value);
        return std::nullopt;
    }
    const QDate d = QDate::fromString(m.captured(1), S("yyyyMMdd"));
    const QTime t = QTime::fromString(m.captured(2), S("HHmmss"));
    if (!d.isValid() || !t.isValid()) {
        why = S("bad DTSTART \"%1\"").arg(p.value);
        return std::nullopt;
    }
    QTimeZone zone = floating;
    // A trailing Z wins over any TZID. A TZID goes through zoneFromName, so both the user-style
    // names (Eastern, E) and zone identifiers are accepted.
    if (!m.captured(3).isEmpty()) {
        zone = QTimeZone::utc();
    } else if (p.params.contains(S("TZID"))) {
        const auto z = zoneFromName(p.params.value(S("TZID")));
        if (!z) {
            why = S("unknown time zone \"%1\"").arg(p.params.value(S("TZID")));
            return std::nullopt;
        }
        zone = *z;
    }
    return QDateTime(d, t, zone);
}

// "Away at Home", "Away @ Home", "Home vs Away" (also "vs." and "v").
bool splitSummary(const QString &summary, QString &away, QString &home)
{
    // "at" is tried before "vs". The lazy first group splits at the first separator word with
    // whitespace on both sides. "Bears at Lions" gives away Bears and home Lions; "Lions vs.
    // Bears" gives home Lions and away Bears.
    static const QRegularExpression at(QStringLiteral("^(.+?)\\s+(?:at|@)\\s+(.+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression vs(QStringLiteral("^(.+?)\\s+(?:vs\\.?|v\\.?)\\s+(.+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    if (auto m = at.match(summary); m.hasMatch()) {
        away = m.captured(1).trimmed();
        home = m.captured(2).trimmed();
        return true;
    }
    if (auto m = vs.match(summary); m.hasMatch()) {
        home = m.captured(1).trimmed();
        away = m.captured(2).trimmed();
        return true;
    }
    return false;
}

} // namespace

ScheduleFile readScheduleIcs(const QByteArray &bytes, const ScheduleReadOptions &options)
{
    ScheduleFile file;
    const QTimeZone floating = zoneOr(options);
    // The name is upper-cased to match parseProperty's names. When it is empty, weeks come from
    // the dates.
    const QString weekProperty = options.weekProperty.trimmed().toUpper();
    // Holds what one event said. Problems are only noted here and reported in the second pass,
    // each against the event's BEGIN line.
    struct Event {
        int line = 0;
        QString summary;
        std::optional<QDateTime> start;
        QString startError;
        QString weekText;
        bool hasStart = false;
    };
    QList<Event> events;
    bool inEvent = false;
    bool sawCalendar = false;
    Event current;
    // Only properties between BEGIN:VEVENT and END:VEVENT are used. A new BEGIN:VEVENT discards an
    // unfinished event, and an event never ended is never stored. A repeated SUMMARY or DTSTART
    // keeps the last one. END:VCALENDAR is not checked.
    for (const IcsLine &l : unfold(decodeImportText(bytes))) {
        const IcsProperty p = parseProperty(l.text);
        const QString value = p.value.trimmed().toUpper();
        if (p.name == QLatin1String("BEGIN") && value == QLatin1String("VCALENDAR")) {
            sawCalendar = true;
        } else if (p.name == QLatin1String("BEGIN") && value == QLatin1String("VEVENT")) {
            inEvent = true;
            current = Event();
            current.line = l.line;
        } else if (p.name == QLatin1String("END") && value == QLatin1String("VEVENT")) {
            if (inEvent)
                events << current;
            inEvent = false;
        } else if (inEvent && p.name == QLatin1String("SUMMARY")) {
            current.summary = unescapeText(p.value);
        } else if (inEvent && p.name == QLatin1String("DTSTART")) {
            current.hasStart = true;
            // A DTSTART error text is kept here and reported only if the event's SUMMARY is
            // usable.
            current.start = icsMoment(p, floating, current.startError);
        } else if (inEvent && !weekProperty.isEmpty() && p.name == weekProperty) {
            current.weekText = unescapeText(p.value);
        }
    }
    if (!sawCalendar) {
        file.errors.append({1, S("not an iCalendar file (no BEGIN:VCALENDAR)")});
        return file;
    }

    // The earliest Eastern date among events whose DTSTART parsed, including events later refused
    // for their SUMMARY. It is used only when weeks come from dates.
    QDate first;
    for (const Event &e : events) {
        if (e.start) {
            const QDate d = e.start->toTimeZone(easternZone()).date();
            if (!first.isValid() || d < first)
                first = d;
        }
    }
    // The first run of digits in the week property's text is the week, so "Week 12" gives 12.
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    for (const Event &e : events) {
        auto bad = [&](const QString &why) { file.errors.append({e.line, why}); };
        ScheduleLine g;
        g.line = e.line;
        // The checks run in order: summary, DTSTART present, DTSTART valid, week. Each event gets
        // at most one error.
        if (!splitSummary(e.summary, g.away, g.home)) {
            bad(S("SUMMARY \"%1\" names no game (\"Away at Home\", \"Away @ Home\" or \"Home vs Away\")")
                    .arg(e.summary));
            continue;
        }
        if (!e.hasStart) {
            bad(S("the event has no DTSTART"));
            continue;
        }
        if (!e.start) {
            bad(e.startError);
            continue;
        }
        const QDateTime eastern = e.start->toTimeZone(easternZone());
        // The Eastern wall clock is relabelled as UTC without shifting it. For example, 17:00Z in
        // summer is 13:00 Eastern and is stored as 13:00 UTC.
        g.kickoff = QDateTime(eastern.date(), eastern.time(), QTimeZone::utc());
        if (weekProperty.isEmpty()) {
            // `first` is valid here, since this event's own start was counted in it.
            g.week = footballWeek(first, eastern.date());
        } else {
            const auto m = digits.match(e.weekText);
            // parseWholeNumber's 1..99 range refuses weeks 0 and 100. The message names the
            // property as the user wrote it.
            const auto week = m.hasMatch() ? parseWholeNumber(m.captured(1), 1, 99) : std::nullopt;
            if (!week) {
                bad(S("no week number in %1 \"%2\"").arg(options.weekProperty, e.weekText));
                continue;
            }
            g.week = *week;
        }
        // Only dates reach this: week 100 begins 693 days after the opening Tuesday.
        if (g.week > 99) {
            bad(S("the game falls after week 99"));
            continue;
        }
        file.games << g;
    }
    // Games are numbered in kick-off order within each week.
    std::stable_sort(file.games.begin(), file.games.end(), [](const ScheduleLine &a, const ScheduleLine &b) {
        return a.week != b.week ? a.week < b.week : a.kickoff < b.kickoff;
    });
    numberGames(file);
    sortErrors(file.errors);
    return file;
}

} // namespace gv
