/*
 * Builds the players import dialog on the shared ImportForm, adding a pool chooser whose selection
 * is passed to planPlayerImport. It also opens that dialog modally.
 */
#include "admin/player_import_form.h"

#include "admin/player_import.h"
#include "data/data_module.h"
#include "engine/data_source.h"
#include "ui/app_context.h"
#include "ui/modal_runner.h"

#include <QComboBox>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

PlayerImportWindow::PlayerImportWindow(AppContext &ctx, QWidget *parent)
    : ImportForm(ctx, S("frmPlayerImport"), S("Import Players"), S("CSV files (*.csv);;All files (*)"), parent)
    , m_ctx(ctx)
{
    cbPool = new QComboBox(this);
    cbPool->setObjectName(S("cbPool"));
    // Every pool becomes an item whose data is its Pool_ID. The current pool is preselected when
    // it is found; otherwise the first item stays selected.
    ctx.dm.tblPool.scan([this](const Record &r, qint64) {
        cbPool->addItem(r.text(S("PoolTitle")), r.integer(S("Pool_ID")));
        return true;
    });
    const int current = cbPool->findData(ctx.dm.currentPoolId());
    if (current >= 0)
        cbPool->setCurrentIndex(current);
    addOption(S("Into &pool:"), cbPool);
    // The pool is read from the combo at planning time. The planner's second argument is ignored.
    setPlanner([this](const QByteArray &bytes, const QString &) {
        return planPlayerImport(m_ctx.dm, cbPool->currentData().toInt(), bytes);
    });
    // After an import, srcPool is switched off and back on, so the pool data source is read again
    // with the new rows.
    afterImport = [this] {
        m_ctx.dm.srcPool.setEnabled(false);
        m_ctx.dm.srcPool.setEnabled(true);
    };
}

bool OpenPlayerImport(AppContext &ctx, QWidget *parent)
{
    PlayerImportWindow window(ctx, parent);
    return ctx.runner.run(window) == QDialog::Accepted;
}

} // namespace gv
