#pragma once

#include "service_fixture.h"
#include "web_client.h"

#include "service/store/published_store.h"

#include <QMap>
#include <QString>

namespace gv::test {

// A running service with a published league and two pools sent by the
// program, for the players' pages. "pooladmin" keeps pool 3 ("Friday <Picks>
// & "Co" 🏈": spreads, tie-breaker, Eastern time) with Zed, Amy and
// `Bo <b>&"😀`, and pool 4 with Amy only; "other" keeps a pool 3 of its own
// with a Zed of its own. Week 1: BUF at MIA (Sun 13 Sep 2026, 1:00 PM
// Eastern, MIA by 3.5), NE at NYJ (4:25 PM, NE by 1), LV at KC (8:20 PM, the
// tie-breaker game, KC by 7); week 2: MIA at BUF, NYJ at NE. The service's
// clock stands on Thursday 10 Sep until a test moves it.
class PlayerSite {
public:
    explicit PlayerSite(const QMap<QString, QString> &settings = {}, StoreKind kind = StoreKind::Sqlite);

    // Moves the service's clock ("2026-09-13T17:00:00Z").
    void setClock(const QString &isoUtc);
    // Publishes the league again with week `week` locked or not.
    void lockWeek(int week, bool locked);
    // Sets the scores of a week-1 game.
    void score(int game, int away, int home);

    // Logs `client` in; fails the test when it is refused.
    void logIn(WebClient &client, const QString &alias, const QString &password, const QString &admin = S("pooladmin"),
               const QString &pool = S("3"));
    // The team stored for a pick of pooladmin's pool league, "" when none.
    QString storedPick(qlonglong player, int week, int game, const QString &admin = S("pooladmin"));
    // Every stored pick of a player's week, game → team; `rows` counts the
    // rows that hold them (a game stored twice would count twice).
    QMap<int, QString> storedWeek(qlonglong player, int week, int *rows, const QString &admin = S("pooladmin"));

    static service::League league();

    RunningService svc;
    StoreBeside store;
    service::League published;
};

inline const char *kZedPassword = "zed-pass-1";
inline const char *kAmyPassword = "amy-pass-2";
inline const char *kBoPassword = "bo-pass-33";
inline const char *kBoAlias = "Bo <b>&\"\xF0\x9F\x98\x80";

} // namespace gv::test
