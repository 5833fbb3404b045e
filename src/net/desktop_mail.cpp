/*
 * Builds the xdg-email argument list from a mail message and runs xdg-email with it. While it
 * waits for xdg-email to end, it calls the caller's hook between short waits. It then maps a crash
 * or a non-zero exit code to a reason the user can read.
 */
#include "net/desktop_mail.h"

#include <QProcess>

namespace gv {

QStringList desktopMailArguments(const MailMessage &message)
{
    // --utf8 tells xdg-email that the subject and body are UTF-8 text.
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << headerValue(message.subject);
    if (!message.bodyLines.isEmpty())
        args << QStringLiteral("--body") << message.bodyLines.join(QLatin1Char('\n'));
    if (!message.attachmentPath.isEmpty())
        args << QStringLiteral("--attach") << message.attachmentPath;
    // Only blind-copy and primary addresses are read. Blind copies carry --bcc, while the primary
    // recipients follow as bare trailing arguments.
    for (const QString &a : message.addresses(MailRecipient::Kind::BlindCopy)) {
        if (isPlainAddress(a))
            args << QStringLiteral("--bcc") << a;
    }
    for (const QString &a : message.addresses(MailRecipient::Kind::Primary)) {
        if (isPlainAddress(a))
            args << a;
    }
    return args;
}

// What xdg-email's exit codes mean for the user.
static QString exitReason(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("the attachment was not found");
    case 3:
        return QStringLiteral("no desktop mail program was found");
    case 4:
        return QStringLiteral("the desktop mail program could not be started");
    case 5:
        return QStringLiteral("the attachment could not be read");
    default:
        return QStringLiteral("xdg-email ended with code %1").arg(code);
    }
}

bool sendWithDesktopMail(const MailMessage &message, const std::function<void()> &onIdle, QString *failure)
{
    const auto fail = [failure](const QString &why) {
        if (failure)
            *failure = why;
        return false;
    };
    QProcess process;
    // Error output goes to this program's stderr and standard output is discarded, so neither pipe
    // can fill up and stall xdg-email.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("xdg-email"), desktopMailArguments(message));
    // Allows up to 10 seconds for the start; a missing xdg-email fails here, before any exit code
    // exists.
    if (!process.waitForStarted(10000))
        return fail(QStringLiteral("xdg-email (of xdg-utils), which hands the message to the desktop mail "
                                   "program, could not be started"));
    // Waits in 50 ms slices instead of one blocking wait, so onIdle runs while a mail program
    // keeps xdg-email alive.
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(50))
            break;
        if (onIdle)
            onIdle();
    }
    // A crash is checked before the exit code, which carries no meaning after an abnormal exit.
    if (process.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("xdg-email stopped before handing the message over"));
    if (process.exitCode() != 0)
        return fail(exitReason(process.exitCode()));
    // Clears any earlier text in failure so that a success leaves no stale reason.
    if (failure)
        failure->clear();
    return true;
}

} // namespace gv
