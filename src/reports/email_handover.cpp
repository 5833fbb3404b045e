/*
 * Fills the e-mail window for a report and writes the report as a PDF into the working directory
 * under a sanitized name. Only when the export succeeds does it run the window and return true; a
 * failed export shows an error box and returns false.
 */
#include "reports/email_handover.h"

#include "data/feedback.h"
#include "online/email_list_form.h"
#include "data/data_module.h"
#include "reports/report.h"
#include "reports/report_export.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QDir>

namespace gv {

QString safeAttachmentName(const QString &name)
{
    // Names that are empty or would point at a directory fall back to a fixed file name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("report.pdf");
    return safeFileName(name);
}

bool emailReport(AppContext &ctx, QWidget *owner, Report &report, const EmailHandOver &handOver)
{
    EmailListWindow form(ctx, owner);
    // Players in several pools see at once which pool a message is from.
    const QString pool = ctx.dm.tblPool.isOpen() ? ctx.dm.tblPool.text(QStringLiteral("PoolTitle")) : QString();
    // A pool titled "Office Pool" turns "Week 1 Recap" into "Office Pool - Week 1 Recap"; with no
    // open pool the subject stays as given.
    form.setSubject(pool.isEmpty() ? handOver.subject : pool + QStringLiteral(" - ") + handOver.subject);
    form.setBodyLines(handOver.bodyLines);
    const QString name = safeAttachmentName(handOver.attachmentName);
    form.setAttachmentFileName(name);
    try {
        // The busy guard covers only the export and ends before the window runs.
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
