#include "ui/kit/SegmentedSelector.h"

#include "ui/kit/PaneTabBar.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct CountingBinding {
    QString value;
    int writes = 0;
    Binding<QString> binding()
    {
        return {[this] { return value; }, [this](const QString& v) {
                    value = v;
                    ++writes;
                }};
    }
};

QStringList letters(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString(QChar('a' + i));
    return out;
}

} // namespace

TEST(SegmentedSelector, OnlyAnotherOptionIsWritten)
{
    CountingBinding b{QStringLiteral("a")};
    SegmentedSelector s(letters(3), {}, b.binding(), Theme::appChrome());
    s.button(QStringLiteral("a"))->click();
    EXPECT_EQ(b.writes, 0);
    EXPECT_TRUE(s.button(QStringLiteral("a"))->isChecked());
    s.button(QStringLiteral("c"))->click();
    EXPECT_EQ(b.writes, 1);
    EXPECT_EQ(b.value, QStringLiteral("c"));
    EXPECT_FALSE(s.pillRect().isEmpty());

    // A value outside the options: no pill, no segment selected, the first click selects.
    b.value = QStringLiteral("zz");
    s.refresh();
    EXPECT_TRUE(s.pillRect().isEmpty());
    EXPECT_TRUE(s.selectedValue().isEmpty());
    s.button(QStringLiteral("b"))->click();
    EXPECT_EQ(b.value, QStringLiteral("b"));
}

TEST(SegmentedSelector, KeepsItsIdealWidthOnlyWhenRegularNotFillingAndUnderSixOptions)
{
    const struct {
        int options;
        SegmentedSelector::Style style;
        bool keeps;
    } cases[] = {
        {5, {}, true},
        {6, {}, false},
        {2, {true, false, false}, false},
        {2, {false, true, false}, false},
        {0, {}, true},
    };
    for (const auto& c : cases) {
        CountingBinding b;
        SegmentedSelector s(letters(c.options), {}, b.binding(), Theme::appChrome(), c.style);
        EXPECT_EQ(s.keepsIdealWidth(), c.keeps) << c.options;
        EXPECT_EQ(s.minimumSizeHint().width() == s.sizeHint().width(), c.keeps) << c.options;
    }
}

TEST(PaneTabBar, DensityFollowsTheWidthAndClicksReportEvenTheSelectedTab)
{
    QStringList picked;
    PaneTabBar bar({{"look", "Look", "paintpalette", std::nullopt},
                    {"desktop", "Desktop", "menubar.dock.rectangle", 3},
                    {"more", "More", "ellipsis.circle", 0}},
                   QStringLiteral("look"), [&](const QString& id) { picked << id; }, Theme::appChrome());
    const int roomy = bar.naturalWidth(PaneTabBar::Fit::roomy);
    const int snug = bar.naturalWidth(PaneTabBar::Fit::snug);
    ASSERT_LT(snug, roomy);
    EXPECT_EQ(bar.fitFor(roomy), PaneTabBar::Fit::roomy);
    EXPECT_EQ(bar.fitFor(roomy - 1), PaneTabBar::Fit::snug);
    EXPECT_EQ(bar.fitFor(snug), PaneTabBar::Fit::snug);
    EXPECT_EQ(bar.fitFor(snug - 1), PaneTabBar::Fit::tight);
    EXPECT_EQ(PaneTabBar::metrics(PaneTabBar::Fit::tight).spacing, 2);
    EXPECT_EQ(PaneTabBar::metrics(PaneTabBar::Fit::tight).minScale, 0.75);

    static_cast<QAbstractButton*>(bar.tab(QStringLiteral("look")))->click();
    static_cast<QAbstractButton*>(bar.tab(QStringLiteral("more")))->click();
    EXPECT_EQ(picked, (QStringList{"look", "more"}));
    EXPECT_EQ(bar.selected(), QStringLiteral("look")); // the owner decides

    // A late leave of the first tab does not clear the neighbour it moved to.
    bar.tabEntered(QStringLiteral("look"));
    bar.tabEntered(QStringLiteral("desktop"));
    bar.tabLeft(QStringLiteral("look"));
    EXPECT_EQ(bar.hovered(), QStringLiteral("desktop"));
    bar.tabLeft(QStringLiteral("desktop"));
    EXPECT_FALSE(bar.hovered());
}
