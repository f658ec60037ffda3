/*
 * Feeds a PowerWatcher made-up battery and profile states through the functions it is built with,
 * and checks the verdict, the reason and the calls to its listener. The first test moves one
 * watcher through a sequence of states with refresh(), so each row builds on the rows before it.
 * The second uses counting functions to check start().
 */
#include "services/power/PowerWatcher.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Only the third flag differs between the two helpers; with it set, even 5 % does not count as
// short.
BatterySnapshot onBattery(int percent) { return {percent, false, false, true, -1, -1}; }
BatterySnapshot pluggedIn(int percent) { return {percent, false, true, true, -1, -1}; }

struct Machine {
    BatterySnapshot battery;
    bool lowPower = false;
    QList<bool> calls;
    // The functions capture this and read the fields at each call, so a test assigns battery or
    // lowPower and then calls refresh(). A Machine has to stay where it was built, or the captured
    // pointer goes stale.
    PowerWatcher watcher{{[this] { return battery; }, [this] { return lowPower; }, {}}};
    Machine()
    {
        watcher.onChange = [this](bool v) { calls << v; };
    }
};

using Reason = PowerWatcher::Reason;

} // namespace

// Each step: the machine's state, then the verdict, the reason and the
// listener's calls so far.
TEST(PowerWatcher, VerdictsAndReasons)
{
    struct Step {
        const char* what;
        BatterySnapshot battery;
        bool lowPower;
        bool constrained;
        std::optional<Reason> reason;
        QList<bool> calls;
    };
    const Step steps[] = {
        {"on battery at 50 %", onBattery(50), false, false, std::nullopt, {}},
        {"21 %", onBattery(21), false, false, std::nullopt, {}},
        {"20 %", onBattery(20), false, true, Reason{20}, {true}},
        {"19 %, already short: no call, the reason follows", onBattery(19), false, true, Reason{19}, {true}},
        {"18 %", onBattery(18), false, true, Reason{18}, {true}},
        {"plugged in at 5 %", pluggedIn(5), false, false, std::nullopt, {true, false}},
        {"the saver profile while plugged in", pluggedIn(5), true, true, Reason{std::nullopt}, {true, false, true}},
        {"the profile off on battery at 15 %: still short", onBattery(15), false, true, Reason{15}, {true, false, true}},
        {"percentage unknown on battery", onBattery(-1), false, false, std::nullopt, {true, false, true, false}},
        {"no battery", BatterySnapshot{}, false, false, std::nullopt, {true, false, true, false}},
        {"a reading above 100 is none", onBattery(150), false, false, std::nullopt, {true, false, true, false}},
    };
    // One machine serves all rows, so the row order matters: 20 % adds true, 19 % and 18 % add
    // nothing because the verdict stays, and plugging in adds false.
    Machine m;
    for (const Step& s : steps) {
        m.battery = s.battery;
        m.lowPower = s.lowPower;
        m.watcher.refresh();
        EXPECT_EQ(m.watcher.isConstrained(), s.constrained) << s.what;
        EXPECT_EQ(m.watcher.reason(), s.reason) << s.what;
        EXPECT_EQ(m.calls, s.calls) << s.what;
    }
}

// The first look already tells a short machine; start twice looks once and
// observes once.
TEST(PowerWatcher, StartLooksOnceAndObservesOnce)
{
    int observed = 0;
    int reads = 0;
    QList<bool> calls;
    PowerWatcher watcher({[&] {
                              ++reads;
                              return onBattery(10);
                          },
                          [] { return false; }, [&](PowerWatcher&) { ++observed; }});
    // Set before start(), whose first look at 10 % already calls the listener.
    watcher.onChange = [&](bool v) { calls << v; };
    watcher.start();
    watcher.start();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(calls, QList<bool>{true});
}
