// Shared main of every test program.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives each test a fresh working directory (holding its own `data` directory
// and settings file) and leaves it afterwards.
class FreshWorkingDirectory : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // Each test gets a new temporary directory as its current directory, and both variables
        // point into it, so settings and data stay inside it.
        m_previous = QDir::currentPath();
        m_dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_dir->path());
        qputenv("GV_TEST_HOME", m_dir->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_dir->path()).filePath(QStringLiteral("config")).toUtf8());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // The previous directory is restored before the temporary one is removed, since
        // QTemporaryDir deletes its folder when destroyed.
        QDir::setCurrent(m_previous);
        m_dir.reset();
    }

private:
    QString m_previous;
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

int main(int argc, char **argv)
{
    // A fixed platform, time zone, language and locale make rendering, dates and number formats
    // the same on every machine; they are set before QApplication is created so it starts with
    // them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "America/New_York");
    qputenv("LANG", "en_US.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gridvale"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorkingDirectory);
    return RUN_ALL_TESTS();
}
