#include "scoring/needs.h"

#include <QSet>
#include <cstdlib>

namespace gv {

namespace {

QString N(int v)
{
    return QString::number(v);
}

const QString kOut = QStringLiteral("...");

// A range as the text writes it: "(" + from + between + to + ")".
QString range(const QString &from, const char *between, const QString &to)
{
    return QStringLiteral("(") + from + QLatin1String(between) + to + QStringLiteral(")");
}

// The "and" form writes the side and the first range; the "or" form the side,
// the first range, "or" and the second (which the pool's texts sometimes space
// differently).
QString phrase(const QString &p, NeedsForm form, const QString &first, const QString &second)
{
    if (form == NeedsForm::And)
        return p + QStringLiteral(" and ") + first;
    return p + QLatin1Char(' ') + first + QStringLiteral(" or ") + second;
}

// Closest without going over: the entry wins with a tie-breaker from his own
// value up to just below the nearest competitor above him.
QString withoutGoingOver(const QString &p, int g, int lo, int hi, NeedsForm form)
{
    if (lo > g) {
        const QString r = range(N(lo + 1), " - ", N(g));
        return phrase(p, form, r, r);
    }
    if (lo == 0 && g == 0)
        return QString();
    const QString any = QStringLiteral("Any#");
    if (lo == 0 && g > 0 && hi == 100)
        return phrase(p, form, range(N(g), " - ", any), range(N(g), " - ", any));
    if (lo == 0 && g > 0)
        return phrase(p, form, range(N(0), " - ", N(hi - 1)), range(N(0), " -", N(hi - 1)));
    if (hi == 100)
        return phrase(p, form, range(N(g), " - ", any), range(N(g), " - ", any));
    return phrase(p, form, range(N(g), " - ", N(hi - 1)), range(N(g), "-", N(hi - 1)));
}

// Closest either way: the entry wins with a tie-breaker up to half way to the
// nearest competitors on either side.
QString eitherWay(const QString &p, int g, int lo, int hi, NeedsForm form)
{
    if (lo > g)
        return QString();
    const int low = g - (g - lo) / 2;
    const int high = hi == 100 ? 100 : g + (hi - g) / 2;
    const QString any = QStringLiteral("Any#");
    if (lo == 0 && g == 0)
        return phrase(p, form, range(N(0), " - ", N(high)), range(N(0), " -", N(high)));
    if (lo == 0 && g > 0 && hi == 100)
        return phrase(p, form, range(N(low), " - ", any), range(N(low), "- ", any));
    if (hi == 100)
        return phrase(p, form, range(N(low), " - ", any), range(N(low), " - ", any));
    return phrase(p, form, range(N(low), " - ", N(high)), range(N(low), " - ", N(high)));
}

// Tightens [lo, hi] around the entry's own value g with a competitor's value v.
void narrow(int v, int g, int &lo, int &hi)
{
    if (v < g && v > lo)
        lo = v;
    if (v > g && v < hi)
        hi = v;
}

} // namespace

QString NeedsText(const QString &pick, int margin, int lo, int hi, NeedsForm form, const RankingRules &rules)
{
    if (!rules.useTieBreaker)
        return pick;
    if (rules.closestWithoutGoingOver)
        return withoutGoingOver(pick, margin, lo, hi, form);
    return eitherWay(pick, margin, lo, hi, form);
}

QStringList ComputeNeeds(std::vector<RankingEntry> &entries, int maxWins, const RankingRules &rules)
{
    for (RankingEntry &e : entries)
        e.behind = std::abs(e.wins - maxWins);

    QSet<QString> leaderPicks;
    for (const RankingEntry &e : entries) {
        if (e.behind == 0)
            leaderPicks.insert(e.remainingPick);
    }

    QStringList texts;
    texts.reserve(qsizetype(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) {
        const RankingEntry &me = entries[k];
        const int g = me.margin;
        int lo = 0;
        int hi = 100;
        if (me.behind >= 2) {
            texts << kOut;
        } else if (me.behind == 1) {
            bool out = false;
            for (size_t j = 0; j < entries.size() && !out; ++j) {
                const RankingEntry &other = entries[j];
                if (j == k || other.behind > 1)
                    continue;
                if (other.behind == 0) {
                    if (other.remainingPick == me.remainingPick)
                        out = true;
                    else
                        narrow(other.margin, g, lo, hi);
                } else if (other.remainingPick == me.remainingPick) {
                    narrow(other.margin, g, lo, hi);
                }
            }
            texts << (out ? kOut : NeedsText(me.remainingPick, g, lo, hi, NeedsForm::And, rules));
        } else {
            bool clinched = true;
            for (size_t j = 0; j < entries.size(); ++j) {
                const RankingEntry &other = entries[j];
                if (j == k || other.behind > 1)
                    continue;
                if (other.behind == 1) {
                    // A one-behind player whose side some leader shares cannot
                    // pass that leader, so he is no threat.
                    if (!leaderPicks.contains(other.remainingPick)) {
                        clinched = false;
                        narrow(other.margin, g, lo, hi);
                    }
                } else {
                    clinched = false;
                    if (other.remainingPick == me.remainingPick)
                        narrow(other.margin, g, lo, hi);
                }
            }
            texts << (clinched ? QStringLiteral("Won outright")
                               : NeedsText(me.remainingPick, g, lo, hi, NeedsForm::Or, rules));
        }
    }
    return texts;
}

} // namespace gv
