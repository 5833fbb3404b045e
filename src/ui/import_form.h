#pragma once

#include "data/import_plan.h"
#include "ui/program_window.h"

#include <functional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gv {

struct AppContext;

// The import window every import shares: a file, the options its owner adds,
// the preview of what the file changes (every bad line with its number and
// reason), and "&Import", which writes it all in one transaction. A file with
// bad lines imports nothing unless "Skip &bad lines" is ticked.
class ImportForm : public ProgramWindow {
public:
    // `plan` reads the chosen file and works out the import; it may throw a
    // UserError, shown in the preview.
    using Planner = std::function<ImportPlan(const QByteArray &bytes, const QString &fileName)>;

    ImportForm(AppContext &ctx, const QString &objectName, const QString &caption, const QString &fileFilters,
               QWidget *parent = nullptr);

    void setPlanner(Planner planner) { m_planner = std::move(planner); }
    // Adds an option row above the preview; changing the option calls refresh().
    void addOption(const QString &label, QWidget *control);
    // Called after a successful import (e.g. to refresh the views).
    std::function<void()> afterImport;

    // Reads the file again and shows the preview.
    void refresh();
    void btnBrowseClick();
    void btnImportClick();

    QString fileName() const;
    void setFileName(const QString &path);
    const ImportPlan &plan() const { return m_plan; }

    // Refused while the import runs (the team records' progress lets events through).
    void reject() override;

private:
    void updateButtons();

    QString m_filters;
    Planner m_planner;
    ImportPlan m_plan;
    bool m_planned = false;
    bool m_busy = false;
    QFormLayout *m_options;
    QLineEdit *m_edtFile;
    QPushButton *m_btnBrowse;
    QLabel *m_lblSummary;
    QPlainTextEdit *m_memoPreview;
    QCheckBox *m_chkSkipBad;
    QPushButton *m_btnImport;
    QPushButton *m_btnClose;
};

} // namespace gv
