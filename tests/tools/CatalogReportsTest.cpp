/*
 * Checks the catalogue's text reports against the widget registry: the one-line counts, the table
 * of sizes, the size list and the JSON catalogue. They depend on a process-wide switch for held
 * widgets, so a test that expects an exact count sets the switch first.
 */
#include "model/WidgetRegistry.h"
#include "support/QtPrinters.h"
#include "tools/CatalogCounts.h"
#include "tools/SizeReport.h"
#include "tools/Snapshot.h"
#include "look/Theme.h"
#include "widgets/WidgetViews.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

class CatalogReports : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so the override can't reach the next one.
    void TearDown() override { WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt); }
};

TEST_F(CatalogReports, CountsFollowTheHeldSwitch)
{
    WidgetRegistry::setShowsHeldWidgetsForTesting(false);
    const QString without = CatalogCounts::line();
    // The two lines differ by the held kinds: 64 without them and 66 with them.
    EXPECT_TRUE(without.startsWith(QStringLiteral("widgets=64 sizes=10 themes="))) << without.toStdString();
    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    EXPECT_TRUE(CatalogCounts::line().startsWith(QStringLiteral("widgets=66 ")));
}

TEST_F(CatalogReports, SizeTableLayout)
{
    WidgetRegistry::setShowsHeldWidgetsForTesting(false);
    const QStringList lines = SizeReport::table().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("widget          smal tall wide larg bann wide huge pano gran extr   n"));
    // The 69 characters are 16 for the kind, ten columns of 5 and 3 for the count. Size names are
    // cut to four letters, so wideTall reads as "wide" too.
    EXPECT_EQ(lines[0].size(), 69);
    EXPECT_EQ(lines[1], QString(69, QLatin1Char('-')));
    QStringList kinds;
    for (int i = 2; i < lines.size() && !lines[i].isEmpty(); ++i) {
        EXPECT_EQ(lines[i].size(), 16 + 50 + 3) << lines[i].toStdString();
        kinds << lines[i].left(16).trimmed();
    }
    EXPECT_EQ(kinds.size(), 64);
    QStringList sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(kinds, sorted);
    // The kind has 17 letters and the column 16, so the table drops the last one; the size list
    // below keeps the name whole.
    EXPECT_TRUE(kinds.contains(QStringLiteral("passwordgenerato")));
    // Two heading lines, 64 rows and a blank line put the summary at index 67.
    const int summary = int(kinds.size()) + 3;
    EXPECT_TRUE(lines[summary - 1].isEmpty());
    EXPECT_TRUE(lines[summary].startsWith(QStringLiteral("64 widgets, "))) << lines[summary].toStdString();
    EXPECT_TRUE(lines[summary].endsWith(QStringLiteral(" %)")));
}

TEST_F(CatalogReports, SizeListAndJsonCatalogue)
{
    WidgetRegistry::setShowsHeldWidgetsForTesting(false);
    const QStringList list = Snapshot::listSizes().split(QLatin1Char('\n'));
    ASSERT_EQ(list.size(), 64);
    EXPECT_EQ(list[0].section(QLatin1Char(':'), 0, 0), WidgetRegistry::all().first()->kind());
    EXPECT_TRUE(Snapshot::listSizes().contains(QStringLiteral("passwordgenerator:")));

    const QString text = Snapshot::matrixCatalog();
    const auto doc = nlohmann::json::parse(text.toStdString());
    ASSERT_EQ(doc["widgets"].size(), 64u);
    EXPECT_EQ(doc["themes"].size(), size_t(qv::Theme::builtIns().size()));
    // Order is checked in the text, because the parsed object sorts its keys and would hide it.
    EXPECT_LT(text.indexOf(QStringLiteral("\"themes\" : [")), text.indexOf(QStringLiteral("\"widgets\" : [")));
    bool sawExtraLarge = false;
    for (const auto& w : doc["widgets"]) {
        EXPECT_EQ(w["name"], "widget." + w["kind"].get<std::string>() + ".name");
        for (const auto& s : w["sizes"])
            if (s["size"] == "extraLarge") {
                sawExtraLarge = true;
                EXPECT_EQ(s["width"].get<double>(), 588);
                EXPECT_NEAR(s["height"].get<double>(), 436.8, 1e-9);
            }
    }
    EXPECT_TRUE(sawExtraLarge);
    // The parsed value is only compared within a tolerance; this makes sure the height is written
    // in its short form, without rounding digits.
    EXPECT_TRUE(text.contains(QStringLiteral("\"height\" : 436.8,")));
}

TEST_F(CatalogReports, JsonCatalogueTellsBuiltKindsFromCatalogueRows)
{
    // The benches take the kinds to run from here: a kind drawn by its own
    // folder says so, a row of a kind not built yet does not.
    registerBuiltInKinds();
    const auto doc = nlohmann::json::parse(Snapshot::matrixCatalog().toStdString());
    int built = 0;
    for (const auto& w : doc["widgets"]) {
        const QString kind = QString::fromStdString(w["kind"].get<std::string>());
        ASSERT_TRUE(w.contains("built")) << kind.toStdString();
        EXPECT_EQ(w["built"].get<bool>(), WidgetRegistry::installedTraits(kind) != nullptr) << kind.toStdString();
        built += w["built"].get<bool>();
        if (kind == QStringLiteral("clock")) {
            EXPECT_TRUE(w["built"].get<bool>());
        }
    }
    // Without this the loop would also pass if every kind were reported as not built and none had
    // traits.
    EXPECT_GT(built, 0);
}
