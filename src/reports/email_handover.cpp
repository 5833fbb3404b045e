#include "reports/email_handover.h"

#include "data/feedback.h"
#include "online/email_list_form.h"
#include "reports/report.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QDir>

namespace gv {

QString safeAttachmentName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("report.pdf");
    return out;
}

bool emailReport(AppContext &ctx, QWidget *owner, Report &report, const EmailHandOver &handOver)
{
    TfrmEmailList form(ctx, owner);
    form.setSubject(handOver.subject);
    form.setBodyLines(handOver.bodyLines);
    const QString name = safeAttachmentName(handOver.attachmentName);
    form.setAttachmentFileName(name);
    try {
        auto busy = ctx.feedback.busy();
        report.exportPdf(QDir::current().absoluteFilePath(name));
    } catch (const std::exception &e) {
        ctx.messages.error(owner, errorText(e));
        return false;
    }
    ctx.runner.run(form);
    return true;
}

} // namespace gv
