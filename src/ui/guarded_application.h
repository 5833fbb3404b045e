#pragma once

#include <QApplication>

namespace gv {

class Messages;

// Shows an error that escapes an event handler in an error box; the program goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    void setMessages(Messages *messages) { m_messages = messages; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    Messages *m_messages = nullptr;
};

// The text shown for an exception: the store's or the program's own message.
QString errorText(const std::exception &e);

} // namespace gv
