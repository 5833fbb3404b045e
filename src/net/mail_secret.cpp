/*
 * Keeps the SMTP password in the desktop keyring through QtKeychain, or in the settings store,
 * chosen by one process-wide switch. read and write run each keychain job to its end through
 * runJob. They fall back to the settings value when the keyring is off or a job fails. write
 * empties the settings value once the keyring has taken the password, so the two places do not
 * both hold it.
 */
#include "net/mail_secret.h"

#include "data/settings_store.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace gv {

namespace {

bool g_keyringEnabled = false;

const QString kService = QStringLiteral("Gridvale");
const QString kKey = QStringLiteral("HostPassword");

// Runs a keychain job to its end; the job reports through a signal.
bool runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kKey);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    job.start();
    // A job that already finished inside start() has called quit before the loop ran; exec would
    // then wait for a signal that has already gone.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

} // namespace

void MailPassword::setKeyringEnabled(bool on)
{
    g_keyringEnabled = on;
}

bool MailPassword::keyringEnabled()
{
    return g_keyringEnabled;
}

QString MailPassword::read(SettingsStore &settings)
{
    if (g_keyringEnabled) {
        QKeychain::ReadPasswordJob job(kService);
        if (runJob(job))
            return job.textData();
    }
    return settings.text(kKey);
}

void MailPassword::write(SettingsStore &settings, const QString &password)
{
    if (g_keyringEnabled) {
        bool stored = false;
        if (password.isEmpty()) {
            QKeychain::DeletePasswordJob job(kService);
            // Deleting an entry that does not exist counts as stored, so storing an empty password
            // still empties the settings value.
            stored = runJob(job) || job.error() == QKeychain::EntryNotFound;
        } else {
            QKeychain::WritePasswordJob job(kService);
            job.setTextData(password);
            stored = runJob(job);
        }
        if (stored) {
            settings.setText(kKey, QString());
            return;
        }
    }
    settings.setText(kKey, password);
}

} // namespace gv
