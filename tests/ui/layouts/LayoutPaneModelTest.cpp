/*
 * Checks LayoutPaneModel in two halves: the static functions that turn rules, profiles, counts and
 * statuses into the page's text, and a live model over temporary stores. The text half needs no
 * stores, since rules and profiles are built in memory and passed in. The live half is one long
 * sequence in which later steps lean on earlier ones: a profile is created, renamed and activated,
 * the activation pauses the rules, and a rule is then stored, replaced, disabled and deleted.
 * Reordering those steps changes what the pause and note checks mean.
 */
#include "ui/layouts/LayoutPaneModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qv {
namespace {

using Trigger = SmartLayoutRule::Trigger;

// The callback runs last, so it can overwrite the id and trigger as well as set the fields of one
// trigger kind. Fields it leaves alone keep the defaults of SmartLayoutRule, which several cases
// below rely on.
SmartLayoutRule ruleOf(Trigger trigger, const std::function<void(SmartLayoutRule&)>& fill = {})
{
    SmartLayoutRule rule;
    rule.id = QUuid::createUuid();
    rule.trigger = trigger;
    // An empty std::function tests false, and calling one would throw std::bad_function_call.
    if (fill)
        fill(rule);
    return rule;
}

TEST(RuleSummary, OneLinePerTrigger)
{
    struct Case {
        SmartLayoutRule rule;
        QString text;
    };
    // Minutes count from midnight: 540 is 9 * 60 and reads 09:00, while 1440 is held at 1439 and
    // reads 23:59. An end before the start stays as it is and spans midnight. Other numbers are
    // clamped too: a sun shift of 10000 reads +180, a battery level of 500 reads 80, 0 reads 5,
    // and an unset one reads 20. Unknown words fall back: orientation "sideways" reads as
    // connected, power mode "nuclear" as running on battery. A display or sound id without a name
    // still asks for a choice.
    const QList<Case> cases = {
        {ruleOf(Trigger::schedule, [](auto& r) { r.startMinute = 540, r.endMinute = 1020; }), QStringLiteral("09:00–17:00")},
        {ruleOf(Trigger::schedule, [](auto& r) { r.startMinute = 0, r.endMinute = 1440; }), QStringLiteral("00:00–23:59")},
        {ruleOf(Trigger::schedule, [](auto& r) { r.startMinute = 1320, r.endMinute = 360; }), QStringLiteral("22:00–06:00")},
        // Out-of-range stored minutes read clamped.
        {ruleOf(Trigger::schedule, [](auto& r) { r.startMinute = -5, r.endMinute = 99999; }), QStringLiteral("00:00–23:59")},
        {ruleOf(Trigger::schedule, [](auto& r) { r.startMinute = 540, r.endMinute = 540; }), QStringLiteral("09:00–09:00")},
        {ruleOf(Trigger::application), QStringLiteral("Choose an app")},
        {ruleOf(Trigger::application, [](auto& r) { r.applicationBundleID = QStringLiteral("org.gnome.Calculator"); }),
         QStringLiteral("org.gnome.Calculator")},
        {ruleOf(Trigger::display, [](auto& r) { r.displayID = QStringLiteral("display-1"); }), QStringLiteral("Choose a display")},
        {ruleOf(Trigger::display, [](auto& r) { r.displayName = QStringLiteral("DELL U2720Q"), r.displayOrientation = QStringLiteral("portrait"); }),
         QStringLiteral("When DELL U2720Q stands upright")},
        {ruleOf(Trigger::display, [](auto& r) { r.displayName = QStringLiteral("DELL"), r.displayOrientation = QStringLiteral("landscape"); }),
         QStringLiteral("When DELL is landscape")},
        {ruleOf(Trigger::display, [](auto& r) { r.displayName = QStringLiteral("DELL"), r.displayOrientation = QStringLiteral("sideways"); }),
         QStringLiteral("When DELL is connected")},
        {ruleOf(Trigger::sun), QStringLiteral("From sunset to sunrise")},
        {ruleOf(Trigger::sun, [](auto& r) { r.sunShiftMinutes = 0; }), QStringLiteral("From sunset to sunrise")},
        {ruleOf(Trigger::sun, [](auto& r) { r.sunPhase = QStringLiteral("night"), r.sunShiftMinutes = 30; }),
         QStringLiteral("From sunset to sunrise (+30 min)")},
        {ruleOf(Trigger::sun, [](auto& r) { r.sunPhase = QStringLiteral("day"), r.sunShiftMinutes = -15; }),
         QStringLiteral("From sunrise to sunset (-15 min)")},
        {ruleOf(Trigger::sun, [](auto& r) { r.sunShiftMinutes = 10000; }), QStringLiteral("From sunset to sunrise (+180 min)")},
        {ruleOf(Trigger::power), QStringLiteral("Running on battery")},
        {ruleOf(Trigger::power, [](auto& r) { r.powerMode = QStringLiteral("nuclear"); }), QStringLiteral("Running on battery")},
        {ruleOf(Trigger::power, [](auto& r) { r.powerMode = QStringLiteral("plugged"); }), QStringLiteral("Plugged in")},
        {ruleOf(Trigger::power, [](auto& r) { r.powerMode = QStringLiteral("low"); }), QStringLiteral("Battery below 20%")},
        {ruleOf(Trigger::power, [](auto& r) { r.powerMode = QStringLiteral("low"), r.batteryBelow = 500; }), QStringLiteral("Battery below 80%")},
        {ruleOf(Trigger::power, [](auto& r) { r.powerMode = QStringLiteral("low"), r.batteryBelow = 0; }), QStringLiteral("Battery below 5%")},
        {ruleOf(Trigger::audio, [](auto& r) { r.audioDeviceUID = QStringLiteral("alsa_output.usb"); }), QStringLiteral("Choose a sound output")},
        {ruleOf(Trigger::audio, [](auto& r) { r.audioDeviceName = QStringLiteral("Headset"); }), QStringLiteral("When sound plays through Headset")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutPaneModel::ruleSummary(c.rule), c.text);
}

TEST(RuleSummary, RowNamesTheTargetOrAMissingProfile)
{
    LayoutProfile work;
    work.id = QUuid::createUuid();
    work.name = QStringLiteral("Work");
    LayoutProfile fallback;
    fallback.id = LayoutProfile::defaultID();
    fallback.name = QStringLiteral("Default");
    // A new rule starts as a schedule from 540 to 1020, which gives the left half of the expected
    // row text.
    SmartLayoutRule rule = LayoutPaneModel::newRule(work.id);
    EXPECT_EQ(LayoutPaneModel::ruleDetail(rule, {fallback, work}), QStringLiteral("09:00–17:00 → Work"));
    rule.profileID = fallback.id;
    EXPECT_EQ(LayoutPaneModel::targetName(rule, {fallback, work}), QStringLiteral("Default"));
    // This id belongs to neither profile in the list, so the lookup fails and the row gets a
    // placeholder instead of a blank target.
    rule.profileID = QUuid::createUuid();
    EXPECT_EQ(LayoutPaneModel::ruleDetail(rule, {fallback, work}), QStringLiteral("09:00–17:00 → Missing profile"));
}

TEST(LayoutPaneTexts, DisplaysNamesAndStatus)
{
    EXPECT_EQ(LayoutPaneModel::displaySummary(1), QStringLiteral("Positions adapt to the connected display."));
    EXPECT_EQ(LayoutPaneModel::displaySummary(2), QStringLiteral("Positions adapt across 2 connected displays."));
    // Zero takes the plural sentence; the singular one is for a count of exactly one.
    EXPECT_EQ(LayoutPaneModel::displaySummary(0), QStringLiteral("Positions adapt across 0 connected displays."));
    // Surrounding white space, line breaks included, is trimmed first. What is left empty by that
    // gets the stock name.
    EXPECT_EQ(LayoutPaneModel::creationName(QStringLiteral(" \n\t ")), QStringLiteral("New Profile"));
    EXPECT_EQ(LayoutPaneModel::creationName(QStringLiteral("  Focus \n")), QStringLiteral("Focus"));
    using Status = SmartLayoutCoordinator::Status;
    EXPECT_EQ(LayoutPaneModel::statusLine(Status{}).text, QStringLiteral("Ready"));
    EXPECT_EQ(LayoutPaneModel::statusLine(Status::appliedRule(QStringLiteral("Evening"), QStringLiteral("Home"))).text, QStringLiteral("Evening → Home"));
    // The pause ends at the present moment, so the time in the text differs from run to run and
    // just its prefix can be compared.
    const LayoutPaneModel::StatusLine paused = LayoutPaneModel::statusLine(Status::paused(QDateTime::currentDateTime()));
    EXPECT_TRUE(paused.paused);
    EXPECT_TRUE(paused.text.startsWith(QStringLiteral("Paused until "))) << paused.text.toStdString();
}

TEST(LayoutPaneTexts, IdeasOpenTheirOwnRules)
{
    const QUuid active = QUuid::createUuid();
    const SmartLayoutRule fresh = LayoutPaneModel::newRule(active);
    EXPECT_EQ(fresh.name, QStringLiteral("Work hours"));
    EXPECT_EQ(fresh.trigger, Trigger::schedule);
    // Comparing pairs checks both ends at once: 540 is 09:00 and 1020 is 17:00.
    EXPECT_EQ(std::pair(fresh.startMinute, fresh.endMinute), std::pair(540, 1020));
    EXPECT_TRUE(fresh.isEnabled);
    EXPECT_EQ(fresh.profileID, active);
    const SmartLayoutRule desk = LayoutPaneModel::ideaRule(LayoutPaneModel::Idea::display, active);
    EXPECT_EQ(desk.name, QStringLiteral("At the desk"));
    EXPECT_EQ(desk.trigger, Trigger::display);
    // The idea leaves the display open, so the rule still needs a choice before it names one.
    EXPECT_TRUE(desk.displayID.isEmpty());
    // Each call makes a new id. Rules are replaced by id when stored, so a repeated id would let
    // one idea overwrite a rule saved earlier from the same idea.
    EXPECT_NE(desk.id, LayoutPaneModel::ideaRule(LayoutPaneModel::Idea::display, active).id);
    EXPECT_EQ(LayoutPaneModel::ideaRule(LayoutPaneModel::Idea::app, active).name, QStringLiteral("Focus app"));
}

// The model over temporary stores, without a view: what the rows and alerts
// ask reaches the stores, and each change is announced for the view.
TEST(LayoutPaneState, RowsAndAlertsWriteThroughTheModel)
{
    // Declared before the model and therefore destroyed after it, so the stores outlive the model
    // that works on them.
    TemporaryLayoutStores temporary;
    LayoutPaneModel model(temporary.stores());
    QSignalSpy changed(&model, &LayoutPaneModel::changed);
    // Reads the profiles anew at each call, so it reflects the changes made since the last one.
    auto names = [&] {
        QStringList out;
        for (const LayoutProfile& p : model.profiles())
            out << p.name;
        return out;
    };

    model.createProfile(QStringLiteral("  "));
    model.createProfile(QStringLiteral(" Focus "));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Default"), QStringLiteral("New Profile"), QStringLiteral("Focus")}));
    // Asks for at least one signal, so the test does not depend on how many a single change sends.
    EXPECT_GT(changed.count(), 0);
    // New profiles go to the end of the list, so the last one is Focus. Its id stays the same
    // through the renames below.
    const QUuid focus = model.profiles().last().id;
    model.rename(focus, QStringLiteral("   ")); // refused by the store
    EXPECT_EQ(model.profile(focus)->name, QStringLiteral("Focus"));
    model.rename(focus, QStringLiteral("Evening"));
    EXPECT_EQ(model.profile(focus)->name, QStringLiteral("Evening"));
    // An unknown id gives a result that tests false. The dereferences above are valid because
    // Focus is known to exist.
    EXPECT_FALSE(model.profile(QUuid::createUuid()));

    // A click on a row is a hand-made choice: the rules wait, but the note
    // stays away while there is no rule to hold back.
    model.activate(focus);
    EXPECT_EQ(model.activeProfileID(), focus);
    EXPECT_EQ(model.status().kind, SmartLayoutCoordinator::Status::Kind::manualPause);
    EXPECT_TRUE(model.currentStatus().paused);
    EXPECT_FALSE(model.waitingNote());
    // The two notes differ here: the page has no stored rule to explain, but a rule written in the
    // editor now would have to wait, so the editor already says so.
    EXPECT_FALSE(model.editorNote().isEmpty());

    SmartLayoutRule rule = model.freshRule();
    EXPECT_EQ(rule.profileID, focus);
    // The true result reports that the rule is held back, and the stored rule is also what makes
    // waitingNote() turn true.
    EXPECT_TRUE(model.storeRule(rule)); // waits for the pause
    EXPECT_TRUE(model.waitingNote());
    rule.name = QStringLiteral("Late");
    model.storeRule(rule); // the same id replaces
    ASSERT_EQ(model.rules().size(), 1);
    EXPECT_EQ(model.rules().first().name, QStringLiteral("Late"));
    // The row takes the profile's current name from the model, hence Evening and not the Focus it
    // was created with.
    EXPECT_EQ(model.detailOf(rule), QStringLiteral("09:00–17:00 → Evening"));
    // The change goes by id into the stored rule. The local copy is not touched, so the check
    // reads the model's list.
    model.setRuleEnabled(rule.id, false);
    EXPECT_FALSE(model.rules().first().isEnabled);

    model.resume();
    // Checks just that the pause is over, without fixing which status follows it.
    EXPECT_NE(model.status().kind, SmartLayoutCoordinator::Status::Kind::manualPause);
    // The rule goes before its profile, because deleting a profile also removes the rules that
    // target it and would hide whether deleteRule() works.
    model.deleteRule(rule.id);
    EXPECT_TRUE(model.rules().isEmpty());
    model.deleteProfile(focus);
    EXPECT_FALSE(model.profile(focus));
}

} // namespace
} // namespace qv
