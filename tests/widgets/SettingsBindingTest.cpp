/*
 * Checks how one setting is read and written through a binding to a whole widget instance. The
 * first two tests bind to an instance held in memory and count its writes; the last goes through a
 * grid store and its file. A write reads the instance, changes one key and hands the whole
 * instance back, so the other keys must survive it.
 */
#include "model/GridStore.h"
#include "support/TestEnv.h"
#include "widgets/common/SettingsBinding.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// An instance held by the test, standing in for the binding's owner.
struct Holder {
    WidgetInstance instance;
    int writes = 0;
    // The functions capture `this`, so the holder must outlive the binding. A write replaces the
    // whole instance and is counted.
    WidgetInstanceBinding binding()
    {
        return {[this] { return instance; }, [this](const WidgetInstance& i) {
                    instance = i;
                    ++writes;
                }, {}, {}};
    }
};

} // namespace

TEST(SettingsBinding, ReadsTheValueOrTheDefault)
{
    Holder h;
    const auto style = bind(h.binding(), QStringLiteral("style"), QStringLiteral("analog"));
    EXPECT_EQ(style.get(), QStringLiteral("analog"));   // no map
    h.instance.settings = WidgetSettings{};
    EXPECT_EQ(style.get(), QStringLiteral("analog"));   // no key
    h.instance.settings->insert(QStringLiteral("style"), QString());
    EXPECT_EQ(style.get(), QString());                  // an empty value is a value
    h.instance.settings->insert(QStringLiteral("style"), QStringLiteral("weird"));
    EXPECT_EQ(style.get(), QStringLiteral("weird"));    // no copy is kept
    // Reading a default must not store it.
    EXPECT_EQ(h.writes, 0);
}

TEST(SettingsBinding, WritesCreateTheMapStoreDefaultsAndKeepOtherKeys)
{
    Holder h;
    // The value equals the default and there is no map yet; it must be stored all the same.
    bind(h.binding(), QStringLiteral("seconds"), QStringLiteral("show")).set(QStringLiteral("show"));
    ASSERT_TRUE(h.instance.settings);
    EXPECT_EQ(*h.instance.settings, (WidgetSettings{{QStringLiteral("seconds"), QStringLiteral("show")}}));

    // These two go straight into the map and not through a binding, so they don't count as writes.
    h.instance.settings->insert(QStringLiteral("_fold"), QStringLiteral("0.5"));
    h.instance.settings->insert(QStringLiteral("tint"), QStringLiteral("red"));
    bind(h.binding(), QStringLiteral("style"), QStringLiteral("analog")).set(QStringLiteral("digital"));
    // Going back to the default overwrites "digital" and keeps the key, rather than removing it.
    bind(h.binding(), QStringLiteral("style"), QStringLiteral("analog")).set(QStringLiteral("analog"));
    EXPECT_EQ(*h.instance.settings, (WidgetSettings{{QStringLiteral("seconds"), QStringLiteral("show")},
                                                    {QStringLiteral("_fold"), QStringLiteral("0.5")},
                                                    {QStringLiteral("tint"), QStringLiteral("red")},
                                                    {QStringLiteral("style"), QStringLiteral("analog")}}));
    // One write for the seconds and two for the style.
    EXPECT_EQ(h.writes, 3);
}

TEST(SettingsBinding, GridStoreBindingSavesTheSettingsAndNothingElse)
{
    test::ScopedDataHome home;
    const QString path = home.path() + QStringLiteral("/grid.json");
    QUuid id;
    {
        // The inner scope ends this store before the second one opens the path, so the checks
        // below see what reached the file.
        GridStore store(path);
        const auto added = store.addFree(QStringLiteral("clock"), WidgetSize::wide);
        ASSERT_TRUE(added);
        id = added->id;
        const auto binding = instanceBinding(store, id);
        // The view's copy claims another size: only the settings are taken from it.
        const WidgetInstanceBinding tampering{binding.get, [&](const WidgetInstance& i) {
                                                  WidgetInstance copy = i;
                                                  copy.size = WidgetSize::grand;
                                                  binding.set(copy);
                                              }, {}, {}};
        bind(tampering, QStringLiteral("style"), QStringLiteral("analog")).set(QStringLiteral("digital"));
        bind(tampering, QStringLiteral("date"), QStringLiteral("show")).set(QStringLiteral("show"));
        EXPECT_TRUE(store.lastSaveError().isEmpty());
    }
    GridStore reread(path);
    const WidgetInstance* stored = reread.layout().find(id);
    ASSERT_TRUE(stored);
    // Still the size it was added with, although both writes carried another.
    EXPECT_EQ(stored->size, WidgetSize::wide);
    EXPECT_EQ(stored->settings, (WidgetSettings{{QStringLiteral("style"), QStringLiteral("digital")},
                                                {QStringLiteral("date"), QStringLiteral("show")}}));

    // An id the store does not hold reads defaults and writes nothing.
    const auto missing = instanceBinding(reread, QUuid::createUuid());
    bind(missing, QStringLiteral("style"), QStringLiteral("analog")).set(QStringLiteral("digital"));
    // The write under an unknown id must not add an instance either.
    EXPECT_EQ(reread.layout().instances.size(), 1);
}
