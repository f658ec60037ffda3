/*
 * Gives planner tests fixed inputs, so the outcome of a plan does not hang on the machine's
 * language, region or clock. The fixture starts a local server, points the service host
 * preferences at it and builds its surroundings over those preferences. compose() then reads a
 * plan from JSON and runs the composition to its end, with requests going through the probe, so a
 * test sets up the server's answers before it calls compose().
 */
#pragma once

#include "custom/planner/CustomAIPlanCompose.h"
#include "custom/planner/CustomAIPlanReading.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "platform/LanguageRecognizer.h"
#include "services/custom/ServiceHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qv::planner_test {

// Calls every text English (the tests that need another language set the
// plan's English text).
struct EnglishEverywhere : platform::LanguageRecognizer {
    std::optional<QString> dominantLanguage(const QString&) const override { return QStringLiteral("en"); }
    QList<platform::LanguageHypothesis> hypotheses(const QString&, int) const override
    {
        return {{QStringLiteral("en"), 0.99}};
    }
};

inline const EnglishEverywhere& english()
{
    // Lives until the program ends, because fixedSurroundings() hands out its address.
    static const EnglishEverywhere recognizer;
    return recognizer;
}

// This machine as the tests see it: metric, in Germany, 24 hours, no apps.
inline CustomAIPlan::Surroundings fixedSurroundings(const Preferences* preferences = nullptr)
{
    CustomAIPlan::Surroundings s;
    s.usUnits = false;
    s.country = QStringLiteral("DE");
    s.clockPattern = QStringLiteral("HH:mm");
    s.zone = QTimeZone("Europe/Berlin");
    s.monthFirst = false;
    s.findApp = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    // Only the pointer is kept here, so the preferences must outlive the surroundings.
    s.preferences = preferences;
    s.recognizer = &english();
    return s;
}

inline QByteArray recorded(const char* name)
{
    QFile f(QStringLiteral(QV_CUSTOM_FIXTURES "/planner/") + QString::fromLatin1(name));
    // A file that cannot be opened fails the test but lets it run on with an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

inline QDateTime fixedNow()
{
    return QDateTime(QDate(2027, 1, 1), QTime(10, 0), QTimeZone("Europe/Berlin"));
}

// A local server standing in for every service host, and compositions that
// ask it through the real probe.
class PlannerServer : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<test::LocalHttpServer> server = std::make_unique<test::LocalHttpServer>();
    std::unique_ptr<CustomSourceProbe> probe = std::make_unique<CustomSourceProbe>(4000);
    CustomAIPlan::Surroundings around;

    void SetUp() override
    {
        // A failed start ends SetUp() here and gtest skips the test body; the origin is read only
        // after the start.
        ASSERT_TRUE(server->start());
        for (ServiceHosts::Host h : ServiceHosts::all())
            prefs.setValue(ServiceHosts::preferenceKey(h), server->origin().toString());
        around = fixedSurroundings(&prefs);
    }

    QString origin() const { return server->origin().toString(); }

    std::optional<CustomAIPlan::Composed> compose(const QByteArray& planJSON, const QString& wish)
    {
        const auto plan = CustomAIPlan::read(QString::fromUtf8(planJSON));
        EXPECT_TRUE(plan) << planJSON.constData();
        if (!plan)
            return std::nullopt;
        // waitFor() runs an event loop until the task is done, so plan, wish and the probe stay
        // alive for the whole composition.
        return QCoro::waitFor(
            CustomAIPlan::compose(*plan, wish, fixedNow(), CustomAIPlan::probeFetch(*probe), around));
    }
};

} // namespace qv::planner_test
