/*
 * Tests the rules that decide whether What's New is due and whether the previous release was
 * already seen. Each case gets its own preferences file in a temporary folder, fills in the stored
 * keys, and asks a WhatsNewState built from that file, the command-line switches and the version
 * launched before. Closing is tested through markClosed, which stores the current version except
 * in an update preview.
 */
#include "settings/Preferences.h"
#include "ui/whatsnew/WhatsNew.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The keys are spelled out here, so a key renamed in the class makes these tests fail.
const QString kSeen = QStringLiteral("quorvane.whatsNewSeen");
const QString kUpdated = QStringLiteral("quorvane.hasUpdated");

// Members are built in order and destroyed in reverse: the folder has to exist before prefs takes
// a path in it, and is removed after prefs is gone.
struct SeenDomain {
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};

    // Can be called more than once on a domain, which stands for launching again with the same
    // file. The lookup keeps its own copy of before, since the parameter ends with this call.
    WhatsNewState state(QStringList arguments, std::optional<QString> before = std::nullopt)
    {
        return WhatsNewState(prefs, std::move(arguments), [before] { return before; });
    }
};

} // namespace

TEST(WhatsNewState, WhetherItIsPending)
{
    struct Case {
        const char* name;
        QVariant seen; // invalid: absent
        bool updated;
        QStringList arguments;
        bool pending;
    };
    const QVariant v2260 = QStringLiteral("2.26.0");
    // A version counts as seen only if the stored value is exactly the string 2.26.0, so 2.26, a
    // trailing space, a number or a list leaves the sheet due. Among the switches --new-user beats
    // the others in either order.
    const QList<Case> cases = {
        {"fresh install", {}, false, {}, false},
        {"update, never seen", {}, true, {}, true},
        {"update, previous seen", QStringLiteral("2.25.0"), true, {}, true},
        {"update, this one seen", v2260, true, {}, false},
        {"seen without an update", v2260, false, {}, false},
        {"a shorter version is not seen", QStringLiteral("2.26"), true, {}, true},
        {"an added space is not seen", QStringLiteral("2.26.0 "), true, {}, true},
        {"a number is not seen", 226, true, {}, true},
        {"a list is not seen", QVariantList{v2260}, true, {}, true},
        {"--whats-new forces", v2260, false, {"--whats-new"}, true},
        {"--updated-user forces", v2260, false, {"--updated-user"}, true},
        {"--update-preview shows whatever was seen", v2260, false, {"--update-preview"}, true},
        {"--new-user wins over --whats-new", {}, true, {"--new-user", "--whats-new"}, false},
        {"--new-user wins over --update-preview", {}, true, {"--update-preview", "--new-user"}, false},
        {"--new-user wins over --updated-user", {}, false, {"--updated-user", "--new-user"}, false},
        {"a switch with a value is no switch", v2260, false, {"--whats-new=1"}, false},
        {"switches match their case", {}, true, {"--New-User"}, true},
    };
    for (const Case& c : cases) {
        // A new folder per case, so nothing stored by one reaches the next.
        SeenDomain d;
        // An invalid QVariant means the key is left out, not stored as null.
        if (c.seen.isValid())
            d.prefs.setValue(kSeen, c.seen);
        if (c.updated)
            d.prefs.setValue(kUpdated, true);
        EXPECT_EQ(d.state(c.arguments).isPending(), c.pending) << c.name;
    }
}

TEST(WhatsNewState, ClosingAfterAnUpdateStoresTheVersionForGood)
{
    SeenDomain d;
    d.prefs.setValue(kUpdated, true);
    d.prefs.setValue(kSeen, QStringLiteral("2.25.0"));
    WhatsNewState state = d.state({});
    EXPECT_TRUE(state.isPending());
    // Asked before closing, while 2.25.0 is still stored; the close below overwrites it.
    EXPECT_TRUE(state.sawPrevious());
    state.markClosed();
    EXPECT_EQ(d.prefs.object(kSeen), QVariant(QStringLiteral("2.26.0")));
    EXPECT_FALSE(state.isPending());
    // The list was fixed at its first read.
    EXPECT_TRUE(state.sawPrevious());
    // A later launch reads the same file.
    Preferences again(d.prefs.filePath());
    EXPECT_FALSE(WhatsNewState(again, {}).isPending());
}

TEST(WhatsNewState, ForcedOnceThenRecorded)
{
    SeenDomain d;
    // Nothing is stored and no update is noted, so the switch alone makes it due. It stays in the
    // arguments after the close, yet no longer forces.
    WhatsNewState state = d.state({QStringLiteral("--whats-new")});
    EXPECT_TRUE(state.isPending());
    state.markClosed();
    EXPECT_FALSE(state.isPending());
    EXPECT_EQ(d.prefs.object(kSeen), QVariant(QStringLiteral("2.26.0")));
}

TEST(WhatsNewState, UpdatePreviewShowsUntilClosedAndStoresNothing)
{
    for (const QVariant& seen : {QVariant(), QVariant(QStringLiteral("2.26.0"))}) {
        SeenDomain d;
        if (seen.isValid())
            d.prefs.setValue(kSeen, seen);
        // Both switches together: closing with --whats-new alone would store the version, so the
        // unchanged key shows that the preview rule wins.
        WhatsNewState state = d.state({QStringLiteral("--update-preview"), QStringLiteral("--whats-new")});
        EXPECT_TRUE(state.previewsUpdate());
        EXPECT_TRUE(state.isPending());
        state.markClosed();
        EXPECT_FALSE(state.isPending());
        // Holds for the absent key too, which reads back as an invalid QVariant.
        EXPECT_EQ(d.prefs.object(kSeen), seen);
        // The next launch with the same switch shows it again.
        EXPECT_TRUE(d.state({QStringLiteral("--update-preview")}).isPending());
    }
}

TEST(WhatsNewState, PreviousReleaseSeen)
{
    struct Case {
        const char* name;
        QVariant seen;
        std::optional<QString> before;
        bool saw;
    };
    // Only 2.25.0 counts, whether stored as seen or launched before; 2.24.0 is too old. A stored
    // number is passed over in favour of the launched version, and text that merely begins with
    // 2.25.0 does not match.
    const QList<Case> cases = {
        {"nothing known", {}, std::nullopt, false},
        {"seen the previous one", QStringLiteral("2.25.0"), std::nullopt, true},
        {"launched the previous one", {}, QStringLiteral("2.25.0"), true},
        {"launched an older one", {}, QStringLiteral("2.24.0"), false},
        {"a seen number falls back to the launch", 225, QStringLiteral("2.25.0"), true},
        {"a very long version", {}, QString(10000, QLatin1Char('9')), false},
        {"a garbage version", {}, QStringLiteral("2.25.0\n; rm -rf"), false},
    };
    for (const Case& c : cases) {
        SeenDomain d;
        if (c.seen.isValid())
            d.prefs.setValue(kSeen, c.seen);
        EXPECT_EQ(d.state({}, c.before).sawPrevious(), c.saw) << c.name;
    }
}
