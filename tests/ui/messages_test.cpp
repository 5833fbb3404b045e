/*
 * Tests the message boxes. DesktopMessages shows real modal QMessageBoxes, which readBox reads
 * back while they run; ScriptedMessages only records what it was asked. A destructive question
 * must warn and default to No, and an ordinary question must default to Yes. The scripted form
 * must record the same icon and default for each kind of question.
 */
#include "support/scripted_messages.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace gv;

namespace {

// What the desktop form's box showed, read from the box itself while it runs.
struct SeenBox {
    // These defaults stay when no box was found or the box has no default button.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Runs `ask` while a timer waits for the modal box, reads it and presses `key` on it.
SeenBox readBox(const std::function<void()> &ask, Qt::Key key)
{
    SeenBox seen;
    // The timer fires inside the modal box's own event loop, since ask() blocks until the box is
    // closed.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Polls every 10 ms until a modal message box is active.
        if (!box)
            return;
        // Stopped before the key press, so the handler cannot act on a later box.
        poll.stop();
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        if (QPushButton *d = box->defaultButton())
            seen.defaultButton = box->standardButton(d);
        // The key press answers and closes the box, which lets ask() return.
        QTest::keyClick(box, key);
    });
    poll.start();
    // The poll must start before ask(), because ask() does not return while the box is open.
    ask();
    return seen;
}

TEST(DesktopMessages, ADestructiveQuestionWarnsAndEnterAnswersNo)
{
    DesktopMessages messages;
    bool answer = true;
    // The text holds markup; a PlainText format means the bold tags are shown as typed.
    const SeenBox seen = readBox(
        [&] { answer = messages.destructiveQuestion(nullptr, QStringLiteral("Delete <b>everything</b>?")); },
        Qt::Key_Return);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(seen.title, QStringLiteral("Gridvale"));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_FALSE(answer) << "Enter must keep the data";

    // Yes still has to be chosen on purpose.
    answer = false;
    // Y chooses Yes directly, whatever the default button is.
    readBox([&] { answer = messages.destructiveQuestion(nullptr, QStringLiteral("Delete?")); }, Qt::Key_Y);
    EXPECT_TRUE(answer);
}

TEST(DesktopMessages, AnOrdinaryQuestionKeepsYesAsItsDefault)
{
    DesktopMessages messages;
    bool answer = false;
    const SeenBox seen =
        readBox([&] { answer = messages.question(nullptr, QStringLiteral("Save changes?")); }, Qt::Key_Return);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(answer);
}

TEST(ScriptedMessages, RecordsTheIconAndDefaultOfEachQuestion)
{
    test::ScriptedMessages messages;
    // Expected questions are queued in order, each with the answer to give.
    messages.expectQuestion(QStringLiteral("Delete?"), true);
    messages.expectQuestion(QStringLiteral("Save?"), false);
    EXPECT_TRUE(messages.destructiveQuestion(nullptr, QStringLiteral("Delete?")));
    EXPECT_FALSE(messages.question(nullptr, QStringLiteral("Save?")));
    ASSERT_EQ(messages.boxes().size(), 2);
    EXPECT_EQ(messages.boxes()[0].icon, BoxIcon::Warning);
    EXPECT_EQ(messages.boxes()[0].defaultButton, BoxButton::No);
    EXPECT_EQ(messages.boxes()[1].icon, BoxIcon::Question);
    EXPECT_EQ(messages.boxes()[1].defaultButton, BoxButton::Yes);
}

} // namespace
