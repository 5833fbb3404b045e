/*
 * Runs the shared import window: the chosen file is read whole, handed to the owner's planner, and
 * the plan it returns is previewed until Import applies it to the data module. refresh() drops the
 * old plan and builds a new one whenever the file name or an added option changes. updateButtons()
 * enables Import only for a planned import with work, and with bad lines only while skipping is
 * ticked. Without a planner the window shows nothing. While the import runs, m_busy makes reject()
 * ignore attempts to close the window.
 */
#include "ui/form_buttons.h"
#include "ui/form_widgets.h"
#include "ui/import_form.h"

#include "data/data_module.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

ImportForm::ImportForm(AppContext &ctx, const QString &objectName, const QString &caption, const QString &fileFilters,
                       QWidget *parent)
    : ProgramWindow(ctx, parent), m_filters(fileFilters)
{
    setObjectName(objectName);
    setWindowTitle(applicationTitle() + S(" - ") + caption);

    m_edtFile = new QLineEdit(this);
    m_edtFile->setObjectName(S("edtFile"));
    m_edtFile->setMinimumWidth(360);
    m_btnBrowse = makeFormButton(this, S("btnBrowse"), S("&Browse..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_edtFile, 1);
    fileRow->addWidget(m_btnBrowse);

    m_options = new QFormLayout;
    m_options->addRow(S("&File:"), fileRow);
    // The form layout creates this caption label itself; the buddy makes the "&File" shortcut
    // focus the file field.
    qobject_cast<QLabel *>(m_options->labelForField(fileRow))->setBuddy(m_edtFile);

    m_lblSummary = makeFormLabel(this, S("lblSummary"), QString(), Qt::PlainText);
    m_memoPreview = new QPlainTextEdit(this);
    m_memoPreview->setObjectName(S("memoPreview"));
    m_memoPreview->setReadOnly(true);
    m_memoPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memoPreview->setMinimumSize(560, 280);

    m_chkSkipBad = makeFormCheck(this, S("chkSkipBad"), S("Skip &bad lines"));
    m_btnImport = makeFormButton(this, S("btnImport"), S("&Import"));
    m_btnClose = makeFormButton(this, S("btnClose"), S("C&lose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_chkSkipBad);
    buttons->addStretch(1);
    buttons->addWidget(m_btnImport);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_options);
    layout->addWidget(m_lblSummary);
    layout->addWidget(m_memoPreview, 1);
    layout->addLayout(buttons);

    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    // The file is read once editing ends, not at every keystroke.
    connect(m_edtFile, &QLineEdit::editingFinished, this, [this] { refresh(); });
    connect(m_chkSkipBad, &QCheckBox::toggled, this, [this] { updateButtons(); });
    connect(m_btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // With no plan yet, Import and the skip box start out disabled.
    updateButtons();
}

void ImportForm::addOption(const QString &label, QWidget *control)
{
    m_options->addRow(label, control);
    // Each control kind refreshes on its own signal of a completed change; any other widget is
    // laid out but triggers nothing.
    auto *combo = qobject_cast<QComboBox *>(control);
    if (combo && combo->isEditable()) {
        // A typed entry is read once it is complete, not at every keystroke.
        connect(combo, &QComboBox::activated, this, [this] { refresh(); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { refresh(); });
    } else if (combo)
        connect(combo, &QComboBox::currentTextChanged, this, [this] { refresh(); });
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::toggled, this, [this] { refresh(); });
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::editingFinished, this, [this] { refresh(); });
}

QString ImportForm::fileName() const
{
    return m_edtFile->text().trimmed();
}

void ImportForm::setFileName(const QString &path)
{
    m_edtFile->setText(path);
    refresh();
}

void ImportForm::btnBrowseClick()
{
    const QString path = m_ctx.messages.openFileName(this, windowTitle(), fileName(), m_filters);
    if (!path.isEmpty())
        setFileName(path);
}

void ImportForm::refresh()
{
    // The old plan is dropped first, so a failure below can never leave a stale plan that is still
    // importable.
    m_plan = ImportPlan();
    m_planned = false;
    m_memoPreview->clear();
    m_lblSummary->clear();
    const QString path = fileName();
    // No file or no planner leaves the window empty with Import disabled.
    if (path.isEmpty() || !m_planner) {
        updateButtons();
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_lblSummary->setText(S("Unable to read %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
        updateButtons();
        return;
    }
    const QByteArray bytes = f.readAll();
    try {
        BusyCursor busy;
        // When the planner throws, m_planned stays false, so only the error text in the summary
        // and a disabled Import show.
        m_plan = m_planner(bytes, path);
        m_planned = true;
        QStringList lines = m_plan.previewLines();
        // The first preview line becomes the summary; the remaining lines fill the preview.
        m_lblSummary->setText(lines.takeFirst());
        if (!m_plan.unknownTeams.isEmpty())
            lines.prepend(S("Teams not found: ") + m_plan.unknownTeams.join(S(", ")));
        m_memoPreview->setPlainText(lines.join(QLatin1Char('\n')));
    } catch (const std::exception &e) {
        m_lblSummary->setText(errorText(e));
    }
    updateButtons();
}

void ImportForm::updateButtons()
{
    m_chkSkipBad->setEnabled(m_planned && m_plan.hasBadLines());
    // Worked: a plan with work and two bad lines enables Import only while "Skip bad lines" is
    // ticked; with no bad lines the box is disabled and its tick is ignored.
    m_btnImport->setEnabled(m_planned && m_plan.hasWork() && (!m_plan.hasBadLines() || m_chkSkipBad->isChecked()));
}

void ImportForm::reject()
{
    // The Close button also ends up here, so no path through reject closes the window during an
    // import.
    if (!m_busy)
        QDialog::reject();
}

void ImportForm::btnImportClick()
{
    // Stops a call from code while Import is disabled.
    if (!m_btnImport->isEnabled())
        return;
    m_busy = true;
    // Each control that could start another import, change the file or close the window is
    // disabled while the plan is written.
    for (QWidget *w : {static_cast<QWidget *>(m_btnImport), static_cast<QWidget *>(m_btnClose),
                       static_cast<QWidget *>(m_btnBrowse), static_cast<QWidget *>(m_chkSkipBad)})
        w->setEnabled(false);
    QString failure;
    try {
        BusyCursor busy;
        // The skip setting is read from the box at this moment.
        m_plan.apply(m_ctx.dm, m_chkSkipBad->isChecked());
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // Controls come back before any message box; updateButtons sets Import and the skip box again
    // from the plan.
    m_busy = false;
    m_btnClose->setEnabled(true);
    m_btnBrowse->setEnabled(true);
    updateButtons();
    // On failure the window stays open and afterImport is not called.
    if (!failure.isEmpty()) {
        m_ctx.messages.error(this, S("Nothing was imported: ") + failure);
        return;
    }
    if (afterImport)
        afterImport();
    // The counts are the sizes of the plan's added and changed lists, e.g. "3 added, 1 changed."
    m_ctx.messages.information(this, S("Import complete: %1 added, %2 changed.")
                                         .arg(m_plan.added.size())
                                         .arg(m_plan.changed.size()));
    accept();
}

} // namespace gv
