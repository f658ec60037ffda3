#include "platform/CameraModule.h"
#include "platform/LibraryCalls.h"
#include "platform/Modules.h"
#include "platform/PdfModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Two C calls of a library the program could call through a module.
extern "C" int qv_test_half(int value) { return value / 2; }
extern "C" const char* qv_test_name() { return "test"; }
#define QV_TEST_CALLS(X) X(qv_test_, half) X(qv_test_, name)
struct TestCalls {
    QV_TEST_CALLS(QV_LIBRARY_FIELD)
};
Q_DECLARE_INTERFACE(qv::platform::LibraryCalls::Module<TestCalls>, "org.quorvane.test.TestCalls/1")

using namespace qv::platform;

namespace {

// Points the loader at `folder` while it lives.
struct ModuleFolder {
    explicit ModuleFolder(const QString& folder) { qputenv("QV_MODULE_DIR", folder.toLocal8Bit()); }
    ~ModuleFolder() { qunsetenv("QV_MODULE_DIR"); }
};

} // namespace

// A module that is not there, or is no library at all, loads nothing: the
// caller learns which package to install, nothing crashes, and the failure is
// kept (the folder is not searched again).
TEST(Modules, AMissingOrBrokenModuleNamesItsPackage)
{
    QTemporaryDir dir;
    {
        QFile broken(dir.filePath(QStringLiteral("libqv_broken.so")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a shared library\n");
    }
    const ModuleFolder folder(dir.path());
    for (const Modules::Module module : {Modules::Module{"absent", "quorvane-absent-package"}, Modules::Module{"broken", "quorvane-broken-package"}}) {
        SCOPED_TRACE(module.name);
        QString missing;
        EXPECT_EQ(Modules::load<PdfModule>(module, &missing), nullptr);
        EXPECT_EQ(missing, QLatin1String(module.package));
        // A second ask answers alike, even once the file has come.
        QFile::copy(dir.filePath(QStringLiteral("libqv_broken.so")), dir.filePath(QStringLiteral("libqv_absent.so")));
        missing.clear();
        EXPECT_EQ(Modules::load<PdfModule>(module, &missing), nullptr);
        EXPECT_EQ(missing, QLatin1String(module.package));
    }
}

// The build's own modules load from the build's folder, each offering its
// interface and no other.
TEST(Modules, TheBuildsModulesOfferTheirInterfaces)
{
    const Modules::Module pdf{"pdf", "libqt6pdf6"};
    QString missing = QStringLiteral("unset");
    PdfModule* pages = Modules::load<PdfModule>(pdf, &missing);
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(pages->open(QStringLiteral("/nonexistent.pdf")), nullptr);
    // The wrong interface is refused as a module that does not fit.
    EXPECT_EQ(Modules::load<CameraModule>(pdf, &missing), nullptr);
    EXPECT_EQ(missing, QLatin1String("libqt6pdf6"));
}

// A library whose module is not there answers every call with nothing (zero,
// null) instead of crashing: its feature reads as absent.
TEST(Modules, ALibraryWithoutItsModuleAnswersEveryCallWithNothing)
{
    QTemporaryDir dir;
    const ModuleFolder folder(dir.path());
    static const TestCalls silent{QV_TEST_CALLS(QV_LIBRARY_SILENT)};
    const TestCalls& calls = LibraryCalls::load({"absent-library", "quorvane-absent-package"}, silent);
    EXPECT_EQ(calls.half(8), 0);
    EXPECT_EQ(calls.name(), nullptr);
}
