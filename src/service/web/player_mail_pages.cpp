// A player's mail from the service: the one-time link of "Forgot password"
// (/login/forgot, /login/reset) and the receipt of a save.

#include "service/config.h"
#include "service/store/player_logins.h"
#include "service/store/pool_store.h"
#include "service/store/session_store.h"
#include "service/web/player_web.h"

#include <httplib.h>

#include <QUrl>
#include <cstdio>

namespace gv::service {

namespace {

// Every token call in this file (issue, peek, redeem, revoke) passes this purpose.
const char *kResetPurpose = "player-reset";
// A reset token's lifetime in minutes, passed to issue; the mail's "within an hour" text matches
// it.
const int kResetMinutes = 60;

// Renders the "Forgot password" form with the admin prefilled. The page gets only a notice, never
// an error message.
void forgotPage(PlayerWeb &web, const httplib::Request &req, httplib::Response &res, const QString &adminId,
                const std::string &notice)
{
    PageData d;
    d.set("csrf", web.cookies.csrfToken(req, res, kPlayerCsrfCookie));
    d.set("admin", adminId.toStdString());
    d.set("adminQuery", QUrl::toPercentEncoding(adminId).toStdString());
    setPageMessages(d, {}, notice);
    sendPage(res, renderPage("player_forgot.mustache", d, "Forgot password"));
}

// Renders the new-password form. The token goes into the page so the POST can send it back. When
// the link is refused, an empty token is passed, so the refused page carries no token.
void resetPage(PlayerWeb &web, const httplib::Request &req, httplib::Response &res, const QString &token,
               const std::string &message)
{
    PageData d;
    d.set("csrf", web.cookies.csrfToken(req, res, kPlayerCsrfCookie));
    d.set("token", token.toStdString());
    setPageMessages(d, message);
    sendPage(res, renderPage("player_reset.mustache", d, "New password"));
}

// The account and player a reset token was issued for.
bool subjectOf(const QString &subject, QString *adminId, qlonglong *playerId)
{
    // Splits at the last colon, so an admin id that contains colons still parses: "a:b:42" gives
    // admin "a:b" and player 42. With no colon, lastIndexOf gives -1 and the result is false. A
    // leading colon (index 0) also fails, so an empty admin id is never accepted.
    const qsizetype colon = subject.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    *playerId = subject.mid(colon + 1).toLongLong(&ok);
    *adminId = subject.left(colon);
    return colon > 0 && ok;
}

} // namespace

void mailReceipt(PlayerWeb &web, const PoolAccess &access, const QString &weekName, const QStringList &changes)
{
    // Nothing is sent when mail is not configured or the player has no address.
    if (!web.mailer.configured() || access.me.email.isEmpty())
        return;
    // Each changed line is indented two spaces: join puts the indent between lines and the prefix
    // adds it before the first, so {"A","B"} becomes "  A\n  B". The link points at the pool page,
    // base plus "/".
    const QString body = QStringLiteral("Hello %1,\n\nYour picks for %2 in the pool %3 are saved:\n\n%4\n\n"
                                        "See or change them before each game kicks off at:\n%5\n")
                             .arg(access.me.alias, weekName, access.pool.title,
                                  QStringLiteral("  ") + changes.join(QStringLiteral("\n  ")),
                                  web.mailer.link(QString::fromStdString(access.base + "/")));
    QString why;
    // A failed send is only logged to stderr; the save that called this is not undone.
    if (!web.mailer.send(access.me.email, QStringLiteral("%1: picks saved for %2").arg(access.pool.title, weekName),
                         body, &why))
        std::fprintf(stderr, "gridvale-server: the receipt of a save could not be mailed: %s\n", qPrintable(why));
}

void addPasswordResetRoutes(httplib::Server &s, PlayerWeb &web)
{
    s.Get("/login/forgot", [&web](const httplib::Request &req, httplib::Response &res) {
        // Both forgot routes answer 404 when mail is not configured. The log-in page uses canReset
        // to decide whether to show its link.
        if (!web.mailer.configured())
            return sendNotFound(res);
        forgotPage(web, req, res, formField(req, "admin").trimmed(), {});
    });
    s.Post("/login/forgot", [&web](const httplib::Request &req, httplib::Response &res) {
        if (!CookieScope::csrfMatches(req, kPlayerCsrfCookie))
            return sendExpiredForm(res);
        if (!web.mailer.configured())
            return sendNotFound(res);
        const QString adminId = formField(req, "admin").trimmed();
        // findAlias returning 0 is treated as "no such player", and the player lookup is skipped.
        const qlonglong playerId = web.logins.findAlias(adminId, formField(req, "alias"));
        const std::optional<MemberRecord> player =
            playerId ? web.reader.player(adminId, playerId) : std::optional<MemberRecord>();
        if (player && !player->email.isEmpty()) {
            // The token's subject is "admin:playerId", which is the form subjectOf parses back.
            // The reset POST builds the same string to revoke.
            const QString token = web.tokens.issue(QString::fromLatin1(kResetPurpose),
                                                   adminId + QLatin1Char(':') + QString::number(playerId), kResetMinutes);
            const QString body =
                QStringLiteral("Hello %1,\n\nTo set a new web password for the pool of %2, open this link within an "
                               "hour:\n%3\n\nIf you did not ask for it, ignore this message; your password stays as "
                               "it is.\n")
                    .arg(player->alias, adminId, web.mailer.link(QStringLiteral("/login/reset?token=") + token));
            QString why;
            if (!web.mailer.send(player->email, QStringLiteral("Your Gridvale pool password"), body, &why))
                std::fprintf(stderr, "gridvale-server: a password link could not be mailed: %s\n", qPrintable(why));
        }
        // The same answer whether or not the player exists or has an address.
        forgotPage(web, req, res, adminId,
                   "If this pool has a player of that alias with an e-mail address, a link to set a new password is "
                   "on its way there.");
    });
    s.Get("/login/reset", [&web](const httplib::Request &req, httplib::Response &res) {
        const QString token = formField(req, "token");
        // peek checks the token without redeeming it, so opening the link twice still shows the
        // form. An unknown or expired token answers 410 Gone and renders the form without a token.
        if (web.tokens.peek(QString::fromLatin1(kResetPurpose), token).isEmpty()) {
            res.status = 410;
            return resetPage(web, req, res, {}, "This link has expired or was used already; ask for a new one.");
        }
        resetPage(web, req, res, token, {});
    });
    s.Post("/login/reset", [&web](const httplib::Request &req, httplib::Response &res) {
        if (!CookieScope::csrfMatches(req, kPlayerCsrfCookie))
            return sendExpiredForm(res);
        const QString token = formField(req, "token");
        const QString password = formField(req, "password");
        // The length is checked first, so a 5-character password gets the length message even if
        // the two fields also differ. size() counts UTF-16 code units, not characters.
        if (password.size() < 8 || password != formField(req, "password2")) {
            res.status = 400;
            return resetPage(web, req, res, token,
                             password.size() < 8 ? "The new password needs at least 8 characters."
                                                 : "The two passwords differ.");
        }
        QString adminId;
        qlonglong playerId = 0;
        // The password checks above run before redeem, so a mistyped form never reaches redeem. A
        // subject that does not parse, or names no player, ends in the same 410 answer as an
        // expired token.
        const std::optional<MemberRecord> player =
            subjectOf(web.tokens.redeem(QString::fromLatin1(kResetPurpose), token), &adminId, &playerId)
                ? web.reader.player(adminId, playerId)
                : std::nullopt;
        if (!player) {
            res.status = 410;
            return resetPage(web, req, res, {}, "This link has expired or was used already; ask for a new one.");
        }
        // After the new password is stored, the tokens for the same subject are revoked and every
        // session of this player is closed. logins.forget then gets the player's alias as stored.
        // The redirect adds reset=1, which makes the log-in page show its notice.
        web.pools.setWebPassword(adminId, playerId, password);
        web.tokens.revoke(QString::fromLatin1(kResetPurpose), adminId + QLatin1Char(':') + QString::number(playerId));
        web.sessions.closePlayer(adminId, playerId);
        web.logins.forget(adminId, player->alias);
        res.set_redirect("/login?admin=" + QUrl::toPercentEncoding(adminId).toStdString() + "&reset=1", 303);
    });
}

} // namespace gv::service
