#include "ui/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace gv {

namespace {

// The decoration a window manager adds around a window. Before a window is
// first shown its frame is unknown, so the title bar height of the style stands
// in for it (borders are a few pixels and stay within the margin kept below).
QMargins decoration(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (window.isVisible() && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {0, std::max(title, 0), 0, 0};
}

QScreen *screenFor(const QWidget *anchor)
{
    if (anchor) {
        if (QScreen *s = QGuiApplication::screenAt(anchor->frameGeometry().center()))
            return s;
        if (QScreen *s = anchor->screen())
            return s;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

void PlaceWindow(QWidget &window)
{
    if (!window.isWindow())
        return;
    const QWidget *anchor = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen *screen = screenFor(anchor);
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();

    // A window laid out but never shown still has its default size: take the size its layout asks for.
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();

    const QMargins deco = decoration(window);
    const int extraW = deco.left() + deco.right();
    const int extraH = deco.top() + deco.bottom();

    // Shrink a window larger than the screen, as far as its minimum size allows.
    QSize client = window.size();
    client.setWidth(std::max(std::min(client.width(), avail.width() - extraW), window.minimumWidth()));
    client.setHeight(std::max(std::min(client.height(), avail.height() - extraH), window.minimumHeight()));
    if (client != window.size())
        window.resize(client);

    const QSize outer(client.width() + extraW, client.height() + extraH);
    const QPoint centre = anchor ? anchor->frameGeometry().center() : avail.center();
    QRect frame(QPoint(0, 0), outer);
    frame.moveCenter(centre);

    // Keep it inside the available area; when it cannot fit, its top-left corner
    // (title bar and close button) is the part that stays on screen.
    frame.moveLeft(std::max(avail.left(), std::min(frame.left(), avail.right() + 1 - outer.width())));
    frame.moveTop(std::max(avail.top(), std::min(frame.top(), avail.bottom() + 1 - outer.height())));

    // For a top-level window move() places the outer frame.
    window.move(frame.topLeft());
}

} // namespace gv
