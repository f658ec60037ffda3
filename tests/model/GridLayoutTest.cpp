/*
 * Checks how saved grid layouts are read, repaired and written. Most tests parse a short JSON text
 * through the two read helpers and look at the result, where an empty optional means the object
 * was refused; others build instances directly to test scale, lock and stack rules. The recurring
 * line is between faults that cost one instance, faults that cost the whole document, and values
 * that are quietly brought into range.
 */
#include "model/GridLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;
using json = nlohmann::ordered_json;

namespace {

// Malformed JSON makes parse throw, so an empty result means that fromJson refused well-formed
// input.
std::optional<GridLayout> readLayout(const char* text)
{
    return GridLayout::fromJson(json::parse(text));
}

std::optional<WidgetInstance> readInstance(const char* text)
{
    return WidgetInstance::fromJson(json::parse(text));
}

// Without a scale text the setting is left out altogether, so the default of the size applies.
WidgetInstance withScale(WidgetSize size, std::optional<QString> tileScale)
{
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("clock"), size);
    if (tileScale)
        instance.setSetting(QStringLiteral("tileScale"), *tileScale);
    return instance;
}

} // namespace

TEST(WidgetInstance, MinimalObjectTakesDefaults)
{
    auto a = readInstance(R"({"kind":"clock"})");
    // An explicit null for id, size or posX is treated like a missing key.
    auto b = readInstance(R"({"kind":"clock","id":null,"size":null,"posX":null})");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->id.isNull());
    EXPECT_NE(a->id, b->id); // a fresh id at every reading
    EXPECT_EQ(a->size, WidgetSize::large);
    EXPECT_EQ(a->order, 0);
    EXPECT_EQ(a->page, 0);
    EXPECT_EQ(a->col, -1);
    EXPECT_EQ(a->row, -1);
    EXPECT_FALSE(a->posX || a->posY || a->settings || a->stackID || a->stackIndex);
    EXPECT_FALSE(a->isPlaced());
}

TEST(WidgetInstance, WrongTypesMakeTheInstanceUnreadable)
{
    // Kind is required, and size names are case-sensitive. An id in braces is refused although
    // QUuid itself can parse that form. The unknown size is refused even for weatherdashboard,
    // whose size would be replaced anyway, and 99999999999 does not fit a 32-bit int.
    const char* bad[] = {
        R"({})",
        R"({"kind":3})",
        R"({"kind":"clock","id":"not-a-uuid"})",
        R"({"kind":"clock","id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})",
        R"({"kind":"clock","size":"Large"})",
        R"({"kind":"weatherdashboard","size":"giant"})",
        R"({"kind":"clock","order":1.5})",
        R"({"kind":"clock","page":"2"})",
        R"({"kind":"clock","col":99999999999})",
        R"({"kind":"clock","posX":"10"})",
        R"({"kind":"clock","settings":{"a":1}})",
        R"({"kind":"clock","settings":[]})",
        R"({"kind":"clock","stackID":"x"})",
        R"({"kind":"clock","stackIndex":true})",
        R"("clock")",
    };
    for (const char* text : bad)
        EXPECT_FALSE(readInstance(text).has_value()) << text;
}

TEST(WidgetInstance, IntegralFloatsAndLowerCaseIdsAreAccepted)
{
    // The parser stores 3.0 and 1e0 as floating point; they pass because their value is whole. The
    // lower-case id is written back in upper case.
    auto a = readInstance(
        R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","kind":"clock","order":3.0,"page":1e0,"col":2,"row":0})");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->order, 3);
    EXPECT_EQ(a->page, 1);
    EXPECT_EQ(uuidText(a->id), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

TEST(WidgetInstance, LegacyWeatherKindBecomesWeatherDashboard)
{
    auto read = readInstance(R"({"kind":"weatherdashboard","size":"small"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, QStringLiteral("weather"));
    EXPECT_EQ(read->size, WidgetSize::extraLarge);
    // The constructor applies the same conversion as reading, so the old kind cannot come in
    // through code either.
    WidgetInstance made(QUuid::createUuid(), QStringLiteral("weatherdashboard"), WidgetSize::small);
    EXPECT_EQ(made.kind, QStringLiteral("weather"));
    EXPECT_EQ(made.size, WidgetSize::extraLarge);
}

TEST(WidgetInstance, TileScaleRule)
{
    struct Case {
        const char* text;
        double scale;
    };
    // The number is held between 1 and 2.5 and rounded to steps of 0.05: 1.234 is 24.68 steps, so
    // 25 steps or 1.25, and 1.025 is 20.5 steps, rounded up to 1.05. Text with a leading space or
    // a comma is not a number here, and "inf" gives 1 rather than the upper limit.
    for (Case c : {Case{"0.5", 1.0}, Case{"3", 2.5}, Case{"1.234", 1.25}, Case{"1.025", 1.05}, Case{"abc", 1.0},
                   Case{" 1.5", 1.0}, Case{"nan", 1.0}, Case{"inf", 1.0}, Case{"1,5", 1.0}, Case{"2", 2.0}}) {
        EXPECT_DOUBLE_EQ(WidgetInstance::scaleFrom(QString::fromLatin1(c.text)), c.scale) << c.text;
    }
    EXPECT_DOUBLE_EQ(WidgetInstance::scaleFrom(std::nullopt), 1.0);
    // An unparsable stored text gives 1 even where the size's default is 1.4.
    EXPECT_DOUBLE_EQ(withScale(WidgetSize::extraLarge, QStringLiteral("x")).scale(), 1.0);
}

TEST(WidgetInstance, PixelSizesAndThePlainSizeCopy)
{
    auto dashboard = withScale(WidgetSize::extraLarge, std::nullopt);
    EXPECT_DOUBLE_EQ(dashboard.scale(), 1.4);
    // The base size is 420 by 312, and 1.4 times that is 588 by 436.8.
    EXPECT_NEAR(dashboard.pixelSize().width(), 588, 1e-9);
    EXPECT_NEAR(dashboard.pixelSize().height(), 436.8, 1e-9);
    auto plain = dashboard.withoutFreeScale();
    // The text "1" has to be stored here: with the key removed, this size would fall back to its
    // default of 1.4.
    EXPECT_EQ(plain.setting(QStringLiteral("tileScale")), QStringLiteral("1"));
    EXPECT_EQ(plain.pixelSize(), QSizeF(420, 312));

    auto large = withScale(WidgetSize::large, QStringLiteral("1.5"));
    EXPECT_EQ(large.pixelSize(), QSizeF(306, 306));
    auto plainLarge = large.withoutFreeScale();
    // For this size the key is removed instead of being set to "1".
    EXPECT_FALSE(plainLarge.setting(QStringLiteral("tileScale")));
    EXPECT_TRUE(plainLarge.settings.has_value()); // an emptied map stays a map
}

TEST(WidgetInstance, OnlyTheTextOneLocks)
{
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small);
    EXPECT_FALSE(instance.isLocked());
    // Neither other truthy words nor a "1" with a space in front count, so the text is compared
    // without trimming.
    for (const char* value : {"true", "yes", "2", "", " 1"}) {
        instance.setSetting(QStringLiteral("locked"), QString::fromLatin1(value));
        EXPECT_FALSE(instance.isLocked()) << value;
    }
    instance.setSetting(QStringLiteral("locked"), QStringLiteral("1"));
    EXPECT_TRUE(instance.isLocked());
}

TEST(GridLayout, WritesKeysInOrderAndReadsBackEqual)
{
    GridLayout layout;
    WidgetInstance full(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::wide, 2, 1, 3, 4, 10.5, -20.25,
                        WidgetSettings{{QStringLiteral("a"), QStringLiteral("b")}}, QUuid::createUuid(), 1);
    WidgetInstance bare(QUuid::createUuid(), QStringLiteral("notes"), WidgetSize::small);
    // An empty map differs from no map: it is written as {} and must come back as a map for the
    // equality check below.
    bare.settings = WidgetSettings{};
    layout.instances = {full, bare};
    layout.pageCount = 2;
    layout.savedAt = dateFromReferenceSeconds(789012345.678);
    layout.heldInstances = QList<WidgetInstance>{};

    json doc;
    ASSERT_TRUE(layout.toJson(doc));
    // ordered_json keeps keys in insertion order, which is what lets the text searches below check
    // the order of the keys.
    const std::string text = doc.dump();
    EXPECT_EQ(text.find(R"({"instances":[{"id":")"), 0u);
    EXPECT_NE(text.find(R"("kind":"clock","size":"wide","order":2,"page":1,"col":3,"row":4,"posX":10.5,"posY":-20.25,"settings":{"a":"b"},"stackID":")"),
              std::string::npos);
    // Between row and settings there is no posX or posY, and nothing follows settings: unset
    // optional fields are left out, not written as null.
    EXPECT_NE(text.find(R"("row":-1,"settings":{}})"), std::string::npos);
    EXPECT_NE(text.find(R"("pageCount":2,"savedAt":789012345.678,"held":[])"), std::string::npos);
    EXPECT_NE(text.find(uuidText(full.id).toStdString()), std::string::npos);

    auto back = GridLayout::fromJson(json::parse(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->instances, layout.instances);
    EXPECT_EQ(back->savedAt, layout.savedAt);
    EXPECT_FALSE(back->heldInstances); // an empty held list reads as absent
}

TEST(GridLayout, NonFinitePositionsAreNeverWritten)
{
    GridLayout layout;
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small);
    // One infinite coordinate refuses the whole layout. JSON has no infinity and nlohmann would
    // print null, which reads back as no position at all.
    instance.posX = std::numeric_limits<double>::infinity();
    instance.posY = 0;
    layout.instances = {instance};
    json doc;
    QString why;
    EXPECT_FALSE(layout.toJson(doc, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(GridLayout, OneBadInstanceNeverLosesTheLayout)
{
    auto layout = readLayout(R"({"instances":[{"kind":"clock","order":1},{"size":"small"},{"kind":"notes","order":3}]})");
    ASSERT_TRUE(layout);
    // The middle entry has no kind and is dropped; its neighbours keep their order.
    ASSERT_EQ(layout->instances.size(), 2);
    EXPECT_EQ(layout->instances[0].kind, QStringLiteral("clock"));
    EXPECT_EQ(layout->instances[1].kind, QStringLiteral("notes"));
    EXPECT_EQ(layout->pageCount, 1);
}

TEST(GridLayout, PageCountIsRaisedToTheHighestPage)
{
    // Pages count from 0, so an instance on page 3 needs four pages. A larger stored count is
    // kept, and an empty layout still has one page.
    EXPECT_EQ(readLayout(R"({"instances":[{"kind":"a","page":3}],"pageCount":1})")->pageCount, 4);
    EXPECT_EQ(readLayout(R"({"instances":[{"kind":"a","page":0},{"kind":"a","page":1}],"pageCount":5})")->pageCount, 5);
    EXPECT_EQ(readLayout(R"({"instances":[],"pageCount":0})")->pageCount, 1);
}

TEST(GridLayout, HostilePageNumbersStayBounded)
{
    // Page numbers out of range are clamped, not refused, even those far beyond int. The first is
    // the largest int, where adding 1 to get a page count would overflow.
    auto layout = readLayout(R"({"instances":[{"kind":"a","page":2147483647},{"kind":"b","page":-4},{"kind":"c","page":1e300}],"pageCount":9e18})");
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->instances.size(), 3);
    EXPECT_EQ(layout->instances[0].page, GridLayout::maxPages - 1);
    EXPECT_EQ(layout->instances[1].page, 0);
    EXPECT_EQ(layout->instances[2].page, GridLayout::maxPages - 1);
    EXPECT_EQ(layout->pageCount, GridLayout::maxPages);
    // A fractional page is a wrong type, not a range problem: the instance is dropped and the
    // layout stays readable.
    EXPECT_FALSE(readLayout(R"({"instances":[{"kind":"a","page":1.5}]})")->instances.size());
}

TEST(GridLayout, HeldListNeverMakesTheLayoutUnreadable)
{
    // A number, an empty list, a list with no readable entry and an object all read as no held
    // list, and the key is then left out on writing.
    for (const char* held : {"3", "[]", R"([{"size":"small"},7])", R"({"kind":"x"})"}) {
        std::string text = std::string(R"({"instances":[{"kind":"clock"}],"held":)") + held + "}";
        auto layout = GridLayout::fromJson(json::parse(text));
        ASSERT_TRUE(layout) << held;
        EXPECT_FALSE(layout->heldInstances) << held;
        EXPECT_EQ(layout->instances.size(), 1);
        json doc;
        ASSERT_TRUE(layout->toJson(doc));
        EXPECT_FALSE(doc.contains("held"));
    }
}

TEST(GridLayout, UnreadableDocuments)
{
    // Instances must be present and an array. A wrong type in pageCount or savedAt also refuses
    // the document, unlike one in held.
    for (const char* text : {R"({})", R"({"instances":null})", R"({"instances":{}})", R"({"instances":[],"pageCount":"2"})",
                             R"({"instances":[],"savedAt":"today"})", R"([])", R"(null)"})
        EXPECT_FALSE(readLayout(text).has_value()) << text;
}

TEST(GridLayout, NormalizeStackOrdersByIndexThenArrayOrder)
{
    const QUuid stack = QUuid::createUuid();
    GridLayout layout;
    // Three members with the indexes 3, none and 3: a gap, a missing value and a duplicate at
    // once.
    for (std::optional<int> index : {std::optional<int>(3), std::optional<int>(), std::optional<int>(3)}) {
        WidgetInstance member(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small);
        member.stackID = stack;
        member.stackIndex = index;
        layout.instances.append(member);
    }
    layout.normalizeStack(stack);
    // The member without an index comes first and gets 0; the two with 3 keep their array order
    // and get 1 and 2. Only the indexes change, the array is not reordered.
    EXPECT_EQ(layout.instances[0].stackIndex, 1);
    EXPECT_EQ(layout.instances[1].stackIndex, 0);
    EXPECT_EQ(layout.instances[2].stackIndex, 2);
}
