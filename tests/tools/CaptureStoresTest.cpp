#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/CaptureStores.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Points the process's temporary folder somewhere else for one test.
class ScopedTemp {
public:
    explicit ScopedTemp(const QString& path)
        : m_had(qEnvironmentVariableIsSet("TMPDIR"))
        , m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~ScopedTemp()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(CaptureStores, GlassStyleFromTheEnvironment)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    struct Case { const char* value; bool liquid; bool clear; };
    for (const Case& c : {Case{"liquid", true, false}, Case{"clear", false, true}, Case{"Clear", false, false}, Case{"", false, false}}) {
        qputenv("QVN_GLASS", c.value);
        const auto stores = CaptureStores::make({});
        ASSERT_TRUE(stores);
        EXPECT_EQ(stores->theme->glassLiquid(), c.liquid) << c.value;
        EXPECT_EQ(stores->theme->glassClear(), c.clear) << c.value;
        EXPECT_FALSE(stores->grid); // only when asked for
    }
    qunsetenv("QVN_GLASS");
    Preferences::resetStandard();
}

// The stores' files live in a private folder that goes with them, and writes
// to the preferences stay in the volatile overlay.
TEST(CaptureStores, LeaveNothingBehind)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir temp;
    const ScopedTemp scoped(temp.path());
    QString folder;
    {
        auto stores = CaptureStores::make({QStringLiteral("ocean"), CaptureStores::Glass::capture, true});
        ASSERT_TRUE(stores);
        ASSERT_TRUE(stores->grid);
        folder = stores->folder->path();
        EXPECT_TRUE(folder.startsWith(temp.path()));
        EXPECT_TRUE(QFileInfo::exists(stores->grid->filePath()));
        EXPECT_EQ(stores->theme->current().id, QStringLiteral("ocean"));
        EXPECT_TRUE(Preferences::standard().volatileOverlay());
        Preferences::standard().setValue(QStringLiteral("quorvane.test"), true);
        Preferences::standard().sync();
        auto moved = std::move(*stores); // the folder goes with the stores
        EXPECT_TRUE(QFileInfo::exists(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Preferences::standardFilePath()));
    Preferences::resetStandard();
}

// Without a usable temporary folder there are no stores, and the reason says
// it is the capture's own folder, not the user's arrangement.
TEST(CaptureStores, NoStoresWithoutATemporaryFolder)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir temp;
    const ScopedTemp scoped(temp.filePath(QStringLiteral("missing")));
    QString why;
    EXPECT_FALSE(CaptureStores::make({}, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("no temporary folder for the capture's stores"))) << why.toStdString();
    Preferences::resetStandard();
}
