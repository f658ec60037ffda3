/*
 * Drives CustomAlerts with hand-made times, so no test waits for a real clock. The fixture's check
 * hands over a callback that builds a bag with one value under "v" and counts its calls, while a
 * recording notifier keeps what would be shown. The alert state sits in the one alerts object of a
 * test, so the order of the checks and their times is part of what is tested.
 */
#include "CustomFixture.h"
#include "support/QtPrinters.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/stores/CustomAlerts.h"
#include "custom/values/CustomValueBag.h"
#include "platform/DesktopNotifier.h"

namespace qv {
namespace {

struct RecordingNotifier : platform::DesktopNotifier {
    QList<std::pair<QString, QString>> posts;
    void post(const QString& title, const QString& body) override { posts.append({title, body}); }
};

// Removes QVX_SILENT for the test and puts back what was there.
class Unsilenced {
public:
    Unsilenced() : m_had(qEnvironmentVariableIsSet("QVX_SILENT")), m_old(qgetenv("QVX_SILENT")) { qunsetenv("QVX_SILENT"); }
    ~Unsilenced()
    {
        if (m_had)
            qputenv("QVX_SILENT", m_old);
    }

private:
    // Unset and set-but-empty both give an empty old value; this flag keeps an unset variable from
    // being put back as an empty one.
    bool m_had;
    QByteArray m_old;
};

class AlertsTest : public test::CustomFixture {
protected:
    Unsilenced unsilenced;
    RecordingNotifier notifier;
    // Posts through the notifier above, so it has to be declared after it: members are built in
    // this order.
    CustomAlerts alerts{notifier};
    int bagCalls = 0;

    static CustomWidgetDefinition widget(const char* name, QList<CustomAlert> list)
    {
        CustomWidgetDefinition d;
        d.name = QString::fromUtf8(name);
        d.alerts = std::move(list);
        return d;
    }
    static CustomAlert above(const char* value, const char* than, std::optional<QString> message = std::nullopt)
    {
        return CustomAlert{QString::fromUtf8(value), CustomCondition::When::above, QString::fromUtf8(than), message};
    }
    // Checks the widget at `at` with the answer {"v": value}.
    void check(const CustomWidgetDefinition& d, const QByteArray& value, const QDateTime& at)
    {
        alerts.checkIfDue(d, [&] {
            ++bagCalls;
            CustomValueBag bag = CustomValueBag::empty(at);
            // The value is pasted in as raw JSON, so text needs its own quotes, and it must parse
            // or there is nothing to dereference.
            bag.data = *CustomJSON::fromJSON("{\"v\":" + value + "}");
            return bag;
        }, at);
    }
};

TEST_F(AlertsTest, WithoutAlertsTheValuesAreNeverAsked)
{
    check(widget("None", {}), "1", now);
    CustomWidgetDefinition absent;
    check(absent, "1", now);
    EXPECT_EQ(bagCalls, 0);
}

TEST_F(AlertsTest, EvaluatesAtMostEveryThirtySecondsPerWidget)
{
    const auto a = widget("A", {above("{data:v}", "100")});
    const auto b = widget("B", {above("{data:v}", "100")});
    check(a, "1", now);
    check(a, "1", now.addSecs(10));
    EXPECT_EQ(bagCalls, 1);
    check(b, "1", now.addSecs(10));
    EXPECT_EQ(bagCalls, 2) << "two widgets are throttled apart";
    // Exactly thirty seconds is due again. The refused check at 10 did not move the window, which
    // still counts from 0.
    check(a, "1", now.addSecs(30));
    EXPECT_EQ(bagCalls, 3);
    for (int i = 0; i < 10000; ++i)
        check(a, "1", now.addSecs(31));
    EXPECT_EQ(bagCalls, 3);
}

TEST_F(AlertsTest, FiresOnTheRisingEdgeAndKeepsAnHourOfQuiet)
{
    const auto w = widget("Price", {above("{data:v}", "100")});
    // 120 at second 30 rises over 100 and posts; 130 is still above; 90 resets; the rise at 120
    // comes only 90 seconds after the notice and stays quiet.
    const std::pair<qint64, const char*> steps[] = {{0, "90"}, {30, "120"}, {60, "130"}, {90, "90"}, {120, "120"}};
    for (const auto& [at, v] : steps)
        check(w, v, now.addSecs(at));
    ASSERT_EQ(notifier.posts.size(), 1);
    EXPECT_EQ(notifier.posts.first(), std::make_pair(QStringLiteral("Price"), QStringLiteral("Price: 120")));
    // The fall has to be seen first, or 150 would be no rise. 3660 is 3630 seconds after the
    // notice at 30.
    check(w, "90", now.addSecs(3630));
    check(w, "150", now.addSecs(3660));
    ASSERT_EQ(notifier.posts.size(), 2) << "a rise more than an hour after the last notice";
    EXPECT_EQ(notifier.posts.last().second, QStringLiteral("Price: 150"));
}

TEST_F(AlertsTest, AMissingValueIsSkippedWithoutResettingItsState)
{
    const auto w = widget("Disk", {above("{data:v}", "10")});
    check(w, "20", now);
    check(w, "\"\"", now.addSecs(30));
    check(w, "null", now.addSecs(60));
    check(w, "\"   \"", now.addSecs(90));
    // 4000 is past the hour of quiet, so only the remembered state can hold back a second notice.
    check(w, "30", now.addSecs(4000));
    EXPECT_EQ(notifier.posts.size(), 1) << "held all along: no second notice";
}

TEST_F(AlertsTest, TextsAndIndependentAlerts)
{
    CustomAlert plain{QStringLiteral("8 %"), CustomCondition::When::notEmpty, std::nullopt, std::nullopt};
    CustomAlert told = above("{data:v}", "5", QStringLiteral("Now {data:v} <b>&</b>"));
    CustomAlert never = above("{data:v}", "500");
    const auto w = widget("Disk", {plain, told, never});
    check(w, "7", now);
    ASSERT_EQ(notifier.posts.size(), 2);
    EXPECT_EQ(notifier.posts.at(0).second, QStringLiteral("Disk: 8 %"));
    EXPECT_EQ(notifier.posts.at(1).second, QStringLiteral("Now 7 <b>&</b>")) << "escaping is the notifier's";
    EXPECT_EQ(CustomAlerts::alertKey(w.id, 2), CustomWidgetDefinition::uuidText(w.id) + QStringLiteral("|2"));
    // 700 passes 500 for the first time, so the third alert fires alone; the other two have held
    // since the first check.
    check(w, "700", now.addSecs(30));
    EXPECT_EQ(notifier.posts.size(), 3);
    EXPECT_EQ(notifier.posts.last().second, QStringLiteral("Disk: 700"));
}

TEST_F(AlertsTest, SilentStillMovesTheState)
{
    const auto w = widget("Quiet", {above("{data:v}", "1")});
    // Being set is what silences: even "0" does.
    qputenv("QVX_SILENT", "0");
    check(w, "5", now);
    EXPECT_TRUE(notifier.posts.isEmpty());
    qunsetenv("QVX_SILENT");
    check(w, "0", now.addSecs(30));
    check(w, "5", now.addSecs(60));
    EXPECT_TRUE(notifier.posts.isEmpty()) << "the silent notice started the hour of quiet";
    check(w, "0", now.addSecs(3600));
    check(w, "5", now.addSecs(3630));
    EXPECT_EQ(notifier.posts.size(), 1);
}

} // namespace
} // namespace qv
