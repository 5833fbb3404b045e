#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace gv {

struct AppContext;
class Report;

// What a report form puts into the e-mail window.
struct EmailHandOver {
    QString subject;          // "Week 1 Recap"; the pool's title goes before it
    QStringList bodyLines;    // "See attached recap report", ...
    QString attachmentName;   // "Week 1 Recap.pdf": a file in the working directory
};

// The attachment name made safe: path separators and control characters
// become '_', so the name always stays a file of the working directory.
QString safeAttachmentName(const QString &name);

// The e-mail command of a report form: creates the e-mail window, fills in
// subject, body and attachment name, exports `report` as PDF to that file in
// the working directory (replacing an earlier one) and shows the window as a
// dialog owned by `owner`; returns when it is closed. The PDF file stays.
// When the PDF cannot be written, an error box says so and no window opens.
bool emailReport(AppContext &ctx, QWidget *owner, Report &report, const EmailHandOver &handOver);

} // namespace gv
