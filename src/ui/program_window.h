#pragma once

#include <QDialog>

namespace gv {

struct AppContext;

// A window of the program over its context (data, messages, settings).
// What it shows is filled once, the first time it shows: whoever opens it may
// still move the data's current rows between building it and showing it.
class ProgramWindow : public QDialog {
    Q_OBJECT
public:
    ProgramWindow(AppContext &ctx, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    // Runs once, after the window has first been shown.
    virtual void firstShown() {}
    // Whether the window has been shown (and filled) yet.
    bool shown() const { return m_shown; }

    AppContext &m_ctx;

private:
    bool m_shown = false;
};

} // namespace gv
