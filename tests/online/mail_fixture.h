#pragma once

#include "online/email_list_form.h"
#include "support/test_env.h"

#include <QListWidget>
#include <QPushButton>

namespace gv::test {

// The pool "Friday Picks" with players Kim (no address), Lee (inactive),
// Pat and Sam, and Max in another pool; the sender is Pat <admin@example.com>.
struct MailFixture {
    MailFixture();

    // The e-mail window as a report form leaves it, shown.
    std::unique_ptr<EmailListWindow> openWindow();
    // Writes the attachment "Week 1 Recap.pdf" into the working directory.
    QByteArray writeAttachment();

    static QListWidget *list(QWidget &w);
    static QPushButton *button(QWidget &w, const char *name);
    static void check(QWidget &w, int row, bool on = true);

    TestEnv env;
    int pool = 0;
};

} // namespace gv::test
