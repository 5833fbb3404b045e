/*
 * Builds the frameless, stay-on-top dialog used both as the start-up splash and as the About box.
 * A painted picture, the version line, the web and mail links, a status label and a ten-step
 * progress bar are stacked in one vertical layout. stepTo advances the bar and paints at once, so
 * progress shows while start-up work keeps the event loop busy. A click closes the dialog only
 * when it runs modally.
 */
#include "app/splash_form.h"

#include "app/build_config.h"
#include "ui/form_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace gv {

// The address and the text are both HTML-escaped before they go into the anchor. Opening external
// links lets a click go to the system handler without a slot.
static QLabel *linkLabel(QWidget *parent, const QString &name, const QString &url, const QString &text)
{
    auto *l = makeFormLabel(parent, name, QString(), Qt::RichText);
    l->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
    l->setOpenExternalLinks(true);
    return l;
}

SplashWindow::SplashWindow(const ProgramVersion &version, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Gridvale"));

    auto *image = makeFormLabel(this, QStringLiteral("imgSplash"));
    image->setPixmap(picture());

    lblVersion = makeFormLabel(this, QStringLiteral("lblVersion"), splashVersionText(version));
    lblVersion->setAlignment(Qt::AlignHCenter);

    const QString site = QStringLiteral(GV_WEB_SITE);
    const QString mail = QStringLiteral(GV_SALES_EMAIL);
    auto *links = new QGridLayout;
    links->addWidget(new QLabel(QStringLiteral("Internet:"), this), 0, 0);
    links->addWidget(linkLabel(this, QStringLiteral("lnkInternet"), site, site), 0, 1);
    links->addWidget(new QLabel(QStringLiteral("Email:"), this), 1, 0);
    // The mailto: prefix makes a click open a mail client while the label shows the bare address.
    links->addWidget(linkLabel(this, QStringLiteral("lnkEmail"), QStringLiteral("mailto:") + mail, mail), 1, 1);
    links->setColumnStretch(1, 1);

    WhatsUp = makeFormLabel(this, QStringLiteral("WhatsUp"), QStringLiteral("Whats Up?"), Qt::PlainText);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // stepTo caps the value at 10, so more than ten steps leave the bar full.
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addWidget(lblVersion);
    layout->addLayout(links);
    layout->addWidget(WhatsUp);
    layout->addWidget(ProgressBar1);
}

void SplashWindow::stepTo(const QString &status)
{
    // For example, at 10 the bar stays at 10 instead of going out of range.
    ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 1));
    WhatsUp->setText(status);
    // repaint() paints right away, where update() would wait for an event loop that start-up is
    // blocking.
    repaint();
}

void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    // ShowAbout makes its box modal; the start-up splash is shown with show() and keeps the
    // default click handling.
    if (isModal())
        accept();
    else
        QDialog::mousePressEvent(event);
}

// Draws on a 360×150 pixmap; fillRect covers all of it, so no pixel is left unset.
QPixmap SplashWindow::picture()
{
    // A field at dusk with a ball in flight, drawn here so no file is needed.
    QPixmap pm(360, 150);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(0x1b, 0x3a, 0x5c));
    sky.setColorAt(0.55, QColor(0x2f, 0x6b, 0x8f));
    // The jump between 0.55 and 0.56 puts a hard horizon near y = 83 (0.55 × 150).
    sky.setColorAt(0.56, QColor(0x2e, 0x7d, 0x32));
    sky.setColorAt(1, QColor(0x1b, 0x5e, 0x20));
    p.fillRect(pm.rect(), sky);
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    // Nine slanted yard lines: from (x, 85) down to (x − 25, 150) for x = 20, 60, … 340.
    for (int x = 20; x < 360; x += 40)
        p.drawLine(x, 85, x - 25, 150);
    // save/restore keeps the ball's translation and −30° rotation from moving the text drawn after
    // it.
    p.save();
    p.translate(270, 45);
    p.rotate(-30);
    p.setPen(QPen(QColor(0x3e, 0x1f, 0x0b), 2));
    p.setBrush(QColor(0x8b, 0x45, 0x13));
    p.drawEllipse(QRectF(-34, -20, 68, 40));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(-14, 0, 14, 0);
    // Five stitches across the lace, at −10, −5, 0, 5 and 10.
    for (int i = -10; i <= 10; i += 5)
        p.drawLine(i, -4, i, 4);
    p.restore();
    QFont f(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(f);
    // A half-transparent shadow is drawn 2 px right and down, then the white title is drawn over
    // it.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRect(22, 72, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Gridvale"));
    p.setPen(Qt::white);
    p.drawText(QRect(20, 70, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Gridvale"));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    p.drawText(QRect(22, 112, 300, 24), Qt::AlignLeft, QStringLiteral("Football picks pool manager"));
    return pm;
}

} // namespace gv
