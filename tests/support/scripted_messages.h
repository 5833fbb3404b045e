#pragma once

#include "ui/messages.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

class QPrinter;

namespace gv::test {

// One box the program showed.
struct ShownBox {
    BoxKind kind;
    QString title;
    QString text;
    // What the desktop form would show: its icon and the button Enter presses.
    BoxIcon icon = BoxIcon::Information;
    BoxButton defaultButton = BoxButton::Ok;
};

// Answers boxes and pickers from a queue and records every box. A box or picker
// that no expectation was queued for fails the test.
class ScriptedMessages : public Messages {
public:
    ~ScriptedMessages() override;

    // Queue the next box: its kind, the text it must show (empty: any) and, for a
    // question, the answer (true = Yes).
    void expect(BoxKind kind, const QString &text = QString(), bool answer = true);
    void expectQuestion(const QString &text, bool yes) { expect(BoxKind::Question, text, yes); }
    // Queue the answer of the next file, folder or print picker (empty = cancelled).
    void expectPath(const QString &path, const QString &filter = QString());
    void expectPrint(bool accept, std::function<void(QPrinter *)> setup = {});

    const QList<ShownBox> &boxes() const { return m_boxes; }
    QStringList texts() const;
    bool allUsed() const { return m_expected.empty() && m_paths.empty() && m_prints.empty(); }
    void clear();

    void information(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    // Queued and checked like question() (kind Question); recorded with the
    // warning icon and No as its default button.
    bool destructiveQuestion(QWidget *parent, const QString &text) override;
    void titled(QWidget *parent, BoxKind kind, const QString &title, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &startPath, const QString &filters,
                         QString *selectedFilter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &startPath,
                         const QString &filters) override;
    QString folder(QWidget *parent, const QString &caption, const QString &startPath) override;
    bool print(QWidget *parent, QPrinter *printer, int fromPage, int toPage) override;

    // What the last picker was asked with.
    QString lastCaption, lastStartPath, lastFilters;
    int lastFromPage = 0, lastToPage = 0;

private:
    struct Expected {
        BoxKind kind;
        QString text;
        bool answer;
    };
    bool show(BoxKind kind, const QString &text, const QString &title = applicationTitle(),
              BoxIcon icon = BoxIcon::Information, BoxButton defaultButton = BoxButton::Ok);
    QString nextPath(QString *filter);

    std::deque<Expected> m_expected;
    std::deque<std::pair<QString, QString>> m_paths;
    std::deque<std::pair<bool, std::function<void(QPrinter *)>>> m_prints;
    QList<ShownBox> m_boxes;
};

} // namespace gv::test
