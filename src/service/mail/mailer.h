#pragma once

#include "service/config.h"

#include <QString>

namespace gv::service {

// The service's own mail (confirmations, password resets, reminders): plain
// text messages to one recipient through the SMTP server of the [smtp]
// settings. Holds only the settings, so any worker thread may send at the same
// time; every send opens a connection of its own.
class Mailer {
public:
    explicit Mailer(const ServiceConfig &config);

    // False when no SMTP host is set: the service sends no mail then.
    bool configured() const { return !m_host.isEmpty(); }

    // Sends one message to `to`. False (with the reason in *why) when mail is
    // off, the address cannot be used, or the SMTP server did not take it.
    bool send(const QString &to, const QString &subject, const QString &textBody, QString *why = nullptr) const;

    // An absolute link to `pathAndQuery` ("/fplogin?..."), on the configured
    // public address, never on what a request claims its host to be.
    QString link(const QString &pathAndQuery) const;

private:
    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    QString m_fromAddress;
    QString m_fromName;
    QString m_linkBase;
};

} // namespace gv::service
