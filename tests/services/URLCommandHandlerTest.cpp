/*
 * Checks which outcome each link command gives and which custom sources a reload reaches.
 * URLCommandHandler acts through hooks, which Hooked answers from plain fields and records;
 * SourceReloader takes its definitions from a FakeCatalog and its time from a replaceable clock.
 * In the Single role it reloads through the catalog, while in the Settings role it leaves a
 * request in an AgentLink inbox, where the test counts files.
 */
#include "services/agentlink/AgentLink.h"
#include "services/custom/CustomSourceCatalog.h"
#include "services/custom/SourceReloader.h"
#include "services/shortcuts/URLCommandHandler.h"
#include "settings/ProcessBridge.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using O = URLCommandOutcome;

namespace {

// A test sets allowed, setFails and refreshCount to choose the hooks' answers, then reads sets,
// notices and refreshes for the calls made. The hooks capture this, so a copy's handler would
// still write to the original.
struct Hooked {
    bool allowed = false;
    std::optional<ShortcutError> setFails;
    QList<QPair<QString, QString>> sets;
    QStringList notices;
    QList<std::optional<QString>> refreshes;
    std::optional<int> refreshCount = 2;
    // Declared last, so the fields its hooks use are built before it and destroyed after it.
    URLCommandHandler handler{URLCommandHandler::Hooks{
        [this] { return allowed; },
        [this](const QString& value, const QString& name) {
            // The hook gets the value first and the name second; the pair is stored name first.
            sets << qMakePair(name, value);
            return setFails;
        },
        [this](const std::optional<QString>& widget) {
            refreshes << widget;
            return refreshCount;
        },
        [this](const QString& name) { notices << name; },
    }};
};

class FakeCatalog : public CustomSourceCatalog {
public:
    QList<Definition> list;
    QStringList reloads;
    QList<Definition> definitions() const override { return list; }
    void forceReload(const QString& key) override { reloads << key; }
};

} // namespace

TEST(URLCommandHandler, ValuesAreSetOnlyWhenAllowedAndTheNoticeShowsOnce)
{
    Hooked h;
    EXPECT_EQ(h.handler.perform(URLCommand::set("foo", "1")), O::refusedByUser());
    EXPECT_EQ(h.handler.perform(URLCommand::set("bar", "2")), O::refusedByUser());
    // Two refusals under different names leave one notice, with the first name.
    EXPECT_EQ(h.notices, QStringList{QStringLiteral("foo")});
    EXPECT_TRUE(h.sets.isEmpty());

    h.allowed = true;
    EXPECT_EQ(h.handler.perform(URLCommand::set("foo", "a b+")), O::applied());
    EXPECT_EQ(h.sets, (QList<QPair<QString, QString>>{{"foo", "a b+"}}));
    h.setFails = ShortcutError::badName("foo");
    EXPECT_EQ(h.handler.perform(URLCommand::set("foo", "1")), O::failed());
}

TEST(URLCommandHandler, RefreshReportsItsCountOrTheMissingWidget)
{
    Hooked h;
    EXPECT_EQ(h.handler.perform(URLCommand::refresh(std::nullopt)), O::refreshed(2));
    h.refreshCount = std::nullopt;
    // No count at all means the widget is unknown, which is different from a count of zero.
    EXPECT_EQ(h.handler.perform(URLCommand::refresh(QStringLiteral("Gone"))), O::noSuchWidget("Gone"));
}

TEST(SourceReloading, SharedSourcesReloadOnceAndEachWidgetAtMostEveryTenSeconds)
{
    FakeCatalog catalog;
    catalog.list = {{QStringLiteral(" Café Prices "), {"k1", "k2"}},
                    {QStringLiteral("Stocks"), {"k2", "k3"}},
                    {QStringLiteral("Empty"), {}}};
    SourceReloader reloader(AppRole::Single, nullptr);
    reloader.catalog = &catalog;
    double now = 100;
    reloader.clock = [&] { return now; };

    // Four references but three keys: k2 belongs to two widgets and reloads once.
    EXPECT_EQ(reloader.reload(std::nullopt), 3);
    EXPECT_EQ(catalog.reloads, (QStringList{"k1", "k2", "k3"}));
    now += 5;
    EXPECT_EQ(reloader.reload(QStringLiteral("cafe prices")), 0); // too soon
    EXPECT_EQ(reloader.reload(QStringLiteral("Nothing")), std::nullopt);
    // Now 110, ten seconds after the reload at 100, so the end of the interval is allowed again.
    // The refused try at 105 did not restart the wait.
    now += 5;
    catalog.reloads.clear();
    EXPECT_EQ(reloader.reload(QStringLiteral("CAFÉ PRICES")), 2);
    EXPECT_EQ(catalog.reloads, (QStringList{"k1", "k2"}));
}

TEST(SourceReloading, TheSettingsProcessAsksTheAgentOnlyForAWidgetThatExists)
{
    QTemporaryDir dir;
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.reload"));
    AgentLink link(dir.path(), bridge, AppRole::Settings);
    FakeCatalog catalog;
    catalog.list = {{QStringLiteral("Stocks"), {"k"}}};
    SourceReloader reloader(AppRole::Settings, &link);
    reloader.catalog = &catalog;
    const QString inbox = link.folder(AgentLink::Inbox::toAgent);
    // Asked first, while the inbox is still empty, so that a request written for an unknown widget
    // would show.
    EXPECT_EQ(reloader.reload(QStringLiteral("Nothing")), std::nullopt);
    EXPECT_TRUE(QDir(inbox).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(reloader.reload(QStringLiteral("stocks")), 1);
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files).size(), 1);
}
