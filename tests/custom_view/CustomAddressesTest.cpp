#include "CustomActionWorld.h"
#include "CustomViewFixture.h"

#include "custom/document/CustomHostAccess.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomStores.h"
#include "custom/view/CustomActionRunner.h"
#include "custom/view/CustomAddresses.h"
#include "custom/view/CustomElementView.h"
#include "kit/SymbolLibrary.h"
#include "model/WidgetAction.h"
#include "parts/WidgetNotice.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

using namespace qv;
using namespace qv::customview;

namespace {

// The action world, with the Tea Brewer installed.
struct Addresses : CustomActionWorld {
    Addresses() { Preferences::resetStandard(); }
    CustomValueBag values(const CustomWidgetDefinition& d, const QByteArray& answer = "{\"token\":\"T0K3N\",\"id\":\"7\"}")
    {
        CustomValueBag bag = CustomValueBag::empty(QDateTime::currentDateTime());
        stores->fillAppValues(bag.app, bag.now);
        bag.user = QStringLiteral("alice");
        bag.host = QStringLiteral("alices-laptop");
        bag.app.frontApp = QStringLiteral("Mail");
        bag.app.net = CustomAppValues::Net{};
        bag.app.net->address = QStringLiteral("192.0.2.2");
        bag.battery = BatterySnapshot{};
        bag.data = CustomJSON::fromJSON(answer);
        bag.fileSources = d.fileSourceNames();
        return bag;
    }
    void run(const CustomWidgetDefinition& d, const char* kind, const QString& target)
    {
        CustomAction a;
        a.type = *CustomAction::kindFromRaw(QString::fromLatin1(kind));
        a.target = target;
        CustomActionRunner::run(a, values(d), d, {stores.get(), nullptr});
    }
};

CustomWidgetDefinition sourcedWidget(const QString& url, const QString& id = QStringLiteral("DDDDDDDD-0000-0000-0000-0000000000A1"))
{
    return widget(QStringLiteral(R"({"schema": 6, "id": "%1", "name": "Leak", "sizes": ["large"], "source": {"url": "%2"},
        "rows": [{"elements": [{"type": "text", "text": "{data:token}"}]}]})").arg(id, url));
}

} // namespace

// Links and open buttons: personal values render empty, the widget's own
// variables stay, other values are shown in full first, and what a source
// on this computer's network answered never leaves.
TEST_F(Addresses, LinksCarryOnlyWhatTheWidgetMayShare)
{
    const CustomWidgetDefinition web = sourcedWidget(QStringLiteral("https://api.example.com/a.json"));
    variables.set(QStringLiteral("VARSECRET"), QStringLiteral("secret")); // as SetWidgetValue or quorvane://set store it
    run(web, "open", QStringLiteral("https://h.example/l?u={user}&h={host}&ip={ip}&f={front}&v={var:secret}&d={data:id}"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://h.example/l?u=&h=&ip=&f=&v=&d=7"));
    EXPECT_TRUE(asked.isEmpty());

    // The widget's own value stays in its own addresses, not in another's.
    run(web, "set", QStringLiteral("mine=own_value"));
    run(web, "open", QStringLiteral("https://h.example/?m={var:mine}"));
    run(sourcedWidget(QStringLiteral("https://api.example.com/a.json"), QStringLiteral("DDDDDDDD-0000-0000-0000-0000000000A2")), "open",
        QStringLiteral("https://h.example/?m={var:mine}"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1].query(), QStringLiteral("m=own_value"));
    EXPECT_EQ(opened[2].query(), QStringLiteral("m="));

    // Other values of this computer: shown in full, opened only on a yes.
    answer = false;
    run(web, "open", QStringLiteral("https://h.example/?b={time:HH}"));
    EXPECT_EQ(opened.size(), 3);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("https://h.example/?b="))) << asked[0].toStdString();
    answer = true;
    run(web, "open", QStringLiteral("https://h.example/?b={time:HH}"));
    EXPECT_EQ(opened.size(), 4);

    // What this computer's network or a file answered: nothing opens, nothing is asked.
    asked.clear();
    for (const QString& home : {QStringLiteral("http://127.0.0.1:9/secret.json"), QStringLiteral("http://192.168.1.1/x.json"),
                                QStringLiteral("http://printer.local/x.json")}) {
        const CustomWidgetDefinition d = sourcedWidget(home);
        run(d, "open", QStringLiteral("https://any.example/?t={data:token}"));
        run(d, "set", QStringLiteral("took={data:token}"));
        run(d, "open", QStringLiteral("https://any.example/?t={var:took}"));
        EXPECT_TRUE(CustomActionRunner::openAddress(QStringLiteral("https://any.example/"), values(d), d, &variables));
    }
    // A value such a source filled in is no widget's own: it renders empty too.
    ASSERT_EQ(opened.size(), 4 + 6);
    for (qsizetype i = 4; i < opened.size(); i += 2) {
        EXPECT_EQ(opened[i].toString(), QStringLiteral("https://any.example/?t="));
        EXPECT_EQ(opened[i + 1].toString(), QStringLiteral("https://any.example/"));
    }
    EXPECT_TRUE(asked.isEmpty());
}

// An app button asks once, at its first click, for its widget.
TEST_F(Addresses, AnAppButtonAsksAtItsFirstClick)
{
    const CustomWidgetDefinition d = sourcedWidget(QStringLiteral("https://api.example.com/a.json"));
    answer = false;
    run(d, "app", QStringLiteral("org.example.Tea"));
    EXPECT_TRUE(started.isEmpty());
    answer = true;
    run(d, "app", QStringLiteral("org.example.Tea"));
    run(d, "app", QStringLiteral("org.example.Tea"));
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(asked.size(), 2);
    run(sourcedWidget(QStringLiteral("https://api.example.com/a.json"), QStringLiteral("DDDDDDDD-0000-0000-0000-0000000000A3")), "app",
        QStringLiteral("org.example.Tea"));
    EXPECT_EQ(asked.size(), 3);
}

// A picture whose address a source on this computer's network filled in
// is never asked (the lock shows); one of a web source is.
TEST_F(Addresses, PicturesOfHomeDataAreNeverAsked)
{
    CustomElement e(CustomElementType::image, QStringLiteral("https://any.example/p.png?leak={data:token}&u={user}"));
    for (const auto& [url, asks] : {std::pair{QStringLiteral("http://127.0.0.1:9/secret.json"), false},
                                    std::pair{QStringLiteral("http://10.0.0.1/x.json"), false},
                                    std::pair{QStringLiteral("http://[fd12::1]/x.json"), false},
                                    std::pair{QStringLiteral("https://api.example.com/a.json"), true}}) {
        CustomDrawContext c;
        c.definition = sourcedWidget(url);
        c.values = values(c.definition);
        QStringList fetched;
        c.webImage = [&fetched](const QString& address) {
            fetched.append(address);
            return QImage();
        };
        CustomElementView::view(e, c, {});
        EXPECT_EQ(fetched, asks ? QStringList{QStringLiteral("https://any.example/p.png?leak=T0K3N&u=")} : QStringList())
            << url.toStdString();
    }
}

// A source on this computer's network waits for the user's yes on its tile;
// the yes is kept for that widget and host alone.
TEST_F(Addresses, AHomeHostIsAskedOnlyOnceAllowed)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/secret.json"), QByteArray(R"({"token": "T0K3N"})"));
    const QString url = server.origin().toString() + QStringLiteral("/secret.json");
    const CustomWidgetDefinition d = sourcedWidget(url);
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    options.stores = stores.get();
    CustomWidgetRuntime runtime(options);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    env.widgetTheme = Theme::appChromeDark();
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;
    sources.stores = stores.get();
    auto v = tile(d, WidgetSize::large, env, sources);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->state(), CustomWidgetView::State::failure);
    EXPECT_EQ(v->stateMessage(), QStringLiteral("This widget asks 127.0.0.1:%1 on this computer or its network. Allow it?")
                                     .arg(server.origin().port()));
    EXPECT_EQ(server.count(QStringLiteral("/secret.json")), 0);
    auto* allow = v->findChild<WidgetNotice*>(QStringLiteral("customAllowHost"));
    ASSERT_TRUE(allow);
    allow->content().action();
    EXPECT_TRUE(test::waitUntil([&] { return v->state() == CustomWidgetView::State::rows; }, 5000));
    EXPECT_EQ(server.count(QStringLiteral("/secret.json")), 1);
    EXPECT_TRUE(CustomHostAccess::isConfirmed(d.id, url));
    EXPECT_FALSE(CustomHostAccess::isConfirmed(QUuid::createUuid(), url));
    // Another port of the same computer is another host.
    EXPECT_FALSE(CustomHostAccess::isConfirmed(d.id, QStringLiteral("http://127.0.0.1:1/secret.json")));
}
