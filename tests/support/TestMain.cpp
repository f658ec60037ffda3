#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs with a QApplication, headless unless told otherwise,
// so views, timers and queued calls behave as in the product. Its settings,
// data and caches live in a folder of its own, removed at the end: a test that
// reaches the standard stores never writes into the home of whoever runs it.
namespace {

// What a test disposed of (deleteLater) goes at its end, as the product's
// event loop would have it go: a test waits in processEvents, which leaves
// deferred deletes alone, and a window kept so would answer a later test's
// signals with the stores of a test that ended.
class DeferredDeletes : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A test's child run of this program keeps the folders its parent chose for it.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QV_TEST_HOME") && home.isValid()) {
        qputenv("QV_TEST_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
        qputenv("QVX_APP_SUPPORT_DIR", (home.path() + QStringLiteral("/support")).toUtf8());
    }
    // A kind's faulty option schema stops the run, as in a debug build.
    qputenv("QV_STRICT_OPTIONS", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
    return RUN_ALL_TESTS();
}
