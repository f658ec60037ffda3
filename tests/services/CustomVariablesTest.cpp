/*
 * Checks the user's named values: what set() accepts and how it cleans it, the limit on names, and
 * how the values last in Preferences. CustomVariables works on a Preferences object it is given,
 * so a second pair over the same file shows what was really stored.
 */
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {
// Members are built in this order and destroyed in reverse: values needs prefs, and prefs needs
// the folder.
struct Store {
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    CustomVariables values{prefs};
};
} // namespace

TEST(CustomVariables, StoresTrimmedCutAndRemovesEmptyValues)
{
    Store s;
    EXPECT_TRUE(s.values.set(QStringLiteral("  hello world \n"), QStringLiteral(" \tgreeting ")));
    EXPECT_EQ(s.values.value(QStringLiteral("greeting")), QStringLiteral("hello world"));
    EXPECT_FALSE(s.values.value(QStringLiteral(" greeting")));
    // A value over 500 characters is cut, not refused.
    EXPECT_TRUE(s.values.set(QString(600, QLatin1Char('x')), QStringLiteral("long")));
    EXPECT_EQ(s.values.value(QStringLiteral("long"))->size(), 500);
    EXPECT_TRUE(s.values.set(QStringLiteral(" \n\t "), QStringLiteral("greeting")));
    EXPECT_FALSE(s.values.value(QStringLiteral("greeting")));
    // Removing a name that was never set counts as success.
    EXPECT_TRUE(s.values.set(QString(), QStringLiteral("never_there")));
    // Each breaks one rule for names: capitals, empty, 17 characters, a hyphen, an inner space.
    for (const char* bad : {"Upper", "", "seventeen_chars_x", "a-b", "in ner"})
        EXPECT_FALSE(s.values.set(QStringLiteral("v"), QString::fromLatin1(bad))) << bad;
}

TEST(CustomVariables, SixtyFourNamesAtMostButReplacingAndRemovingStillWork)
{
    Store s;
    for (int i = 0; i < CustomVariables::maxCount; ++i)
        ASSERT_TRUE(s.values.set(QStringLiteral("v"), QStringLiteral("n%1").arg(i)));
    EXPECT_FALSE(s.values.set(QStringLiteral("v"), QStringLiteral("one_more")));
    // At the limit a known name can still be replaced, and removing one makes room for a new one.
    EXPECT_TRUE(s.values.set(QStringLiteral("w"), QStringLiteral("n3")));
    EXPECT_TRUE(s.values.set(QString(), QStringLiteral("n3")));
    EXPECT_TRUE(s.values.set(QStringLiteral("v"), QStringLiteral("one_more")));
}

TEST(CustomVariables, SurviveInThePreferencesAndIgnoreAForeignShape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        Preferences prefs(path);
        CustomVariables values(prefs);
        values.set(QStringLiteral("1"), QStringLiteral("a"));
        prefs.sync();
    }
    {
        Preferences prefs(path);
        EXPECT_EQ(CustomVariables(prefs).value(QStringLiteral("a")), QStringLiteral("1"));
        // A single value that is not text, here b, makes the whole map ignored, a included.
        prefs.setValue(QStringLiteral("quorvane.custom.variables"), QVariantMap{{"a", "1"}, {"b", 2}});
        EXPECT_TRUE(CustomVariables(prefs).values().isEmpty());
    }
}
