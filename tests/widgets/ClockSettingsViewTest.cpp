/*
 * Drives the settings view as a user would: a click on a segment goes through the binding into a
 * plain WidgetInstance, and ClockOptions::read then shows what a tile would make of it. Keys that
 * no click touched must stay as they were, absent or unknown. The last test checks that the
 * registry hands out these views and the clock's traits.
 */
#include "widgets/clock/ClockSettingsView.h"

#include "widgets/clock/ClockOptions.h"

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"
#include "widgets/common/OptionSelector.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

using namespace qv;

namespace {

struct BoundInstance {
    WidgetInstance instance;
    // The callbacks hold this pointer, so the BoundInstance must stay in place and outlive the
    // view; the tests declare it first for that reason. Reading hands out a copy and writing
    // replaces the whole instance, so a writer has to carry over the settings it did not change.
    WidgetInstanceBinding binding()
    {
        return {[this] { return instance; }, [this](const WidgetInstance& i) { instance = i; }, {}, {}};
    }
};

} // namespace

TEST(ClockSettingsView, FreshInstanceShowsDefaultsAndOneClickWritesOneKey)
{
    BoundInstance h;
    h.instance.kind = QStringLiteral("clock");
    ClockSettingsView view(h.binding());
    const struct {
        const char* key;
        const char* shown;
    } rows[] = {{"style", "analog"}, {"format", "24h"}, {"seconds", "show"}, {"date", "show"}};
    for (const auto& r : rows) {
        SegmentedSelector* s = view.selector(QString::fromLatin1(r.key));
        ASSERT_TRUE(s) << r.key;
        EXPECT_EQ(s->selectedValue(), QString::fromLatin1(r.shown)) << r.key;
    }
    EXPECT_EQ(view.selector(QStringLiteral("style"))->button(QStringLiteral("digital"))->text(),
              QStringLiteral("Digital"));
    // Showing the defaults must not store them: settings is still absent, not an empty map.
    EXPECT_FALSE(h.instance.settings);

    view.selector(QStringLiteral("style"))->button(QStringLiteral("digital"))->click();
    EXPECT_EQ(h.instance.settings, (WidgetSettings{{QStringLiteral("style"), QStringLiteral("digital")}}));
    EXPECT_EQ(view.selector(QStringLiteral("style"))->selectedValue(), QStringLiteral("digital"));

    // Choosing the value already shown writes nothing.
    view.selector(QStringLiteral("seconds"))->button(QStringLiteral("show"))->click();
    EXPECT_FALSE(h.instance.settings->contains(QStringLiteral("seconds")));

    // The picture is made for looking at; the test checks just that it was saved. The folder is
    // created first because QImage::save does not create it.
    view.resize(view.sizeHint().expandedTo(QSize(360, 0)));
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Theme::appChrome().surface.toQColor());
    view.render(&img);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/clock");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/clock-settings.png")));
}

TEST(ClockSettingsView, TileAndSettingsViewReadOneDeclaration)
{
    BoundInstance h;
    ClockSettingsView view(h.binding());
    ASSERT_EQ(ClockOptions::schema().size(), 4);
    for (const WidgetOption* option : ClockOptions::schema()) {
        SCOPED_TRACE(option->key.toStdString());
        SegmentedSelector* s = view.selector(option->key);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->objectName(), option->key);
        ASSERT_EQ(option->values.size(), 2);
        // The default comes first and there are two values, so last() is the other one. The clicks
        // add up in one instance, which ends with digital, 12h, hide and hide: four times false.
        EXPECT_EQ(option->values.first().value, option->fallback);
        // The other value, picked in the view, is what the tile then reads.
        s->button(option->values.last().value)->click();
    }
    EXPECT_EQ(ClockOptions::read(&h.instance), (ClockOptions{false, false, false, false}));
    EXPECT_EQ(ClockOptions::read(nullptr), ClockOptions{});
}

TEST(ClockSettingsView, UnknownStoredValueStaysUntilARowIsPicked)
{
    BoundInstance h;
    h.instance.settings = WidgetSettings{{QStringLiteral("format"), QStringLiteral("13h")},
                                         {QStringLiteral("custom"), QStringLiteral("kept")}};
    ClockSettingsView view(h.binding());
    // No segment stands for "13h", so none is selected, and the stored text is neither replaced
    // nor dropped when another row is picked.
    EXPECT_EQ(view.selector(QStringLiteral("format"))->selectedValue(), QString());
    view.selector(QStringLiteral("date"))->button(QStringLiteral("hide"))->click();
    EXPECT_EQ(h.instance.settings, (WidgetSettings{{QStringLiteral("format"), QStringLiteral("13h")},
                                                   {QStringLiteral("custom"), QStringLiteral("kept")},
                                                   {QStringLiteral("date"), QStringLiteral("hide")}}));
    // Another writer changed the instance: the view shows it after a refresh.
    h.instance.settings->insert(QStringLiteral("format"), QStringLiteral("12h"));
    // The insert above went past the binding, so nothing has told the view; without this call it
    // would go on showing no choice.
    view.refresh();
    EXPECT_EQ(view.selector(QStringLiteral("format"))->selectedValue(), QStringLiteral("12h"));
}

TEST(WidgetViews, RegistrationInstallsTheClockViews)
{
    // Called twice on purpose: other tests in the same process register the views too, so a repeat
    // must leave a working definition behind.
    registerBuiltInWidgetViews();
    registerBuiltInWidgetViews();
    const auto def = WidgetRegistry::definition(QStringLiteral("clock"));
    ASSERT_TRUE(def);
    ASSERT_TRUE(def->makeView);
    ASSERT_TRUE(def->makeSettingsView);
    EXPECT_EQ(def->metadata.defaultSize, WidgetSize::wide);
    // The factories return bare pointers, and the caller owns the view. The settings view below is
    // declared after the instance it is bound to, so it is destroyed first.
    std::unique_ptr<TileView> tile(def->makeView(WidgetSize::small, ViewEnvironment()));
    EXPECT_EQ(tile->sizeHint(), QSize(96, 96));
    BoundInstance h;
    std::unique_ptr<QWidget> settings(def->makeSettingsView(h.binding(), Theme::appChrome()));
    EXPECT_TRUE(qobject_cast<ClockSettingsView*>(settings.get()));

    // The clock's traits come with its views, also for its retired name.
    for (const QString kind : {"clock", "analogclock"}) {
        const WidgetTraits& traits = WidgetRegistry::traits(kind);
        EXPECT_TRUE(traits.showsOnLockScreen);
        EXPECT_FALSE(traits.lockScreenNote);
        EXPECT_TRUE(traits.contentKeys.isEmpty());
    }
    WidgetInstance copy;
    copy.kind = QStringLiteral("clock");
    EXPECT_EQ(WidgetRegistry::copyLabel(copy), std::nullopt);
    copy.settings = WidgetSettings{{QStringLiteral("zone"), QStringLiteral("Europe/Paris")}};
    // The label is the last part of the zone's name, "Europe/Paris" giving "Paris"; a clock
    // without a stored zone has no label at all.
    EXPECT_EQ(WidgetRegistry::copyLabel(copy), QStringLiteral("Paris"));
}
