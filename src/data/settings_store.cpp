/*
 * Keeps per-user settings in an INI file through QSettings. Each call opens its own QSettings on
 * the file path and drops it before returning, so no QSettings object is kept between calls.
 * Top-level values live under "Settings/<name>". Values that belong to one data folder live under
 * a group named from a SHA-256 digest of that folder's path. Every write goes through writeKeys:
 * it creates the parent folder and the file, sets the file to owner read/write, writes and syncs,
 * then sets that permission again.
 */
#include "data/settings_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace gv {

static const QString kGroup = QStringLiteral("Settings");

SettingsStore::SettingsStore(const QString &filePath)
    : m_path(filePath)
{
}

QString SettingsStore::defaultPath()
{
    // The user-scope INI location for organisation and application "Gridvale". Only its file name
    // is used; nothing is read from it.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Gridvale"), QStringLiteral("Gridvale"));
    return s.fileName();
}

static QString key(const QString &name)
{
    return kGroup + QLatin1Char('/') + name;
}

QString SettingsStore::text(const QString &name, const QString &fallback) const
{
    QSettings s(m_path, QSettings::IniFormat);
    const QVariant v = s.value(key(name));
    // An invalid variant means the key is absent. A key present with an empty value returns empty
    // text, not the fallback.
    return v.isValid() ? v.toString() : fallback;
}

bool SettingsStore::contains(const QString &name) const
{
    QSettings s(m_path, QSettings::IniFormat);
    return s.contains(key(name));
}

int SettingsStore::number(const QString &name, int fallback) const
{
    bool ok = false;
    // Parsed in base 10 after trimming: " 42 " reads 42, while "0x2A", "abc" or a missing key read
    // as the fallback.
    const int v = text(name).trimmed().toInt(&ok, 10);
    return ok ? v : fallback;
}

bool SettingsStore::boolean(const QString &name, bool fallback) const
{
    bool ok = false;
    // Parsed as a 64-bit number, so a value such as "4294967296", too large for int, still reads
    // as true instead of falling back.
    const qlonglong v = text(name).trimmed().toLongLong(&ok, 10);
    return ok ? v != 0 : fallback;
}

void SettingsStore::write(const QString &name, const QString &value)
{
    writeKeys({{key(name), value}});
}

void SettingsStore::writeKeys(const QList<QPair<QString, QString>> &values)
{
    const QFileInfo fi(m_path);
    // The parent folder is made first, so that the empty file can be created in it.
    QDir().mkpath(fi.absolutePath());
    if (!fi.exists()) {
        // Create it owner-only before anything is written into it.
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        QSettings s(m_path, QSettings::IniFormat);
        for (const auto &v : values)
            s.setValue(v.first, v.second);
        s.sync();
    }
    // Applied again after the save, so the file left on disk is owner-only whatever QSettings did
    // while writing it.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

static QString folderKeyPath(const QString &folder)
{
    const QFileInfo fi(folder);
    const QString canonical = fi.canonicalFilePath();
    // canonicalFilePath resolves links but is empty for a path that does not exist. The cleaned
    // absolute path then stands in, so "/data/./pool/" keys the same as "/data/pool" before the
    // folder exists.
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

QString SettingsStore::folderGroup(const QString &folder)
{
    // The first 16 hex characters of the SHA-256 digest, so every folder's group is "Folder-"
    // followed by 16 hex digits.
    const QByteArray digest =
        QCryptographicHash::hash(folderKeyPath(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("Folder-") + QString::fromLatin1(digest);
}

QString SettingsStore::folderText(const QString &folder, const QString &name) const
{
    QSettings s(m_path, QSettings::IniFormat);
    // No fallback to the top-level value here; a folder without this key reads as empty text.
    return s.value(folderGroup(folder) + QLatin1Char('/') + name).toString();
}

int SettingsStore::folderNumber(const QString &folder, const QString &name, int fallback) const
{
    const QString inGroup = folderGroup(folder) + QLatin1Char('/') + name;
    QSettings s(m_path, QSettings::IniFormat);
    // The top-level value is used only when the folder has no such key. A folder value that is
    // present but not numeric reads as the fallback, not as the top-level value.
    if (!s.contains(inGroup))
        return number(name, fallback);
    bool ok = false;
    const int v = s.value(inGroup).toString().trimmed().toInt(&ok, 10);
    return ok ? v : fallback;
}

void SettingsStore::setFolderText(const QString &folder, const QString &name, const QString &value)
{
    const QString group = folderGroup(folder);
    // The folder's path is written beside its values, for whoever reads the file.
    writeKeys({{group + QStringLiteral("/Path"), folderKeyPath(folder)}, {group + QLatin1Char('/') + name, value}});
}

void SettingsStore::setText(const QString &name, const QString &value)
{
    write(name, value);
}

void SettingsStore::setNumber(const QString &name, int value)
{
    write(name, QString::number(value));
}

void SettingsStore::setBoolean(const QString &name, bool value)
{
    write(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::remove(const QString &name)
{
    QSettings s(m_path, QSettings::IniFormat);
    // Removes only the top-level key; the per-folder copies of the same name stay.
    s.remove(key(name));
    s.sync();
}

bool SettingsStore::useLocalMailClient() const
{
    // A stored choice wins. Otherwise the answer is true exactly while HostName is missing or
    // empty.
    return boolean(QStringLiteral("UseLocalMailClient"), text(QStringLiteral("HostName")).isEmpty());
}

} // namespace gv
