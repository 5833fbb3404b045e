#include "entry/spreads_form.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "engine/errors.h"
#include "entry/point_spreads_report.h"
#include "net/query_bean.h"
#include "net/soap_value.h"
#include "ui/app_context.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QString spreadText(double spread)
{
    return QString::asprintf("%2.1f", spread);
}

} // namespace

TfrmSpreads::TfrmSpreads(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(S("frmSpreads"));
    setWindowTitle(S("Gridvale - Point Spreads & Favorites"));
    buildLayout();
    updateCaption();
}

TfrmSpreads::~TfrmSpreads() = default;

void TfrmSpreads::buildLayout()
{
    auto *weekLabel = new QLabel(S("Wee&k:"), this);
    m_cbWeek = new QComboBox(this);
    m_cbWeek->setObjectName(S("cbWeek"));
    m_cbWeek->setToolTip(S("Click to select week"));
    m_cbWeek->setStatusTip(S("Click to select week"));
    weekLabel->setBuddy(m_cbWeek);
    m_lblWeekLocked = new QLabel(S("Week is Locked"), this);
    m_lblWeekLocked->setObjectName(S("lblWeekLocked"));
    QFont bold = m_lblWeekLocked->font();
    bold.setBold(true);
    m_lblWeekLocked->setFont(bold);
    setTextColour(m_lblWeekLocked, Qt::red);
    m_lblWeekLocked->hide();
    m_lblWarning1 = new QLabel(S("Current pool settings do not allow the"), this);
    m_lblWarning1->setObjectName(S("lblWarning1"));
    m_lblWarning2 = new QLabel(S("use of point spreads to determine winner"), this);
    m_lblWarning2->setObjectName(S("lblWarning2"));
    for (QLabel *l : {m_lblWarning1, m_lblWarning2}) {
        setTextColour(l, Qt::blue);
        l->hide();
    }
    auto *top = new QHBoxLayout;
    top->addWidget(weekLabel);
    top->addWidget(m_cbWeek, 1);
    top->addStretch(1);
    top->addWidget(m_lblWeekLocked);
    auto *warnings = new QVBoxLayout;
    warnings->setSpacing(0);
    warnings->addWidget(m_lblWarning1);
    warnings->addWidget(m_lblWarning2);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (int i = 0; i < kGameRows; ++i) {
        const int n = i + 1;
        GameRow &r = m_rows[size_t(i)];
        r.label = new QLabel(this);
        r.label->setObjectName(S("lblGame%1").arg(n));
        r.label->setTextFormat(Qt::PlainText);
        r.spread = new EntryEdit(this);
        r.spread->setObjectName(S("Edit%1").arg(n));
        r.spread->acceptDecimal(4);
        r.away = new QRadioButton(this);
        r.away->setObjectName(S("rbAway%1").arg(n));
        r.home = new QRadioButton(this);
        r.home->setObjectName(S("rbHome%1").arg(n));
        r.group = new QButtonGroup(this);
        r.group->addButton(r.away);
        r.group->addButton(r.home);
        grid->addWidget(r.label, n, 0);
        grid->addWidget(r.spread, n, 1);
        grid->addWidget(r.away, n, 2);
        grid->addWidget(r.home, n, 3);
        connect(r.away, &QRadioButton::clicked, this, [this, n] { rbAway1Click(n); });
        connect(r.home, &QRadioButton::clicked, this, [this, n] { rbAway1Click(n); });
        connect(r.spread, &EntryEdit::left, this, [this, n] { Edit1Exit(n); });
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    m_btnDownloadFromWeb = entryButton(this, S("btnDownloadFromWeb"), S("&Web"),
                                       S("Update points for current weeks games from the internet"));
    m_btnReset = entryButton(this, S("btnReset"), S("&Reset"), S("Reset all spread amounts and favored teams"));
    m_btnPrint = entryButton(this, S("btnPrint"), S("&Print"), S("Print point spread report"));
    m_btnOk = entryButton(this, S("btnOk"), S("C&lose"), S("Close current screen"));
    connect(m_btnDownloadFromWeb, &QPushButton::clicked, this, &TfrmSpreads::btnDownloadFromWebClick);
    connect(m_btnReset, &QPushButton::clicked, this, &TfrmSpreads::btnResetClick);
    connect(m_btnPrint, &QPushButton::clicked, this, &TfrmSpreads::btnPrintClick);
    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSpreads::btnOkClick);
    connect(m_cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_btnDownloadFromWeb, m_btnReset, m_btnPrint, m_btnOk})
        buttons->addWidget(b);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(warnings);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    // Keyboard order: the week, then per game the favourite and its spread, then the buttons.
    QList<QWidget *> chain{m_cbWeek};
    for (GameRow &r : m_rows)
        chain << r.away << r.home << r.spread;
    chain << m_btnDownloadFromWeb << m_btnReset << m_btnPrint << m_btnOk;
    setTabChain(chain);
}

void TfrmSpreads::updateCaption()
{
    setWindowTitle(PoolWeekCaption(m_ctx.dm) + S(" - Point Spreads"));
}

void TfrmSpreads::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    m_cbWeek->setFocus();
}

void TfrmSpreads::FormShow()
{
    DataModule &dm = m_ctx.dm;
    for (Cursor *c : {&dm.tblSchedule, &dm.tblWeeks, &dm.tblTeams})
        c->cancelRange();
    FillWeekList(dm, m_cbWeek, dm.currentScheduleType());
    m_btnDownloadFromWeb->setEnabled(downloadableScheduleType(dm.currentScheduleType()));
    ClearSpreadDisplay();
    BuildSpreadRows();
}

void TfrmSpreads::LockSpreads(bool locked)
{
    for (GameRow &r : m_rows) {
        for (QWidget *w : {static_cast<QWidget *>(r.label), static_cast<QWidget *>(r.away),
                           static_cast<QWidget *>(r.home)})
            w->setEnabled(!locked);
        // A spread box is usable only once its game has a favourite.
        r.spread->setProperty("locked", locked);
        if (locked)
            r.spread->setEnabled(false);
    }
    m_lblWeekLocked->setVisible(locked);
    m_btnReset->setEnabled(!locked);
}

void TfrmSpreads::ClearSpreadDisplay()
{
    for (GameRow &r : m_rows) {
        clearChoice(r.group);
        r.spread->setText(S("0.0"));
        r.spread->setEnabled(false);
        setTextColour(r.label, Qt::black);
        setTextColour(r.away, Qt::black);
        setTextColour(r.home, Qt::black);
    }
}

void TfrmSpreads::BuildSpreadRows()
{
    DataModule &dm = m_ctx.dm;
    const QString type = dm.currentScheduleType();
    const bool useSpreads = dm.tblPool.boolean(S("UseSpreads"));
    m_lblWarning1->setVisible(!useSpreads);
    m_lblWarning2->setVisible(!useSpreads);
    ClearSpreadDisplay();
    const bool ownWeek = !dm.tblWeeks.isEmpty() && dm.tblWeeks.text(S("ScheduleType")) == type;
    LockSpreads(ownWeek && dm.tblWeeks.boolean(S("Locked")));
    auto teamName = [&](const QString &teamId) {
        return dm.tblTeams.findKey({type, teamId}) ? dm.tblTeams.text(S("TeamFullName")) : teamId;
    };
    m_building = true;
    for (int n = 1; n <= kGameRows; ++n) {
        GameRow &r = m_rows[size_t(n - 1)];
        r.exists = ownWeek && findWeekGame(dm, n);
        if (r.exists) {
            r.label->setText(GameTimeText(dm, dm.tblSchedule.dateTime(S("DateTime"))));
            r.awayTeam = dm.tblSchedule.text(S("AwayTeam"));
            r.homeTeam = dm.tblSchedule.text(S("HomeTeam"));
            r.away->setText(teamName(r.awayTeam));
            r.home->setText(teamName(r.homeTeam));
            const QString favored = dm.tblSchedule.text(S("FavoredTeam"));
            const double spread = dm.tblSchedule.number(S("Spread"));
            if (!favored.isEmpty() && favored == r.awayTeam)
                choose(n, false);
            else if (!favored.isEmpty() && favored == r.homeTeam)
                choose(n, true);
            r.spread->setText(spreadText(spread));
            r.spread->setEnabled(!favored.isEmpty() && !r.spread->property("locked").toBool());
        }
        for (QWidget *w : {static_cast<QWidget *>(r.label), static_cast<QWidget *>(r.spread),
                           static_cast<QWidget *>(r.away), static_cast<QWidget *>(r.home)})
            w->setVisible(r.exists);
    }
    m_building = false;
    ColourFavorites();
}

void TfrmSpreads::rbAway1Click(int row)
{
    GameRow &r = m_rows[size_t(row - 1)];
    setTextColour(r.label, Qt::black);
    r.spread->setEnabled(!r.spread->property("locked").toBool());
    // The user's choice moves on to its spread; rows filled by the window keep the focus where it is.
    if (!m_building && isActiveWindow()) {
        r.spread->setFocus(Qt::OtherFocusReason);
        r.spread->selectAll();
    }
    ColourFavorites();
}

void TfrmSpreads::choose(int row, bool home)
{
    GameRow &r = m_rows[size_t(row - 1)];
    (home ? r.home : r.away)->setChecked(true);
    rbAway1Click(row);
}

bool TfrmSpreads::Edit1Exit(int row)
{
    EntryEdit *box = m_rows.at(size_t(row - 1)).spread;
    if (box->text().isEmpty())
        box->setText(S("0"));
    bool ok = false;
    const double value = box->text().toDouble(&ok);
    if (!ok) {
        m_ctx.messages.error(this, S("'%1' is not a valid floating point value").arg(box->text()));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    box->setText(spreadText(value));
    return true;
}

int TfrmSpreads::CountFavorites() const
{
    int n = 0;
    for (const GameRow &r : m_rows)
        n += r.group->checkedButton() ? 1 : 0;
    return n;
}

void TfrmSpreads::ColourFavorites()
{
    for (GameRow &r : m_rows) {
        setTextColour(r.away, r.away->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
        setTextColour(r.home, r.home->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
    }
}

bool TfrmSpreads::SaveSpreads()
{
    DataModule &dm = m_ctx.dm;
    // Every spread must read as a number before anything is written.
    std::array<double, kGameRows> spreads{};
    for (int n = 1; n <= kGameRows; ++n) {
        GameRow &r = m_rows[size_t(n - 1)];
        if (!r.exists || !r.group->checkedButton())
            continue;
        bool ok = false;
        const QString text = r.spread->text().isEmpty() ? S("0") : r.spread->text();
        spreads[size_t(n - 1)] = text.toDouble(&ok);
        if (!ok) {
            m_ctx.messages.error(this, S("'%1' is not a valid floating point value").arg(r.spread->text()));
            r.spread->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    Transaction tx(dm.db);
    for (int n = 1; n <= kGameRows; ++n) {
        const GameRow &r = m_rows[size_t(n - 1)];
        if (!r.exists || !r.group->checkedButton() || !findWeekGame(dm, n))
            continue;
        StoreSpread(r.home->isChecked() ? r.homeTeam : r.awayTeam, spreads[size_t(n - 1)]);
    }
    tx.commit();
    return true;
}

void TfrmSpreads::StoreSpread(const QString &team, double spread)
{
    Cursor &games = m_ctx.dm.tblSchedule;
    games.edit();
    games.setField(S("FavoredTeam"), team);
    games.setField(S("Spread"), spread);
    games.post();
}

void TfrmSpreads::ClearWeekSpreads()
{
    DataModule &dm = m_ctx.dm;
    Cursor &games = dm.tblSchedule;
    const QString type = dm.currentScheduleType();
    const int week = dm.currentWeek();
    Transaction tx(dm.db);
    games.setRange({type, week, 0}, {type, week, 99});
    try {
        for (games.first(); !games.eof(); games.next()) {
            games.edit();
            games.setField(S("FavoredTeam"), QString());
            games.setField(S("Spread"), 0.0);
            games.post();
        }
    } catch (...) {
        games.cancelRange();
        throw;
    }
    games.cancelRange();
    tx.commit();
}

void TfrmSpreads::cbWeekChange()
{
    DataModule &dm = m_ctx.dm;
    if (!SaveSpreads()) {
        // The week shown stays until its spreads can be saved.
        SelectCurrentWeek(dm, m_cbWeek);
        return;
    }
    selectWeekAt(dm, m_cbWeek->currentIndex());
    BuildSpreadRows();
    ColourFavorites();
    updateCaption();
}

void TfrmSpreads::btnResetClick()
{
    ClearWeekSpreads();
    ClearSpreadDisplay();
}

bool TfrmSpreads::FormCloseQuery()
{
    if (CountFavorites() > 0 && !SaveSpreads())
        return false;
    if (m_ctx.dm.tblWeeks.isEditing())
        m_ctx.dm.tblWeeks.post();
    return true;
}

void TfrmSpreads::btnOkClick()
{
    accept();
}

void TfrmSpreads::done(int result)
{
    if (m_busy || !FormCloseQuery())
        return;
    QDialog::done(result);
}

void TfrmSpreads::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

PointSpreadsData TfrmSpreads::reportData() const
{
    PointSpreadsData out;
    out.poolLine = poolTitleLine(m_ctx.dm);
    out.titleLine = m_cbWeek->currentText().trimmed();
    for (const GameRow &r : m_rows) {
        if (r.exists)
            out.rows.append({r.label->text(), r.spread->text(), r.away->text(), r.home->text(), r.away->isChecked(),
                             r.home->isChecked()});
    }
    return out;
}

void TfrmSpreads::btnPrintClick()
{
    RprtPointSpreads report(reportData());
    report.preview(m_ctx, this);
}

void TfrmSpreads::ApplyDownloadedSpreads(const QStringList &lines)
{
    ClearWeekSpreads();
    ClearSpreadDisplay();
    for (const QString &line : lines) {
        QStringList items = line.split(QLatin1Char(','));
        for (QString &item : items)
            item = item.trimmed();
        bool ok = false;
        const int game = items.value(0).toInt(&ok);
        // Lines for games the window does not show are passed over.
        if (!ok || game < 1 || game > kGameRows || !m_rows[size_t(game - 1)].exists)
            continue;
        m_rows[size_t(game - 1)].spread->setText(items.value(2));
        if (items.value(1) == QLatin1String("A"))
            choose(game, false);
        else if (items.value(1) == QLatin1String("H"))
            choose(game, true);
    }
    ColourFavorites();
}

void TfrmSpreads::btnDownloadFromWebClick()
{
    // The whole answer is read and checked first: a failure changes nothing.
    QStringList lines;
    m_busy = true;
    setEnabled(false);
    const bool ok = downloadWeekScores(m_ctx, this, m_cbWeek->currentIndex() + 1,
                                       [&lines](const QueryBean &answer, int row) {
                                           const qlonglong game = soapValueInteger(answer.value(row, 2));
                                           const QString away = soapValueText(answer.value(row, 4));
                                           const QString home = soapValueText(answer.value(row, 5));
                                           const QString favored = soapValueText(answer.value(row, 8));
                                           const double spread = soapValueNumber(answer.value(row, 9));
                                           // A spread box holds at most four characters: 0.0 to 99.9.
                                           if (!std::isfinite(spread) || spread < 0 || spread >= 99.95)
                                               throw UserError(S("The spread %1 cannot be entered.").arg(spread));
                                           QString side = S("N");
                                           if (!favored.isEmpty() && favored == away)
                                               side = S("A");
                                           else if (!favored.isEmpty() && favored == home)
                                               side = S("H");
                                           lines << QString::number(game) + QLatin1Char(',') + side +
                                                        QLatin1Char(',') + spreadText(spread);
                                       });
    setEnabled(true);
    m_busy = false;
    if (ok && !lines.isEmpty())
        ApplyDownloadedSpreads(lines);
}

} // namespace gv
