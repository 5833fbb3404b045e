#pragma once

#include <QDateTime>
#include <QString>

namespace gv::service {

// "Now" for the decisions that follow the games: which have kicked off and
// so are locked, which week is current, whose picks are shown. The system
// clock, unless the configuration names a clock file (service/clock_file),
// whose content, an ISO moment such as "2026-09-13T17:00:00Z", is read at
// every call: a rehearsal of a game day, or a test, moves time by writing it.
class ServiceClock {
public:
    explicit ServiceClock(const QString &file = QString()) : m_file(file) {}

    // In UTC. A clock file that cannot be read or holds no moment gives the
    // system clock.
    QDateTime now() const;

private:
    QString m_file;
};

} // namespace gv::service
