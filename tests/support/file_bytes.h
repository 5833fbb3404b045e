#pragma once

#include <QByteArray>
#include <QString>

namespace gv::test {

// The whole content of `file`; empty when it cannot be read.
QByteArray readAll(const QString &file);
// Replaces the content of `file`; a file that cannot be written fails the test.
void writeAll(const QString &file, const QByteArray &content);

} // namespace gv::test
