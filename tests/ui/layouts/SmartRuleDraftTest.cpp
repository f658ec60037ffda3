/*
 * Checks SmartRuleDraft, the editable copy of a rule that the editor works on, without any
 * widgets. Setters change the draft, rule() reads it as it stands, and finished() gives the
 * version to save, with a blank name filled in and the application id trimmed. Optional fields
 * stay unset until a setter or a fill writes them, so reading a default does not store it. Lists
 * of displays and outputs are passed into each call that needs them.
 */
#include "ui/layouts/SmartRuleDraft.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Trigger = SmartLayoutRule::Trigger;

// Random ids at each call keep drafts independent. The name is the default one, which matters
// where choosing an application may rename the rule.
SmartLayoutRule base()
{
    return SmartLayoutRule::make(QUuid::createUuid(), QStringLiteral("Work hours"), QUuid::createUuid(), true, Trigger::schedule, 540, 1020);
}

TEST(SmartRuleDraft, SaveNamesABlankRuleAfterItsTrigger)
{
    SmartRuleDraft draft(base());
    draft.setTrigger(Trigger::audio);
    draft.setName(QStringLiteral("  \n "));
    EXPECT_EQ(draft.finished().name, QStringLiteral("Sound"));
    draft.setName(QStringLiteral("  Desk  "));
    // Trimming decides whether a name is blank but is not applied to a name that has text, so its
    // outer spaces are saved.
    EXPECT_EQ(draft.finished().name, QStringLiteral("  Desk  "));
}

TEST(SmartRuleDraft, SwitchingKindsKeepsTheOtherFields)
{
    SmartRuleDraft draft(base());
    draft.setTrigger(Trigger::power);
    draft.setPowerMode(QStringLiteral("low"));
    draft.setBatteryBelow(35);
    // The trigger changes after the power fields were set. They must survive, so that switching
    // back brings the user's values with it.
    draft.setTrigger(Trigger::sun);
    const SmartLayoutRule saved = draft.finished();
    EXPECT_EQ(saved.trigger, Trigger::sun);
    EXPECT_EQ(saved.powerMode, QStringLiteral("low"));
    EXPECT_EQ(saved.batteryBelow, 35);
    EXPECT_EQ(saved.startMinute, 540);
    // Nothing the user left alone is written.
    EXPECT_FALSE(saved.sunPhase.has_value());
    // The sun kind is active here, yet its shift stays unset and is not filled with zero.
    EXPECT_FALSE(saved.sunShiftMinutes.has_value());
}

TEST(SmartRuleDraft, TimesAreClockTimesNotDates)
{
    SmartRuleDraft draft(base());
    draft.setStart(QTime(22, 0));
    // Seconds are dropped, not rounded: 06:00:59 becomes 6 * 60 = 360.
    draft.setEnd(QTime(6, 0, 59));
    EXPECT_EQ(draft.rule().startMinute, 1320);
    EXPECT_EQ(draft.rule().endMinute, 360);
    // 02:30 exists as a time whatever today's clock change does to the date.
    draft.setStart(QTime(2, 30));
    EXPECT_EQ(draft.rule().startMinute, 150);
    EXPECT_EQ(draft.start(), QTime(2, 30));
    // Minutes outside the day are held at its ends, so the result is a valid QTime even for bad
    // stored values.
    EXPECT_EQ(SmartRuleDraft::timeOf(-5), QTime(0, 0));
    EXPECT_EQ(SmartRuleDraft::timeOf(99999), QTime(23, 59));
}

TEST(SmartRuleDraft, SteppersStayInTheirRangesAndSteps)
{
    struct Case {
        int asked, shift, battery;
    };
    // One number is tried as both values. Shifts go to the nearest 15 within -180 to 180, and
    // battery levels to the nearest 5 within 5 to 80. So 7 gives 0 and 5, 8 gives 15 and 10, and
    // 52 gives 45 and 50.
    const Case cases[] = {{-500, -180, 5}, {7, 0, 5}, {8, 15, 10}, {181, 180, 80}, {10000, 180, 80}, {52, 45, 50}};
    for (const Case& c : cases) {
        SmartRuleDraft draft(base());
        draft.setSunShift(c.asked);
        draft.setBatteryBelow(c.asked);
        EXPECT_EQ(draft.sunShift(), c.shift) << c.asked;
        EXPECT_EQ(draft.batteryBelow(), c.battery) << c.asked;
    }
    SmartRuleDraft fresh(base());
    // A level of 20 is reported before one is set, and the field for it shows once the mode is
    // "low".
    EXPECT_EQ(fresh.batteryBelow(), 20);
    EXPECT_FALSE(fresh.showsBattery());
    fresh.setPowerMode(QStringLiteral("low"));
    EXPECT_TRUE(fresh.showsBattery());
}

TEST(SmartRuleDraft, EitherWayRemovesTheOrientation)
{
    SmartRuleDraft draft(base());
    draft.setOrientation(QStringLiteral("portrait"));
    EXPECT_EQ(draft.rule().displayOrientation, QStringLiteral("portrait"));
    // An empty string clears the optional and is not stored as a value, so a rule without an
    // orientation has one form.
    draft.setOrientation(QString());
    EXPECT_FALSE(draft.rule().displayOrientation.has_value());
}

TEST(SmartRuleDraft, DisplaysFillAndChoose)
{
    const QList<LayoutDisplay> displays = {{QStringLiteral("display-1"), QStringLiteral("Built-in"), {}, {}, true}, {QStringLiteral("display-2"), QStringLiteral("DELL"), {}, {}, false}};
    SmartRuleDraft draft(base());
    // displaySelection() only suggests what the picker shows. The rule stays empty until
    // fillDisplay() writes the id and name together.
    EXPECT_EQ(draft.displaySelection(displays), QStringLiteral("display-1"));
    EXPECT_TRUE(draft.rule().displayID.isEmpty());
    draft.fillDisplay(displays);
    EXPECT_EQ(std::pair(draft.rule().displayID, draft.rule().displayName), std::pair(QStringLiteral("display-1"), QStringLiteral("Built-in")));
    // The caller passes just the id, and the name to store is looked up in the list.
    draft.chooseDisplay(QStringLiteral("display-2"), displays);
    EXPECT_EQ(draft.rule().displayName, QStringLiteral("DELL"));
    draft.fillDisplay(displays); // a chosen display stays
    EXPECT_EQ(draft.rule().displayID, QStringLiteral("display-2"));
}

TEST(SmartRuleDraft, ARememberedOutputStaysListedAndChosen)
{
    const QList<SmartRuleDraft::Output> connected = {{QStringLiteral("sink.a"), QStringLiteral("Speakers")}, {QStringLiteral("sink.b"), QStringLiteral("Headset")}};
    SmartLayoutRule rule = base();
    rule.audioDeviceUID = QStringLiteral("sink.gone");
    rule.audioDeviceName = QStringLiteral("Dock");
    SmartRuleDraft draft(rule);
    const QList<SmartRuleDraft::Output> shown = draft.outputEntries(connected);
    // Two connected outputs plus the remembered one, which is added last because it is not among
    // them.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last(), (SmartRuleDraft::Output{QStringLiteral("sink.gone"), QStringLiteral("Dock")}));
    EXPECT_EQ(draft.outputSelection(connected), QStringLiteral("sink.gone"));
    // Filling applies to an empty choice. A remembered device that is unplugged counts as chosen
    // and must not be swapped for a connected one.
    draft.fillOutput(connected); // nothing to fill
    EXPECT_EQ(draft.rule().audioDeviceUID, QStringLiteral("sink.gone"));
    draft.chooseOutput(QStringLiteral("sink.b"), connected);
    EXPECT_EQ(draft.rule().audioDeviceName, QStringLiteral("Headset"));

    SmartLayoutRule unnamed = base();
    unnamed.audioDeviceUID = QStringLiteral("sink.x");
    // Without a stored name, the id serves as the visible text.
    EXPECT_EQ(SmartRuleDraft(unnamed).outputEntries(connected).last().name, QStringLiteral("sink.x"));
    SmartRuleDraft fresh(base());
    // With nothing remembered, the first connected output is taken.
    fresh.fillOutput(connected);
    EXPECT_EQ(fresh.rule().audioDeviceName, QStringLiteral("Speakers"));
}

TEST(SmartRuleDraft, ApplicationIdsAreStoredTrimmedAndShownAsTyped)
{
    SmartRuleDraft draft(base());
    draft.setApplicationText(QStringLiteral("org.gnome.Calculator\n"));
    // The typed text keeps its line break while finished() drops it, so the field does not change
    // under the user's typing.
    EXPECT_EQ(draft.applicationText(), QStringLiteral("org.gnome.Calculator\n"));
    EXPECT_EQ(draft.finished().applicationBundleID, QStringLiteral("org.gnome.Calculator"));

    // Choosing renames a rule that still has the default name or none; a typed name stays.
    draft.chooseApplication({QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator")});
    EXPECT_EQ(draft.rule().name, QStringLiteral("Open Calculator"));
    draft.setName(QStringLiteral("Maths"));
    draft.chooseApplication({QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")});
    EXPECT_EQ(draft.rule().name, QStringLiteral("Maths"));
    EXPECT_EQ(draft.rule().applicationBundleID, QStringLiteral("org.gnome.TextEditor"));
    // An empty name counts as not chosen, so the rule is renamed again. This application has no
    // name, so its id is used in the title.
    draft.setName(QString());
    draft.chooseApplication({QStringLiteral("firefox"), QString()});
    EXPECT_EQ(draft.rule().name, QStringLiteral("Open firefox"));
}

} // namespace
} // namespace qv
