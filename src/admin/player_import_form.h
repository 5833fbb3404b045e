#pragma once

#include "ui/import_form.h"

class QComboBox;

namespace gv {

// frmPlayerImport: adds players from a CSV file to a pool (the current one
// unless another is chosen).
class PlayerImportWindow : public ImportForm {
public:
    explicit PlayerImportWindow(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cbPool;

private:
    AppContext &m_ctx;
};

// Opens the players import window modally. Returns true when something was imported.
bool OpenPlayerImport(AppContext &ctx, QWidget *parent);

} // namespace gv
