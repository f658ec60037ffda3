/*
 * Times how long a SmartLayoutCoordinator takes to evaluate twelve rules while the facts it is
 * handed stay fixed. The grid, profile and rule stores are filled in a temporary folder, and the
 * coordinator gets them with a SmartLayoutFacts whose functions return constants, so those facts
 * do not vary with the machine's clock, screens, power or sound. All setup stays outside the timed
 * loop, which holds only evaluateNow.
 */
#include "../../tests/layouts/LayoutsFixture.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;
using namespace qv::test;

namespace {

// One evaluation over twelve rules that match nothing, the displays given
// (no enumeration): with `facts` false only schedule, application and
// display rules; with it true a third of them read sun, power and audio.
void BM_SmartLayoutEvaluation(benchmark::State& state)
{
    const bool facts = state.range(0) != 0;
    // Declared first so that it is destroyed last: locals go in reverse order, and the stores
    // below are given paths inside this folder.
    QTemporaryDir dir;
    const QList<LayoutDisplay> screens = {display("A", 0, 0, 2560, 1440, true), display("B", 2560, 0, 1920, 1080)};
    GridStore grid(QDir(dir.path()).filePath("grid.json"));
    LayoutProfileStore profiles(QDir(dir.path()).filePath("profiles.json"), grid.layout(), screens);
    const QUuid other = profiles.createProfile("Other", grid.layout(), screens).id;
    SmartLayoutRuleStore rules(QDir(dir.path()).filePath("rules.json"));
    const QList<SmartLayoutRule::Trigger> kinds =
        facts ? QList{SmartLayoutRule::Trigger::sun, SmartLayoutRule::Trigger::power, SmartLayoutRule::Trigger::audio,
                      SmartLayoutRule::Trigger::application}
              : QList{SmartLayoutRule::Trigger::schedule, SmartLayoutRule::Trigger::application,
                      SmartLayoutRule::Trigger::display};
    for (int i = 0; i < 12; ++i) {
        // The index wraps, so the rules split evenly: four kinds get three rules each, three kinds
        // get four. With four kinds, i = 5 gives 5 % 4 = 1, a power rule.
        SmartLayoutRule r = SmartLayoutRule::make(QUuid::createUuid(), "r", other, true, kinds[i % kinds.size()], 60, 120);
        r.applicationBundleID = "none";
        r.displayID = "none";
        r.sunPhase = SmartLayoutRule::phaseNight;
        r.powerMode = SmartLayoutRule::powerBattery;
        r.audioDeviceUID = "none";
        rules.add(r);
    }
    SmartLayoutFacts f;
    const QDateTime noon(QDate(2024, 6, 21), QTime(12, 0));
    f.now = [noon] { return noon; };
    f.displays = [screens] { return screens; };
    // Gives 04:00 and 20:00, so the fixed noon lies between them while the rules ask for
    // phaseNight.
    f.sun = [noon] { return SmartLayoutFacts::Sun{noon.addSecs(-8 * 3600), noon.addSecs(8 * 3600)}; };
    f.power = [] { return SmartLayoutFacts::Power{false, 80}; };
    f.audio = [] { return SmartLayoutFacts::Audio{QStringLiteral("speakers"), QStringLiteral("Speakers")}; };
    SmartLayoutCoordinator coordinator(profiles, rules, grid, f);
    for (auto _ : state)
        benchmark::DoNotOptimize(coordinator.evaluateNow());
}
BENCHMARK(BM_SmartLayoutEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
