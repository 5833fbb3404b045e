#include "net/desktop_mail.h"

#include <QProcess>

namespace gv {

QStringList desktopMailArguments(const MailMessage &message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << headerValue(message.subject);
    if (!message.bodyLines.isEmpty())
        args << QStringLiteral("--body") << message.bodyLines.join(QLatin1Char('\n'));
    if (!message.attachmentPath.isEmpty())
        args << QStringLiteral("--attach") << message.attachmentPath;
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

bool sendWithDesktopMail(const MailMessage &message, const std::function<void()> &onIdle)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("xdg-email"), desktopMailArguments(message));
    if (!process.waitForStarted(10000))
        return false;
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(50))
            break;
        if (onIdle)
            onIdle();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace gv
