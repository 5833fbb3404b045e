#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace gv {

// The per-user settings: an INI file (group "Settings"), every value stored as
// text; numbers as decimal text and Booleans as "1"/"0". The file is readable by
// its owner only.
class SettingsStore {
public:
    explicit SettingsStore(const QString &filePath = defaultPath());

    // ~/.config/Gridvale/Gridvale.ini (organisation and application "Gridvale").
    static QString defaultPath();
    QString filePath() const { return m_path; }

    QString text(const QString &key, const QString &fallback = QString()) const;
    // A missing or non-numeric value reads as the fallback.
    int number(const QString &key, int fallback) const;
    // True for any number but 0; a missing or non-numeric value reads as the fallback.
    bool boolean(const QString &key, bool fallback) const;
    bool contains(const QString &key) const;

    void setText(const QString &key, const QString &value);
    void setNumber(const QString &key, int value);
    void setBoolean(const QString &key, bool value);
    void remove(const QString &key);

    // Values that belong to one data folder (the current pool and week) live in
    // a group of their own keyed by that folder. A folder without its value yet
    // reads the top-level one, as written before values were kept per folder.
    int folderNumber(const QString &folder, const QString &key, int fallback) const;
    // The folder's own value as stored (empty when it has none yet).
    QString folderText(const QString &folder, const QString &key) const;
    void setFolderText(const QString &folder, const QString &key, const QString &value);
    // The group of a folder: "Folder-" and a digest of its absolute path.
    static QString folderGroup(const QString &folder);

    // Whether mail goes through the desktop mail program. Until the user has
    // saved a choice it does while no SMTP server is set up, and the data
    // module and the e-mail settings window read it alike.
    bool useLocalMailClient() const;

private:
    void write(const QString &key, const QString &value);
    void writeKeys(const QList<QPair<QString, QString>> &values);
    QString m_path;
};

} // namespace gv
