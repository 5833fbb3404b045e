/*
 * Turns the build's version numbers into the two texts the program shows and stores, with fixed
 * fallbacks when the version is unknown.
 */
#include "app/version.h"

#include "app/build_config.h"

namespace gv {

ProgramVersion builtVersion()
{
    return {GV_VERSION_MAJOR, GV_VERSION_MINOR, GV_VERSION_RELEASE, GV_VERSION_BUILD, true};
}

static QString joined(const ProgramVersion &v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

QString splashVersionText(const ProgramVersion &v)
{
    if (!v.known)
        return QStringLiteral("Version 13.0");
    QString s = QStringLiteral("Version ") + joined(v);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString globalsVersionText(const ProgramVersion &v)
{
    // Cut to ten characters: for example, 13.0.0.1234 becomes 13.0.0.123.
    return v.known ? joined(v).left(10) : QString();
}

} // namespace gv
