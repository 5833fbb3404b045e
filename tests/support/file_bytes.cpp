/*
 * Reads and writes whole files for tests. An unreadable file reads as empty, and a write truncates
 * first and fails the test if the file cannot be opened.
 */
#include "support/file_bytes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace gv::test {

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &file, const QByteArray &content)
{
    QFile f(file);
    // ASSERT_TRUE returns from this void function on failure, so nothing is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    f.write(content);
}

} // namespace gv::test
