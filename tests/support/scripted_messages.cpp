/*
 * Fakes the program's message boxes, file and folder pickers and print dialog for tests, answering
 * each from one of three first-in-first-out queues filled by expect(), expectPath() and
 * expectPrint(). Every box is appended to m_boxes before it is checked, so boxes() and texts()
 * also hold the unexpected or mismatched ones. Boxes are matched in the order they were queued, so
 * a test queues them in the order the code under test shows them; pickers and print dialogs use
 * queues of their own. Boxes still queued at destruction fail the test, while leftover paths and
 * prints show only through allUsed().
 */
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace gv::test {

// Names a kind for failure messages; the trailing "?" covers a value outside the four listed
// cases.
static const char *kindName(BoxKind k)
{
    switch (k) {
    case BoxKind::Information:
        return "information";
    case BoxKind::Warning:
        return "warning";
    case BoxKind::Error:
        return "error";
    case BoxKind::Question:
        return "question";
    }
    return "?";
}

ScriptedMessages::~ScriptedMessages()
{
    // One failure per box still queued, so a test whose box never appeared fails even without
    // checking allUsed(); leftover paths and prints are not reported here.
    for (const Expected &e : m_expected)
        ADD_FAILURE() << "expected " << kindName(e.kind) << " box never shown: " << e.text.toStdString();
}

void ScriptedMessages::expect(BoxKind kind, const QString &text, bool answer)
{
    m_expected.push_back({kind, text, answer});
}

void ScriptedMessages::expectPath(const QString &path, const QString &filter)
{
    m_paths.emplace_back(path, filter);
}

void ScriptedMessages::expectPrint(bool accept, std::function<void(QPrinter *)> setup)
{
    m_prints.emplace_back(accept, std::move(setup));
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const ShownBox &b : m_boxes)
        out << b.text;
    return out;
}

void ScriptedMessages::clear()
{
    // Clears the queues and the record together; lastCaption, lastStartPath, lastFilters and the
    // page fields keep their values.
    m_expected.clear();
    m_paths.clear();
    m_prints.clear();
    m_boxes.clear();
}

bool ScriptedMessages::show(BoxKind kind, const QString &text, const QString &title, BoxIcon icon,
                            BoxButton defaultButton)
{
    // Recorded first, so even an unexpected box shows in boxes() and texts().
    m_boxes.append({kind, title, text, icon, defaultButton});
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << " box: " << text.toStdString();
        // An unexpected box answers false, so a question is taken as No.
        return false;
    }
    // The head is consumed even if the kind or text below does not match, so one mismatch does not
    // shift the later expectations.
    const Expected e = m_expected.front();
    m_expected.pop_front();
    // Kinds are compared by name so a mismatch prints readably.
    EXPECT_EQ(kindName(e.kind), std::string(kindName(kind))) << "box text: " << text.toStdString();
    // An empty expected text matches any text: expect(BoxKind::Warning) accepts whatever warning
    // comes next.
    if (!e.text.isEmpty()) {
        EXPECT_EQ(e.text.toStdString(), text.toStdString());
    }
    // Only question() and destructiveQuestion() pass this answer on; the other boxes drop it.
    return e.answer;
}

void ScriptedMessages::information(QWidget *, const QString &text)
{
    show(BoxKind::Information, text);
}

void ScriptedMessages::warning(QWidget *, const QString &text)
{
    show(BoxKind::Warning, text, applicationTitle(), BoxIcon::Warning);
}

void ScriptedMessages::error(QWidget *, const QString &text)
{
    show(BoxKind::Error, text, applicationTitle(), BoxIcon::Critical);
}

bool ScriptedMessages::question(QWidget *, const QString &text)
{
    // An ordinary question box presses Yes on Enter.
    return show(BoxKind::Question, text, applicationTitle(), BoxIcon::Question, BoxButton::Yes);
}

bool ScriptedMessages::destructiveQuestion(QWidget *, const QString &text)
{
    return show(BoxKind::Question, text, applicationTitle(), BoxIcon::Warning, BoxButton::No);
}

void ScriptedMessages::titled(QWidget *, BoxKind kind, const QString &title, const QString &text)
{
    // Question and Information kinds both get the information icon here; only Error and Warning
    // get icons of their own.
    const BoxIcon icon = kind == BoxKind::Error     ? BoxIcon::Critical
                         : kind == BoxKind::Warning ? BoxIcon::Warning
                                                    : BoxIcon::Information;
    show(kind, text, title, icon);
}

QString ScriptedMessages::nextPath(QString *filter)
{
    // With nothing queued the picker fails the test and returns an empty path, which callers see
    // as a cancelled picker.
    if (m_paths.empty()) {
        ADD_FAILURE() << "unexpected file or folder picker: " << lastCaption.toStdString();
        return QString();
    }
    auto p = m_paths.front();
    m_paths.pop_front();
    // An empty queued filter leaves the caller's selected filter as it was.
    if (filter && !p.second.isEmpty())
        *filter = p.second;
    return p.first;
}

QString ScriptedMessages::saveFileName(QWidget *, const QString &caption, const QString &startPath,
                                       const QString &filters, QString *selectedFilter)
{
    lastCaption = caption;
    lastStartPath = startPath;
    lastFilters = filters;
    return nextPath(selectedFilter);
}

QString ScriptedMessages::openFileName(QWidget *, const QString &caption, const QString &startPath,
                                       const QString &filters)
{
    lastCaption = caption;
    lastStartPath = startPath;
    lastFilters = filters;
    return nextPath(nullptr);
}

// Without filters, this picker leaves lastFilters holding the value from the last file picker.
QString ScriptedMessages::folder(QWidget *, const QString &caption, const QString &startPath)
{
    lastCaption = caption;
    lastStartPath = startPath;
    return nextPath(nullptr);
}

bool ScriptedMessages::print(QWidget *, QPrinter *printer, int fromPage, int toPage)
{
    // The page range is recorded before the queue check, so it is readable even when the dialog
    // was unexpected.
    lastFromPage = fromPage;
    lastToPage = toPage;
    if (m_prints.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    auto p = m_prints.front();
    m_prints.pop_front();
    // The optional setup callback runs on the caller's printer before the queued answer is
    // returned.
    if (p.second)
        p.second(printer);
    return p.first;
}

} // namespace gv::test
