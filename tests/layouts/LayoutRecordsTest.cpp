/*
 * Checks layout records at their edges: how placements, snapshots and profiles go to and from
 * JSON, how a screen gets its id, and how screens become the list of displays. The parsing tests
 * share one valid placement and spoil copies of it, so a refusal can be traced to the change just
 * made. A failed parse gives an empty result rather than a partly filled record. The display test
 * replaces the current screen provider, which is shared state, and clears it before its first
 * fatal check.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"

#include "layouts/LayoutJson.h"
#include "layouts/LayoutProfile.h"
#include "platform/ScreenProvider.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qv;
using namespace qv::test;
using Json = nlohmann::ordered_json;

namespace {

// Holds the eight required keys and none of the optional ones. Each call parses afresh, so a test
// may alter its result without touching another's.
Json placementJson()
{
    return Json::parse(R"({"widgetID":"6A1B7C52-3D0E-4B8A-9C55-2E7D4F0A8B31","displayID":"display-DP-1",
        "displayName":"DELL","wasOnMainDisplay":true,"absoluteX":10.5,"absoluteTopY":700,
        "normalizedX":0.25,"normalizedY":0.5})");
}

} // namespace

TEST(LayoutWidgetPlacementJson, RequiredOnlyRoundTripsToTheSameKeys)
{
    const auto p = LayoutWidgetPlacement::fromJson(placementJson());
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isAnchored());
    EXPECT_FALSE(p->anchorH || p->anchorV || p->offsetX || p->offsetY || p->displayOriginX || p->displayOriginY);
    // Eight is the count of required keys: an unset optional field has to be left out, since
    // writing it as null would raise the size.
    EXPECT_EQ(p->toJson().size(), 8);
    EXPECT_EQ(LayoutJson::sortedKeys(p->toJson()), LayoutJson::sortedKeys(placementJson()));
}

TEST(LayoutWidgetPlacementJson, OptionalFieldsAndFailures)
{
    Json j = placementJson();
    j["anchorH"] = "trailing";
    j["anchorV"] = "top";
    j["offsetX"] = 20;
    j["offsetY"] = nullptr; // null counts as absent
    EXPECT_FALSE(LayoutWidgetPlacement::fromJson(j)->isAnchored());
    // Being anchored takes both anchors and both offsets. Until now three of the four were
    // present, and that was not enough.
    j["offsetY"] = 40;
    EXPECT_TRUE(LayoutWidgetPlacement::fromJson(j)->isAnchored());

    struct Case {
        const char* what;
        const char* key;
        Json value;
    } bad[] = {
        {"unknown anchor text", "anchorH", "middle"},
        {"offset not a number", "offsetX", "20"},
        {"required key of the wrong type", "absoluteX", "10"},
        {"widget id not a UUID", "widgetID", "nope"},
        {"main flag not a boolean", "wasOnMainDisplay", 1},
    };
    // The object copied here parses as it stands, with all optional fields filled, so each refusal
    // is due to the one replaced key. A present but malformed optional value fails the record; it
    // is not treated as absent.
    for (const Case& c : bad) {
        Json broken = j;
        broken[c.key] = c.value;
        QString why;
        EXPECT_FALSE(LayoutWidgetPlacement::fromJson(broken, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    Json missing = j;
    missing.erase("normalizedY");
    EXPECT_FALSE(LayoutWidgetPlacement::fromJson(missing));
}

TEST(LayoutWidgetPlacementJson, NonFiniteNumbersNeverReachTheFile)
{
    // A number that does not fit a double (1e309) reads as infinite.
    Json read = placementJson();
    // Assigning the double directly keeps the infinity inside the JSON object, which is what the
    // reader then meets. It would be lost in text, as JSON has no notation for it.
    read["absoluteX"] = INFINITY;
    read["normalizedX"] = INFINITY;
    read["offsetX"] = -INFINITY;
    const auto p = LayoutWidgetPlacement::fromJson(read);
    ASSERT_TRUE(p);
    EXPECT_TRUE(std::isinf(p->absoluteX));
    EXPECT_TRUE(std::isinf(*p->offsetX));
    LayoutWidgetPlacement q = *p;
    q.displayOriginX = NAN;
    const Json written = q.toJson();
    EXPECT_EQ(written["absoluteX"], 0.0);
    EXPECT_EQ(written["normalizedX"], 0.0);
    // A required number that is not finite is written as 0 to keep its key, while an optional one
    // loses its key altogether.
    EXPECT_FALSE(written.contains("offsetX"));
    EXPECT_FALSE(written.contains("displayOriginX"));
    // The JSON library dumps a non-finite double as null, so the text is searched too, not just
    // the fields checked above.
    EXPECT_EQ(written.dump().find("null"), std::string::npos);
}

TEST(LayoutProfileJson, StrictAboveTheLayoutAndTheDistantPast)
{
    LayoutProfileSnapshot s;
    s.layout = layoutOf({widget(WidgetSize::small, 1, 2)});
    s.displays = {display("A", -1920, 0, 1920, 1080, true)};
    s.placements = {*LayoutWidgetPlacement::fromJson(placementJson())};
    Json j = *s.toJson();
    j.erase("capturedAt");
    const auto noDate = LayoutProfileSnapshot::fromJson(j);
    ASSERT_TRUE(noDate);
    EXPECT_EQ(noDate->capturedAt, LayoutProfileSnapshot::distantPast());
    EXPECT_EQ((*noDate->toJson())["capturedAt"], -63114076800.0);
    EXPECT_EQ(noDate->displays, s.displays);
    // The display spans -1920 to 0 (-1920 + 1920), so its right edge touches the origin.
    EXPECT_EQ(s.displays[0].frame.x() + s.displays[0].frame.width(), 0);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    LayoutProfile profile{LayoutProfile::defaultID(), "Default", true, now, now, s};
    const Json pj = *profile.toJson();
    EXPECT_EQ(pj["id"], "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(LayoutProfile::fromJson(pj)->snapshot.placements, s.placements);
    for (const char* key : {"isDefault", "updatedAt", "snapshot"}) {
        Json broken = pj;
        broken.erase(key);
        EXPECT_FALSE(LayoutProfile::fromJson(broken)) << key;
    }
    // One bad placement fails the snapshot and the profile holding it.
    Json badAnchor = pj;
    badAnchor["snapshot"]["placements"][0]["anchorH"] = "middle";
    EXPECT_FALSE(LayoutProfile::fromJson(badAnchor));
    // A bad widget inside the layout is dropped; the snapshot stands.
    Json badWidget = pj;
    badWidget["snapshot"]["layout"]["instances"].push_back(Json::object());
    EXPECT_TRUE(LayoutProfile::fromJson(badWidget));
}

TEST(LayoutProfileJson, DisplayNameAndEquality)
{
    LayoutProfile p;
    p.id = LayoutProfile::defaultID();
    p.name = "Default";
    EXPECT_FALSE(p.displayName().isEmpty());
    p.name = "Work";
    EXPECT_EQ(p.displayName(), "Work");
    LayoutWidgetPlacement a, b;
    EXPECT_EQ(a, b);
    a.offsetY = 1;
    EXPECT_NE(a, b);
}

TEST(DisplayIds, FromTheEdidElseTheConnectorElseNameAndPlace)
{
    const QString withSerial = ScreenInfo::idFor("DEL", "U2720Q", "ABC123", "DP-1");
    EXPECT_EQ(withSerial.size(), 36);
    EXPECT_EQ(withSerial, withSerial.toUpper());
    // With a serial number the connector plays no part, so a monitor keeps its id when moved to
    // another port. Without one, as below, the connector has to tell equal models apart.
    EXPECT_EQ(withSerial, ScreenInfo::idFor("DEL", "U2720Q", "ABC123", "HDMI-1"));
    EXPECT_NE(ScreenInfo::idFor("DEL", "U2720Q", "", "DP-1"), ScreenInfo::idFor("DEL", "U2720Q", "", "DP-2"));
    EXPECT_EQ(ScreenInfo::idFor("", "", "", "VGA-0"), "display-VGA-0");
    // An empty name, a dash, x, a dash and y: the second dash is the minus sign of -1920.0.
    EXPECT_EQ(ScreenInfo::idFor("", "", "", "", QRectF(-1920, 0, 1920, 1080)), "--1920.0-0.0");
    EXPECT_EQ(ScreenInfo::idFor("", "Monitor", "", "", QRectF(-1920, 0, 1920, 1080)).size(), 36);
    // The last argument lists ids already taken. The id made from the serial is among them, so the
    // connector is used instead.
    EXPECT_EQ(ScreenInfo::idFor("DEL", "U2720Q", "ABC123", "DP-2", {}, {withSerial}), "display-DP-2");
}

TEST(CurrentDisplays, PrimaryFirstAndAloneMain)
{
    FakeScreenProvider fake;
    ScreenInfo primary{"DP-1", QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1040), {}, {}};
    primary.id = "P";
    primary.model = "U2720Q";
    ScreenInfo side{"HDMI-1", QRectF(-1280, 56, 1280, 1024), QRectF(-1280, 56, 1280, 1024), {}, {}};
    fake.list = {primary, side};
    ScreenProvider::setCurrent(&fake);
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
    // Cleared before the fatal check below, which would leave the test early with the provider
    // still pointing at a dead local object.
    ScreenProvider::setCurrent(nullptr);
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].id, "P");
    EXPECT_EQ(displays[0].name, "U2720Q");
    EXPECT_TRUE(displays[0].isMain);
    // No id was set for this screen, so it comes from the connector, whereas the preset "P" above
    // is passed through.
    EXPECT_EQ(displays[1].id, "display-HDMI-1");
    EXPECT_EQ(displays[1].name, "HDMI-1");
    EXPECT_FALSE(displays[1].isMain);
    EXPECT_EQ(displays[1].frame, QRectF(-1280, 56, 1280, 1024));
}
