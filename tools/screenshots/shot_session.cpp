/*
 * Stands in for the program's message boxes and modal loop during a screenshot run, and saves
 * widgets as small PNG pictures. LoggedMessages prints every box and picker to the error output
 * and declines it. ShotRunner hands each modally opened window to the next queued scene and closes
 * the window when that scene returns. settle pumps the event loop so windows can lay out and
 * paint. savePicture calls settle, grabs the widget, adds a title bar for captioned windows and
 * reduces the colours before writing the file.
 */
#include "shot_session.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QHash>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace gv::shots {

void LoggedMessages::log(const QString &kind, const QString &text)
{
    // The count is what shown() reports, so a run can check afterwards whether any box came up.
    ++m_shown;
    std::fprintf(stderr, "gridvale-screenshots: %s box: %s\n", qPrintable(kind), qPrintable(text));
}

bool LoggedMessages::question(QWidget *, const QString &text)
{
    log(QStringLiteral("question"), text);
    // False is the No answer, so nothing a question guards goes ahead.
    return false;
}

QString LoggedMessages::saveFileName(QWidget *, const QString &caption, const QString &, const QString &, QString *)
{
    log(QStringLiteral("save picker"), caption);
    // An empty name stands for a cancelled picker; the other two pickers answer the same way.
    return {};
}

QString LoggedMessages::openFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    log(QStringLiteral("open picker"), caption);
    return {};
}

QString LoggedMessages::folder(QWidget *, const QString &caption, const QString &)
{
    log(QStringLiteral("folder picker"), caption);
    return {};
}

int ShotRunner::execute(QDialog &dialog)
{
    // A window with no queued scene is never shown; it is counted as unexpected and rejected at
    // once.
    if (m_scenes.empty()) {
        ++m_unexpected;
        std::fprintf(stderr, "gridvale-screenshots: window %s opened with no scene for it\n",
                     qPrintable(dialog.objectName()));
        return QDialog::Rejected;
    }
    // Scenes are taken first in, first out, so expect() must be called in the order the windows
    // will open.
    Scene scene = std::move(m_scenes.front());
    m_scenes.pop_front();
    int result = QDialog::Rejected;
    // The window's finished signal records how it closed, whether the scene accepted it or the
    // close below rejected it.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int r) { result = r; });
    dialog.show();
    settle();
    scene(dialog);
    // A window the scene left open is rejected, which also sets result through finished.
    if (dialog.isVisible())
        dialog.done(QDialog::Rejected);
    // Lets the closing be handled before control goes back to the caller.
    QApplication::processEvents();
    return result;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // A do-while, so even ms of zero or less runs one pass; each pass handles events for up to 20
    // ms, so the wait can overrun ms by about that much.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (timer.elapsed() < ms);
}

// Screenshots of windows are mostly flat colours, plus the shades of smoothed
// text. They are stored with a palette of their 256 most frequent colours (the
// other shades map to the nearest of them), a third of the size of full colour
// and as legible.
static QImage fewestColours(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    QList<QPair<int, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({it.value(), it.key()});
    // Most frequent first; equal counts are ordered by colour value, so the same picture always
    // gets the same palette.
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> palette;
    for (int i = 0; i < byCount.size() && i < 256; ++i)
        palette << byCount[i].second;
    // With a colour table given, each pixel takes the nearest palette entry, and the flags turn
    // dithering off so flat areas stay flat. For example, a grab with 300 distinct colours keeps
    // its 256 commonest and remaps the other 44.
    return rgb.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

// A window's grab holds its client area only; a plain title bar with the
// window's caption is drawn above it, as the guide's text refers to captions.
static QImage withTitleBar(const QWidget &window, const QImage &client)
{
    const int barHeight = 26;
    // One pixel of frame left, right and below, and 26 rows of bar above: a 400x300 client becomes
    // 402x327.
    QImage framed(client.width() + 2, client.height() + barHeight + 1, QImage::Format_RGB32);
    framed.fill(QColor(0x3c, 0x4a, 0x5c));
    QPainter painter(&framed);
    QFont font = window.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The caption is inset 8 pixels on each side and cut with an ellipsis when it is longer than
    // the bar.
    const QRect bar(8, 0, framed.width() - 16, barHeight);
    painter.drawText(bar, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(window.windowTitle(), Qt::ElideRight, bar.width()));
    painter.drawImage(1, barHeight, client);
    return framed;
}

bool savePicture(QWidget &widget, const QDir &folder, const QString &name)
{
    // Grabbing before events are processed could catch a window that is not yet laid out or
    // painted.
    settle();
    QImage grabbed = widget.grab().toImage();
    // Only captioned top-level windows get the drawn bar; a child widget is saved as grabbed.
    if (widget.isWindow() && !widget.windowTitle().isEmpty())
        grabbed = withTitleBar(widget, grabbed);
    const QImage picture = fewestColours(grabbed);
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    // Quality 0 asks Qt's PNG writer for its strongest compression.
    if (picture.isNull() || !picture.save(path, "PNG", 0)) {
        std::fprintf(stderr, "gridvale-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    // Each written picture is listed on standard output with its final size, bar included.
    std::printf("%s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

} // namespace gv::shots
