/*
 * Checks how SmartLayoutRule decides whether it matches a SmartLayoutContext, how
 * SmartLayoutRuleResolver picks one rule from a list, and how a rule survives JSON. The small
 * builders make an enabled rule for a trigger and a context for a moment; each test then sets just
 * the fields its trigger looks at. Tests with clock times fix the zone first, because the dates
 * are built as local time.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"
#include "support/ScopedZone.h"

#include "layouts/SmartLayoutRule.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Trigger = SmartLayoutRule::Trigger;
using Json = nlohmann::ordered_json;

namespace {

// Optional fields are left unset, so a test sees the trigger's defaults until it assigns them.
SmartLayoutRule rule(Trigger trigger, int start = 0, int end = 0)
{
    return SmartLayoutRule::make(QUuid::createUuid(), "r", QUuid::createUuid(), true, trigger, start, end);
}

QDateTime at(int h, int m, int s = 0, QDate day = QDate(2026, 6, 10))
{
    return QDateTime(day, QTime(h, m, s), Qt::LocalTime);
}

SmartLayoutContext moment(const QDateTime& date)
{
    SmartLayoutContext c;
    c.date = date;
    return c;
}

} // namespace

TEST(SmartRuleSchedule, WindowsEndExclusiveOverMidnightAndClamped)
{
    ScopedZone zone("Europe/Berlin");
    // 1320 to 360 runs from 22:00 to 06:00: a start later than the end wraps over midnight, so
    // 05:59 is in and 06:00 is out. Equal ends, such as 480 and 480, cover the whole day. An end
    // of 1440 is clamped to 1439, leaving 23:58 inside and 23:59 outside, and a start of -5
    // becomes 0.
    struct Case {
        int start, end, h, m;
        bool matches;
    } cases[] = {
        {1320, 360, 23, 30, true}, {1320, 360, 5, 59, true},  {1320, 360, 6, 0, false}, {1320, 360, 12, 0, false},
        {540, 1020, 9, 0, true},   {540, 1020, 17, 0, false}, {480, 480, 3, 0, true},   {480, 480, 23, 59, true},
        {60, 1440, 23, 58, true},  {60, 1440, 23, 59, false}, {-5, 60, 0, 0, true},
    };
    for (const Case& c : cases) {
        SmartLayoutRule r = rule(Trigger::schedule);
        // Stored values outside the day survive decoding; matching clamps them.
        r.startMinute = c.start;
        r.endMinute = c.end;
        EXPECT_EQ(r.matches(moment(at(c.h, c.m))), c.matches) << c.start << "-" << c.end << " at " << c.h << ":" << c.m;
    }
    // make() clamps as it builds, while a field assigned directly keeps its raw value until
    // matching.
    EXPECT_EQ(SmartLayoutRule::make({}, {}, {}, true, Trigger::schedule, -5, 2000).endMinute, 1439);
    // Start and end are both 0, a window covering the whole day, so only the disabled flag can
    // stop the match.
    SmartLayoutRule off = rule(Trigger::schedule);
    off.isEnabled = false;
    EXPECT_FALSE(off.matches(moment(at(12, 0))));
}

TEST(SmartRuleSun, DayWindowShiftedAndOverADaylightSavingGap)
{
    ScopedZone zone("Europe/Berlin");
    SmartLayoutRule r = rule(Trigger::sun);
    r.sunPhase = SmartLayoutRule::phaseDay;
    r.sunShiftMinutes = 30;
    SmartLayoutContext c = moment(at(6, 40));
    // The sun times carry a date from 2020 on purpose: just their clock time counts, moved onto
    // the date of the context. With the shift of 30, sunrise at 06:10 becomes 06:40 and sunset at
    // 19:45 becomes 20:15, so day includes 06:40 and ends just before 20:15.
    c.sunrise = at(6, 10, 0, QDate(2020, 1, 1));
    c.sunset = at(19, 45, 0, QDate(2020, 1, 1));
    struct Case {
        QDateTime when;
        bool day;
    } cases[] = {{at(6, 39, 59), false}, {at(6, 40), true}, {at(20, 14, 59), true}, {at(20, 15), false}};
    for (const Case& k : cases) {
        c.date = k.when;
        EXPECT_EQ(r.matches(c), k.day) << k.when.toString().toStdString();
        SmartLayoutRule night = r;
        night.sunPhase = std::nullopt; // none means night
        EXPECT_EQ(night.matches(c), !k.day);
        // An unknown phase is not an error; like a missing one it falls back to night.
        night.sunPhase = "dusk";
        EXPECT_EQ(night.matches(c), !k.day);
    }
    // 29 March 2026: 02:00–03:00 does not exist in Berlin. A sunrise at 02:30
    // falls on the first instant after the gap, 03:00.
    c.sunrise = at(2, 30, 0, QDate(2020, 1, 1));
    // No shift counts as zero, so the sunrise of 02:30 is used as it is.
    r.sunShiftMinutes = std::nullopt;
    c.date = at(2, 59, 59, QDate(2026, 3, 29)).addSecs(0);
    // addSecs() steps in real time, so one second before 03:00 is 01:59:59 standard time, the last
    // instant before the gap.
    c.date = QDateTime(QDate(2026, 3, 29), QTime(3, 0), Qt::LocalTime).addSecs(-1);
    EXPECT_FALSE(r.matches(c));
    c.date = QDateTime(QDate(2026, 3, 29), QTime(3, 0), Qt::LocalTime);
    EXPECT_TRUE(r.matches(c));
    c.sunset.reset();
    EXPECT_FALSE(r.matches(c));
    // Night is not simply the opposite of day: without a sunset neither phase matches.
    r.sunPhase = "night";
    EXPECT_FALSE(r.matches(c));
}

TEST(SmartRulePowerAudioApplicationDisplay, Table)
{
    auto power = [](std::optional<QString> mode, std::optional<int> below) {
        SmartLayoutRule r = rule(Trigger::power);
        r.powerMode = mode;
        r.batteryBelow = below;
        return r;
    };
    auto ctx = [](bool battery, std::optional<int> percent) {
        SmartLayoutContext c;
        c.onBattery = battery;
        c.batteryPercent = percent;
        return c;
    };
    // Without batteryBelow the limit is 20 and exclusive, so 19 matches and 20 does not. Low also
    // needs the machine to be on battery and the charge to be known.
    EXPECT_TRUE(power("low", {}).matches(ctx(true, 19)));
    EXPECT_FALSE(power("low", {}).matches(ctx(true, 20)));
    EXPECT_FALSE(power("low", {}).matches(ctx(false, 5)));
    EXPECT_FALSE(power("low", {}).matches(ctx(true, {})));
    // A negative percentage counts as unknown; compared as a plain number, -1 would pass as below
    // 50.
    EXPECT_FALSE(power("low", 50).matches(ctx(true, -1)));
    EXPECT_TRUE(power("low", 50).matches(ctx(true, 49)));
    // A rule without a mode means running on battery, whatever the charge.
    EXPECT_TRUE(power({}, {}).matches(ctx(true, {})));
    EXPECT_FALSE(power({}, {}).matches(ctx(false, {})));
    EXPECT_TRUE(power("plugged", {}).matches(ctx(false, {})));
    EXPECT_FALSE(power("plugged", {}).matches(ctx(true, {})));

    SmartLayoutRule audio = rule(Trigger::audio);
    audio.audioDeviceUID = "uid-1";
    audio.audioDeviceName = "Kopfhörer";
    SmartLayoutContext a;
    a.audioOutputUID = "uid-1";
    a.audioOutputName = "Speakers";
    // The same UID is enough, even though the names differ.
    EXPECT_TRUE(audio.matches(a));
    a.audioOutputUID = "uid-2";
    // With another UID the name decides, and it is compared without regard to case or accents.
    a.audioOutputName = "KOPFHORER";
    EXPECT_TRUE(audio.matches(a));
    // Empty strings count as not set, so they cannot match a device.
    audio.audioDeviceUID = "";
    audio.audioDeviceName = "";
    EXPECT_FALSE(audio.matches(a));

    SmartLayoutRule app = rule(Trigger::application);
    // Spaces and line breaks around the stored id are trimmed, and case is ignored.
    app.applicationBundleID = "  org.kde.Dolphin\n";
    SmartLayoutContext f;
    EXPECT_FALSE(app.matches(f));
    f.activeApplicationBundleID = "ORG.KDE.DOLPHIN";
    EXPECT_TRUE(app.matches(f));

    SmartLayoutRule screen = rule(Trigger::display);
    screen.displayName = "dell u2720q";
    SmartLayoutContext d;
    // Two displays share a name but differ in shape, 2560 by 1440 and 1440 by 2560. Name and
    // orientation must hold for the same display, and the search must go past the first one of
    // that name.
    d.displays = {display("X", 0, 0, 2560, 1440, true, "DELL U2720Q"), display("Y", 0, 0, 1440, 2560, false, "Dell U2720Q")};
    EXPECT_TRUE(screen.matches(d));
    screen.displayOrientation = SmartLayoutRule::orientationPortrait;
    EXPECT_TRUE(screen.matches(d)) << "the second display of that name is portrait";
    d.displays.removeLast();
    EXPECT_FALSE(screen.matches(d));
    screen.displayOrientation = SmartLayoutRule::orientationLandscape;
    d.displays = {display("S", 0, 0, 1000, 1000, true, "Dell U2720Q")};
    EXPECT_TRUE(screen.matches(d)) << "square counts as landscape";
    screen.displayName = "";
    EXPECT_FALSE(screen.matches(d)) << "an empty id never matches by id";
    screen.displayID = "S";
    EXPECT_TRUE(screen.matches(d));
}

TEST(SmartRuleResolver, FirstEnabledMatchWhoseProfileExists)
{
    SmartLayoutRule gone = rule(Trigger::power, 0, 0);
    SmartLayoutRule off = rule(Trigger::power);
    off.isEnabled = false;
    SmartLayoutRule first = rule(Trigger::power);
    SmartLayoutRule second = rule(Trigger::power);
    SmartLayoutContext c;
    c.onBattery = true;
    // The profile of "gone" is left out. All four rules have the battery condition met, so the
    // missing profile, the disabled flag and the list order alone decide.
    const QSet<QUuid> valid = {off.profileID, first.profileID, second.profileID};
    EXPECT_EQ(SmartLayoutRuleResolver::matchingRule({gone, off, first, second}, valid, c)->id, first.id);
    EXPECT_FALSE(SmartLayoutRuleResolver::matchingRule({gone}, valid, c));
}

TEST(SmartRuleJson, StrictRequiredKeysOptionalOnesAndUnknownKeys)
{
    SmartLayoutRule r = rule(Trigger::sun);
    r.startMinute = 2000; // kept as stored
    r.sunPhase = "day";
    r.batteryBelow = 30;
    const Json j = r.toJson();
    EXPECT_EQ(j.begin().key(), "id");
    // An unset optional is left out of the document, not written as null.
    EXPECT_FALSE(j.contains("powerMode"));
    EXPECT_EQ(SmartLayoutRule::fromJson(j), r);
    Json extra = j;
    extra["note"] = "hello";
    EXPECT_EQ(SmartLayoutRule::fromJson(extra), r);
    Json noBattery = j;
    noBattery.erase("batteryBelow");
    EXPECT_FALSE(SmartLayoutRule::fromJson(noBattery)->batteryBelow);
    struct Case {
        const char* what;
        const char* key;
        Json value;
    } bad[] = {{"unknown trigger", "trigger", "weather"},
               {"minute not a number", "startMinute", "9"},
               {"optional of the wrong type", "sunShiftMinutes", "10"},
               {"id not a UUID", "id", "x"}};
    // Each round spoils one key of a document that otherwise decodes, so the failure can be put
    // down to that key. A key that may be missing must still have the right type when present.
    for (const Case& c : bad) {
        Json broken = j;
        broken[c.key] = c.value;
        EXPECT_FALSE(SmartLayoutRule::fromJson(broken)) << c.what;
    }
    // displayName is required even though this rule's trigger is the sun.
    Json noName = j;
    noName.erase("displayName");
    EXPECT_FALSE(SmartLayoutRule::fromJson(noName));
}
