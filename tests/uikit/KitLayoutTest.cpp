/*
 * Checks where the kit's layout pieces put things and how a disclosure starts. Some cases call
 * plain arithmetic such as FlowLayout::arrange and PageWidth::pageRect with numbers; others build
 * real widgets and read back their geometry or state. Expected positions are worked out by hand
 * from the gaps, 6 in the flow and 16 or 4 in the option stack. The disclosure case changes the
 * process environment, so it sets or clears the variable before each construction and leaves it
 * cleared at the end.
 */
#include "ui/kit/FlowLayout.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsDisclosure.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qv;

TEST(FlowLayout, WrapsOnlyWhenAChildWouldEndBeyondTheWidth)
{
    // With a gap of 6, two children end at 40 + 6 + 40 = 86, so a width of 86 keeps them together
    // and 85 gives each its own row. A row is as tall as its tallest child, so the third child
    // starts at 20 + 6 = 26 in the first case and at 16 + 20 + 6 = 42 in the second.
    const QList<QSizeF> three = {{40, 10}, {40, 20}, {40, 10}};
    const struct {
        const char* name;
        QList<QSizeF> sizes;
        // No value means no limit, so nothing wraps.
        std::optional<qreal> width;
        QList<QPointF> origins;
        QSizeF size;
    } cases[] = {
        {"empty", {}, 100.0, {}, {0, 0}},
        {"open width: one row", three, std::nullopt, {{0, 0}, {46, 0}, {92, 0}}, {132, 20}},
        {"exact fit stays", three, 86.0, {{0, 0}, {46, 0}, {0, 26}}, {86, 36}},
        {"one short wraps", three, 85.0, {{0, 0}, {0, 16}, {0, 42}}, {40, 52}},
        {"over-wide child alone", {{120, 10}, {10, 10}}, 100.0, {{0, 0}, {0, 16}}, {120, 26}},
    };
    for (const auto& c : cases) {
        const FlowLayout::Arrangement a = FlowLayout::arrange(c.sizes, c.width, 6);
        EXPECT_EQ(a.origins, c.origins) << c.name;
        EXPECT_EQ(a.size, c.size) << c.name;
    }
}

TEST(OptionStack, AHintSitsFourUnderWhatPrecedesItAndTheNextRowSixteen)
{
    QWidget host;
    auto* stack = new OptionStack(&host);
    auto fixed = [&](int h, bool hint) {
        auto* w = new QWidget(&host);
        w->setFixedHeight(h);
        w->setProperty(OptionStack::hintProperty, hint);
        stack->addWidget(w);
        return w;
    };
    fixed(10, true); // a first hint gets no gap
    fixed(20, false);
    fixed(5, true);
    fixed(5, true);
    // Hidden explicitly, because the host is never shown and none of its children count as visible
    // anyway. It must take neither height nor gap.
    QWidget* hidden = fixed(50, false);
    hidden->hide();
    fixed(30, false);
    // The tops of the five rows that are not hidden, then the total height: 10 + 16 = 26, 26 + 20
    // + 4 = 50, 50 + 5 + 4 = 59, 59 + 5 + 16 = 80, and 80 + 30 = 110.
    EXPECT_EQ(stack->arrange(300), (QList<int>{0, 26, 50, 59, 80, 110}));
    host.resize(300, 200);
    stack->setGeometry(QRect(0, 0, 300, 200));
    EXPECT_EQ(host.findChildren<QWidget*>().last()->geometry(), QRect(0, 80, 300, 30));
    OptionStack empty;
    EXPECT_EQ(empty.heightForWidth(300), 0);
}

TEST(PageWidth, AtMost1120CentredInWiderRoom)
{
    // 1400 - 1120 leaves 280, so 140 on each side.
    EXPECT_EQ(PageWidth::pageRect(QRect(0, 0, 1400, 900)), QRect(140, 0, 1120, 900));
    EXPECT_EQ(PageWidth::pageRect(QRect(0, 0, 800, 900)), QRect(0, 0, 800, 900));
}

TEST(SettingsDisclosure, StartsOpenWithQvxOpenMoreEvenEmpty)
{
    qunsetenv("QVX_OPEN_MORE");
    SettingsDisclosure closed(QStringLiteral("Appearance"), QStringLiteral("Theme · 100 %"), true, new QLabel("x"),
                              Theme::appChrome());
    EXPECT_FALSE(closed.isOpen());
    EXPECT_FALSE(closed.summaryLabel()->isHidden());
    closed.header()->click();
    EXPECT_TRUE(closed.isOpen());
    EXPECT_TRUE(closed.summaryLabel()->isHidden());
    // No event loop has run since the click, so the angle must already be at its end value.
    EXPECT_EQ(closed.chevronAngle(), 90);

    qputenv("QVX_OPEN_MORE", "");
    SettingsDisclosure open(QStringLiteral("On Click"), std::nullopt, false, new QLabel("x"), Theme::appChrome());
    EXPECT_TRUE(open.isOpen());
    qunsetenv("QVX_OPEN_MORE");
}

// Without a subtitle, a row's title and its control's text share their first
// baseline, and a switch centres on the title's small letters; with one, the
// control is centred against the two lines.
TEST(SettingsRow, TitleAndControlShareTheFirstBaselineWithoutASubtitle)
{
    const QFontMetricsF title(UI::Text::row());
    auto laidOut = [](SettingsRow& row) {
        row.resize(520, row.sizeHint().height());
        row.show();
        QCoreApplication::processEvents();
        return row.findChildren<QLabel*>().first();
    };
    auto* field = new QLineEdit(QStringLiteral("A taller field"));
    field->setFont(UI::font(24));
    // mapTo() below needs the control to be a descendant of the row, and the row then destroys it
    // at the end of each pass; a control can therefore serve one row only.
    for (QWidget* control : {static_cast<QWidget*>(new KitButton(QStringLiteral("Back up now"), SettingsButtonStyle{}, Theme::appChrome())),
                             static_cast<QWidget*>(field)}) {
        SettingsRow row(QStringLiteral("Layout file"), std::nullopt, false, control, Theme::appChrome());
        QLabel* label = laidOut(row);
        const qreal titleBaseline = label->mapTo(&row, QPoint()).y() + label->contentsRect().top() + title.ascent();
        const qreal controlBaseline = control->mapTo(&row, QPoint()).y() + *SettingsRow::firstBaseline(control);
        EXPECT_NEAR(titleBaseline, controlBaseline, 1.0) << control->metaObject()->className();
    }
    auto* toggle = new SettingsToggle({[] { return true; }, [](bool) {}}, QStringLiteral("On"), std::nullopt, Theme::appChrome());
    SettingsRow switched(QStringLiteral("Snap to grid"), std::nullopt, false, toggle, Theme::appChrome());
    QLabel* label = laidOut(switched);
    // A switch has no text baseline to offer, which is what selects the centring on the small
    // letters.
    EXPECT_FALSE(SettingsRow::firstBaseline(toggle));
    const qreal smallLetters = label->mapTo(&switched, QPoint()).y() + label->contentsRect().top() + title.ascent() - title.xHeight() / 2;
    // QRect::center() is a whole pixel index: a height of 21 from 0 gives 10, while the middle
    // lies at 10.5, hence the added half.
    EXPECT_NEAR(toggle->geometry().center().y() + 0.5, smallLetters, 1.0);

    auto* centred = new KitButton(QStringLiteral("Restore"), SettingsButtonStyle{}, Theme::appChrome());
    SettingsRow two(QStringLiteral("Yesterday"), QStringLiteral("12 widgets"), false, centred, Theme::appChrome());
    laidOut(two);
    EXPECT_NEAR(centred->geometry().center().y(), two.rect().center().y(), 1.0);
}
