#pragma once

#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QDir>
#include <QString>
#include <deque>
#include <functional>

class QDialog;
class QWidget;

namespace gv::shots {

// Shows no box: each one is written to the error output (a screenshot run
// should show none), questions are answered No and pickers cancelled, so
// nothing is changed or written by accident.
class LoggedMessages : public Messages {
public:
    void information(QWidget *, const QString &text) override { log(QStringLiteral("information"), text); }
    void warning(QWidget *, const QString &text) override { log(QStringLiteral("warning"), text); }
    void error(QWidget *, const QString &text) override { log(QStringLiteral("error"), text); }
    bool question(QWidget *, const QString &text) override;
    void titled(QWidget *, BoxKind, const QString &title, const QString &text) override { log(title, text); }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &, QString *) override;
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &) override;
    QString folder(QWidget *, const QString &caption, const QString &) override;
    bool print(QWidget *, QPrinter *, int, int) override { return false; }

    int shown() const { return m_shown; }

private:
    void log(const QString &kind, const QString &text);
    int m_shown = 0;
};

// Opens the modal windows as the program does, but instead of waiting for the
// user hands each shown window to the next queued scene, which photographs and
// drives it; the window is closed when its scene returns.
class ShotRunner : public ModalRunner {
public:
    using Scene = std::function<void(QDialog &)>;
    void expect(Scene scene) { m_scenes.push_back(std::move(scene)); }
    bool allUsed() const { return m_scenes.empty(); }
    int unexpected() const { return m_unexpected; }

protected:
    int execute(QDialog &dialog) override;

private:
    std::deque<Scene> m_scenes;
    int m_unexpected = 0;
};

// Lets the shown windows lay themselves out and paint (and a report preview
// generate its pages) for about `ms` milliseconds.
void settle(int ms = 150);

// Saves what `widget` shows as `<folder>/<name>.png`, in as few colours as
// keep it legible so the guide stays small. False when it could not be written.
bool savePicture(QWidget &widget, const QDir &folder, const QString &name);

} // namespace gv::shots
