#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest show texts (and lists of texts) readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
