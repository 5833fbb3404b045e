#include "app/window_registry.h"

#include "app/build_config.h"
#include "app/main_form.h"
#include "ui/app_context.h"

namespace gv {

static QString helpPage()
{
    const QString configured = QStringLiteral(GV_HELP_URL);
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral(GV_WEB_SITE) + QStringLiteral("/help");
}

void registerCommands(TfrmMain &main, AppContext &ctx)
{
    Q_UNUSED(ctx);
    main.helpAddress = helpPage();
    main.homeAddress = QStringLiteral(GV_WEB_SITE);
}

} // namespace gv
