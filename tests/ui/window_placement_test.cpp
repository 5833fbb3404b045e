/*
 * Tests PlaceWindow, which centres a dialog on its parent, or on the screen, and keeps it inside
 * the primary screen's available area, shrinking it when it is too large. outer adds the title bar
 * height, because a dialog not yet shown has no frame. Parent rectangles are written relative to
 * the available area and moved there. A parametrised suite covers windows that fit and windows
 * that must be moved; a last test checks that ScriptedRunner places a dialog before showing it.
 */
#include "support/scripted_runner.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStyle>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The outer rectangle the window will take once decorated: before it is shown
// the title bar is counted above its client area.
QRect outer(const QWidget &w)
{
    // The style's title bar height stands in for the frame the window manager adds later.
    const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    return QRect(w.pos(), QSize(w.width(), w.height() + title));
}

struct PlacementCase {
    const char *name;
    QRect parent;    // empty: no parent
    QSize window;
    bool centred;    // it fits: centred on the parent (or the screen)
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, CentredOnItsParentAndInsideTheAvailableArea)
{
    const PlacementCase c = GetParam();
    const QRect avail = available();
    QWidget parent;
    // An empty parent rectangle means the dialog is made without a parent.
    if (!c.parent.isEmpty())
        parent.setGeometry(c.parent.translated(avail.topLeft()));
    QDialog dialog(c.parent.isEmpty() ? nullptr : &parent);
    dialog.resize(c.window);

    PlaceWindow(dialog);

    const QRect frame = outer(dialog);
    EXPECT_TRUE(avail.contains(frame)) << c.name << ": window " << frame.x() << "," << frame.y() << " "
                                       << frame.width() << "x" << frame.height();
    EXPECT_GE(dialog.pos().y(), avail.top()) << c.name << ": the title bar stays on the screen";
    if (c.centred) {
        const QPoint centre = c.parent.isEmpty() ? avail.center() : parent.frameGeometry().center();
        // Allows 1 pixel for rounding when an odd size is halved.
        EXPECT_LE(std::abs(frame.center().x() - centre.x()), 1) << c.name;
        EXPECT_LE(std::abs(frame.center().y() - centre.y()), 1) << c.name;
        EXPECT_EQ(dialog.size(), c.window) << c.name << ": a window that fits keeps its size";
    }
}

// In the top-edge case, centring a 400-pixel-tall window on a parent 60 high at y 0 would put its
// top near 30 minus 200, so it is moved down and not centred.
INSTANTIATE_TEST_SUITE_P(
    Windows, Placement,
    ::testing::Values(PlacementCase{"on a parent in the middle", QRect(150, 150, 500, 300), QSize(300, 200), true},
                      PlacementCase{"no parent", QRect(), QSize(300, 200), true},
                      PlacementCase{"parent at the top edge", QRect(100, 0, 400, 60), QSize(300, 400), false},
                      PlacementCase{"parent in the bottom right corner", QRect(700, 700, 100, 100), QSize(300, 300),
                                    false},
                      PlacementCase{"parent partly off the screen", QRect(-300, -200, 400, 300), QSize(200, 150),
                                    false},
                      PlacementCase{"larger than the screen", QRect(0, 0, 400, 60), QSize(2400, 1900), false}),
    [](const auto &param) { return std::string("case") + std::to_string(param.index); });

TEST(Placement, AWindowLargerThanTheScreenIsShrunkToIt)
{
    QWidget parent;
    parent.setGeometry(0, 0, 400, 60);
    QDialog dialog(&parent);
    // 600 by 300 pixels larger than the available area, so both sides must shrink.
    dialog.resize(available().size() + QSize(600, 300));
    PlaceWindow(dialog);
    EXPECT_EQ(dialog.width(), available().width());
    // The height is cut further than the width, by the title bar.
    EXPECT_LT(dialog.height(), available().height()) << "room is left for the title bar";
    EXPECT_EQ(dialog.pos(), available().topLeft());
}

TEST(Placement, EveryWindowTheRunnerOpensIsPlacedBeforeItShows)
{
    QWidget parent;
    parent.setGeometry(100, 0, 600, 40); // a main window at the very top of the screen
    parent.show();
    QDialog dialog(&parent);
    dialog.resize(400, 300);
    gv::test::ScriptedRunner runner;
    QRect seen;
    // The scene runs while the dialog is open, so frameGeometry is read after placing and showing.
    runner.expect([&](QDialog &d) {
        seen = d.frameGeometry();
        d.accept();
    });
    EXPECT_EQ(runner.run(dialog), QDialog::Accepted);
    // Centred it would stand half above the screen; it is moved down into it.
    EXPECT_TRUE(available().contains(seen));
    EXPECT_EQ(seen.top(), available().top());
    // Within the few pixels of the border the platform draws around it.
    EXPECT_LE(std::abs(seen.center().x() - parent.frameGeometry().center().x()), 4);
    // The dialog fits, so moving it must not change its size.
    EXPECT_EQ(dialog.size(), QSize(400, 300));
}

} // namespace
