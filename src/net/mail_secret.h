#pragma once

#include <QString>

namespace gv {

class SettingsStore;

// Where the SMTP password is kept: in the desktop's keyring (Secret Service)
// when the keyring is enabled and answers, otherwise in the settings file
// (value HostPassword, readable by its owner only). The keyring is off until
// the program switches it on at start-up, so tools and tests never reach the
// desktop session.
class MailPassword {
public:
    static void setKeyringEnabled(bool on);
    static bool keyringEnabled();

    // The stored password: the keyring's entry, else the settings value.
    static QString read(SettingsStore &settings);
    // Stores the password in the keyring (clearing the settings value) or,
    // when no keyring takes it, in the settings file.
    static void write(SettingsStore &settings, const QString &password);
};

} // namespace gv
