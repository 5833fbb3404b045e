/*
 * Reads the smaller CSV imports (teams, players, scores, spreads) into ImportFile rows plus
 * per-line errors. open parses the bytes and the header for every reader. Teams and players are
 * checked field by field, with duplicate detection. Scores and spreads go through readGameLines,
 * which reads each line's game reference with readGameRef and passes the remaining columns to a
 * per-file callback. A line with any error is kept out of rows, and its error is kept.
 */
#include "formats/table_files.h"

#include "formats/field_values.h"

#include <QSet>
#include <functional>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Parses the file and its header; false when there is nothing to read on.
bool open(const QByteArray &bytes, const QStringList &required, const QStringList &optional, CsvDocument &doc,
          std::optional<CsvHeader> &header, QList<LineError> &errors)
{
    // `errors` is overwritten with the parse errors, so open must run before anything else adds to
    // it. CsvHeader may then append header errors of its own.
    doc = parseCsv(bytes);
    errors = doc.errors;
    if (doc.records.isEmpty()) {
        if (errors.isEmpty())
            errors.append({1, S("the file holds no header line")});
        return false;
    }
    header.emplace(doc.records.first(), required, optional, errors);
    return header->valid();
}

// Week plus Game, or Week plus Away and Home.
bool readGameRef(const CsvHeader &h, const CsvRecord &r, GameRef &ref, QString &why)
{
    // Week is always needed, in 1..99. A non-empty Game wins and the teams are not read; otherwise
    // game stays 0. For example, Week 3 with an empty Game, Away Bears and Home Lions gives {3, 0,
    // Bears, Lions}.
    const auto week = parseWholeNumber(h.field(r, S("Week")), 1, 99);
    if (!week) {
        why = S("bad week \"%1\" (1 to 99)").arg(h.field(r, S("Week")));
        return false;
    }
    ref.week = *week;
    const QString game = h.field(r, S("Game"));
    if (!game.isEmpty()) {
        const auto g = parseWholeNumber(game, 1, 98);
        if (!g) {
            why = S("bad game number \"%1\" (1 to 98)").arg(game);
            return false;
        }
        ref.game = *g;
        return true;
    }
    ref.away = h.field(r, S("Away"));
    ref.home = h.field(r, S("Home"));
    if (ref.away.isEmpty() || ref.home.isEmpty()) {
        why = S("the game needs its number or both teams");
        return false;
    }
    return true;
}

// A file-level check, reported on the header's line: without Game, or both Away and Home, no row
// could name its game.
bool gameColumnsPresent(const CsvHeader &h, int line, QList<LineError> &errors)
{
    if (h.has(S("Game")) || (h.has(S("Away")) && h.has(S("Home"))))
        return true;
    errors.append({line, S("missing columns Game, or Away and Home")});
    return false;
}

void sortErrors(QList<LineError> &errors)
{
    std::stable_sort(errors.begin(), errors.end(),
                     [](const LineError &a, const LineError &b) { return a.line < b.line; });
}

// A file of game lines (Week plus Game, or Week plus Away and Home) with the
// columns `own` beside them. `rest` reads the other fields of a line into it
// and gives why it cannot (empty when it could); a line with an error is left
// out and the error kept.
template <class Line>
ImportFile<Line> readGameLines(const QByteArray &bytes, const QStringList &own,
                               const std::function<QString(const CsvHeader &, const CsvRecord &, Line &)> &rest)
{
    ImportFile<Line> out;
    CsvDocument doc;
    std::optional<CsvHeader> h;
    // Week plus `own` are required, and Game, Away and Home are optional to CsvHeader;
    // gameColumnsPresent then insists on Game or both teams. The || evaluates left to right, so *h
    // is used only after open has placed a valid header.
    if (!open(bytes, QStringList{S("Week")} + own, {S("Game"), S("Away"), S("Home")}, doc, h, out.errors) ||
        !gameColumnsPresent(*h, doc.records.first().line, out.errors))
        return out;
    for (qsizetype i = 1; i < doc.records.size(); ++i) {
        const CsvRecord &r = doc.records.at(i);
        Line line;
        line.line = r.line;
        QString why;
        // `rest` runs only for a good reference, and an empty string from it means success. A line
        // therefore reports at most one error.
        if (readGameRef(*h, r, line.ref, why))
            why = rest(*h, r, line);
        if (!why.isEmpty()) {
            out.errors.append({r.line, why});
            continue;
        }
        out.rows << line;
    }
    sortErrors(out.errors);
    return out;
}

} // namespace

ImportFile<TeamLine> readTeamsCsv(const QByteArray &bytes)
{
    ImportFile<TeamLine> out;
    CsvDocument doc;
    std::optional<CsvHeader> h;
    if (!open(bytes, {S("TeamID"), S("City"), S("Mascot")}, {S("Conference"), S("Division")}, doc, h, out.errors))
        return out;
    // Team IDs are compared exactly, case included. The first of two lines with the same ID is
    // kept. The 4-character limit counts UTF-16 code units.
    QSet<QString> seen;
    for (qsizetype i = 1; i < doc.records.size(); ++i) {
        const CsvRecord &r = doc.records.at(i);
        TeamLine t{r.line, h->field(r, S("TeamID")), h->field(r, S("City")), h->field(r, S("Mascot")),
                   h->field(r, S("Conference")), h->field(r, S("Division"))};
        if (t.teamId.isEmpty())
            out.errors.append({r.line, S("TeamID is required")});
        else if (t.teamId.size() > 4)
            out.errors.append({r.line, S("TeamID \"%1\" is longer than 4 characters").arg(t.teamId)});
        else if (seen.contains(t.teamId))
            out.errors.append({r.line, S("team %1 appears twice").arg(t.teamId)});
        else {
            seen.insert(t.teamId);
            out.rows << t;
        }
    }
    return out;
}

ImportFile<PlayerLine> readPlayersCsv(const QByteArray &bytes)
{
    ImportFile<PlayerLine> out;
    CsvDocument doc;
    std::optional<CsvHeader> h;
    if (!open(bytes, {S("Alias")}, {S("FirstName"), S("LastName"), S("Email"), S("Phone")}, doc, h, out.errors))
        return out;
    // Aliases are lower-cased for the duplicate check only, so "Ann" after "ann" is refused; the
    // row keeps the alias as written.
    QSet<QString> seen;
    for (qsizetype i = 1; i < doc.records.size(); ++i) {
        const CsvRecord &r = doc.records.at(i);
        PlayerLine p{r.line, h->field(r, S("Alias")), h->field(r, S("FirstName")), h->field(r, S("LastName")),
                     h->field(r, S("Email")), h->field(r, S("Phone"))};
        if (p.alias.isEmpty())
            out.errors.append({r.line, S("Alias is required")});
        else if (p.alias.size() > 20)
            out.errors.append({r.line, S("alias \"%1\" is longer than 20 characters").arg(p.alias)});
        else if (seen.contains(p.alias.toLower()))
            out.errors.append({r.line, S("alias \"%1\" appears twice in the file").arg(p.alias)});
        else {
            seen.insert(p.alias.toLower());
            out.rows << p;
        }
    }
    return out;
}

ImportFile<ScoreLine> readScoresCsv(const QByteArray &bytes)
{
    return readGameLines<ScoreLine>(bytes, {S("AwayScore"), S("HomeScore")},
                                    [](const CsvHeader &h, const CsvRecord &r, ScoreLine &s) {
                                        // Both scores are required on every line, each in 0..999.
                                        const auto a = parseWholeNumber(h.field(r, S("AwayScore")), 0, 999);
                                        const auto hs = parseWholeNumber(h.field(r, S("HomeScore")), 0, 999);
                                        if (!a || !hs)
                                            return S("bad score \"%1\" - \"%2\" (whole numbers from 0)")
                                                .arg(h.field(r, S("AwayScore")), h.field(r, S("HomeScore")));
                                        s.awayScore = *a;
                                        s.homeScore = *hs;
                                        return QString();
                                    });
}

ImportFile<SpreadLine> readSpreadsCsv(const QByteArray &bytes)
{
    return readGameLines<SpreadLine>(bytes, {S("Favorite"), S("Spread")},
                                     [](const CsvHeader &h, const CsvRecord &r, SpreadLine &s) {
                                         // The favourite is taken as written, with no check
                                         // against the game's teams. An empty Spread means 0.
                                         s.favorite = h.field(r, S("Favorite"));
                                         const QString text = h.field(r, S("Spread"));
                                         const auto spread =
                                             text.isEmpty() ? std::optional<double>(0.0) : parseSpread(text);
                                         if (!spread)
                                             return S("bad spread \"%1\"").arg(text);
                                         s.spread = *spread;
                                         return QString();
                                     });
}

} // namespace gv
