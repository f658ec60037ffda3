#include "parts/BreathingDot.h"
#include "platform/MotionPreference.h"
#include "support/TestEnv.h"
#include "ui/kit/AITag.h"
#include "ui/sidebar/SidebarRow.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

SidebarRowValue rowValue(const QString& title)
{
    SidebarRowValue v;
    v.title = title;
    v.symbol = QStringLiteral("lock.display");
    v.badgeID = QStringLiteral("lock");
    return v;
}

// Installs a motion preference of the test's own for as long as it lives.
struct Motion {
    platform::MotionPreference preference;
    explicit Motion(bool reduce)
    {
        preference.setReduceMotion(reduce);
        platform::MotionPreference::setCurrent(&preference);
    }
    ~Motion() { platform::MotionPreference::setCurrent(nullptr); }
};

} // namespace

// Selection eases in 0.16 s and hover in 0.14 s; under reduce motion both
// switch at once. Either way the change ends where it was going.
TEST(SidebarRow, SelectionAndHoverEaseUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        Motion motion(reduce);
        SidebarRow row(rowValue(QStringLiteral("Lock Screen")), Theme::appChrome(), false);
        row.resize(340, row.sizeHint().height());
        row.show();
        row.setActive(true);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&row, &enter);
        if (reduce) {
            EXPECT_EQ(row.activeProgress(), 1);
            EXPECT_EQ(row.hoverProgress(), 1);
        } else {
            EXPECT_LT(row.activeProgress(), 1);
            EXPECT_LT(row.hoverProgress(), 1);
        }
        QTest::qWait(200);
        EXPECT_EQ(row.activeProgress(), 1);
        EXPECT_EQ(row.hoverProgress(), 1);
        row.setActive(false);
        QTest::qWait(200);
        EXPECT_EQ(row.activeProgress(), 0);
    }
}

// A one-line title shrinks to 88 % before it is cut short; a compact row's
// two-line title never shrinks.
TEST(SidebarRow, AOneLineTitleShrinksTo88PercentFirst)
{
    SidebarRow row(rowValue(QStringLiteral("Settings & Design of a long name")), Theme::appChrome(), false);
    const qreal natural = QFontMetricsF([] {
                              QFont f;
                              f.setPixelSize(15);
                              f.setWeight(QFont::Medium);
                              return f;
                          }())
                              .horizontalAdvance(row.value().title);
    const qreal chrome = 7 + 37 + 10 + 7; // padding, badge, spacing, padding
    const struct {
        qreal room;
        qreal scale;
    } cases[] = {{natural + 5, 1}, {natural * 0.94, 0.94}, {natural * 0.5, 0.88}};
    for (const auto& c : cases) {
        row.resize(int(std::ceil(c.room + chrome)), row.sizeHint().height());
        EXPECT_NEAR(row.titleScale(), c.scale, 0.01) << c.room;
    }
    SidebarRowValue compact = rowValue(row.value().title);
    compact.compact = true;
    SidebarRow small(compact, Theme::appChrome(), false);
    small.resize(80, small.sizeHint().height());
    EXPECT_EQ(small.titleScale(), 1);
}

// The AI entry carries the kit's AI tag (none in the compact form), the
// updates row the pill with its breathing dot in every form, and on the
// selected row both turn to their darkening capsules.
TEST(SidebarRow, TagsAndThePillAreTheKitsOwn)
{
    SidebarRowValue v = rowValue(QStringLiteral("Custom Widgets"));
    v.ai = true;
    v.update = QString();
    SidebarRow row(v, Theme::appChrome(), false);
    auto* tag = qobject_cast<AITag*>(row.aiTag());
    ASSERT_TRUE(tag);
    ASSERT_TRUE(row.updatePill());
    EXPECT_TRUE(row.updatePill()->dot());
    EXPECT_FALSE(tag->onAccent());
    row.setActive(true);
    EXPECT_TRUE(tag->onAccent());
    EXPECT_TRUE(row.updatePill()->onAccent());

    v.compact = true;
    SidebarRow compact(v, Theme::appChrome(), false);
    EXPECT_FALSE(compact.aiTag());
    EXPECT_TRUE(compact.updatePill());
}

// To assistive technologies the selected row alone carries the selected
// state; no row is checkable.
TEST(SidebarRow, OnlyTheSelectedRowIsSelectedToScreenReaders)
{
    SidebarRow lock(rowValue(QStringLiteral("Lock Screen")), Theme::appChrome(), false);
    SidebarRow other(rowValue(QStringLiteral("About")), Theme::appChrome(), false);
    lock.setActive(true);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&lock);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&other);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_TRUE(a->state().selected);
    EXPECT_FALSE(a->state().checkable);
    EXPECT_FALSE(b->state().selected);
    EXPECT_FALSE(b->state().checkable);
    lock.setActive(false);
    EXPECT_FALSE(a->state().selected);
}
