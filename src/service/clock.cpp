/*
 * Gives the service's "now" in UTC: the moment in the configured clock file, read again at every
 * call, else the system clock.
 */
#include "service/clock.h"

#include <QFile>

namespace gv::service {

QDateTime ServiceClock::now() const
{
    if (!m_file.isEmpty()) {
        QFile f(m_file);
        if (f.open(QIODevice::ReadOnly)) {
            const QDateTime set = QDateTime::fromString(QString::fromUtf8(f.read(64)).trimmed(), Qt::ISODate);
            if (set.isValid())
                return set.toUTC();
        }
    }
    return QDateTime::currentDateTimeUtc();
}

} // namespace gv::service
