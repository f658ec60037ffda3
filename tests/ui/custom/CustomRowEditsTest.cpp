/*
 * Checks how the custom widget editor turns typed text and menu choices into stored rows and
 * elements, and how stored values are shown again. The tests build small values in memory, pass
 * them to the edit functions and then compare the optional fields. A recurring rule is that absent
 * differs from present but empty: many cleared or unreadable entries remove the field, while some
 * edits keep an empty text on purpose. Tests share no objects, but steps inside one test often
 * work on the same object, so their order matters.
 */
#include "ui/custom/CustomRowEdits.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qv {
namespace {

using Edits = QList<CustomRow>;

// Leaves both the child list and the layout unset, so the row counts as a leaf and not as a
// container.
CustomRow textRow(const QString& text)
{
    return CustomRow(QList<CustomElement>{CustomElement(CustomElementType::text, text)});
}

// Passing std::nullopt as the layout gives a row with children but no stored kind, the case in
// which the effective layout has to fall back to column.
CustomRow container(QList<CustomRow> rows, std::optional<CustomLayoutKind> layout = CustomLayoutKind::column)
{
    CustomRow r;
    r.rows = std::move(rows);
    r.layout = layout;
    return r;
}

// One grammar applies whatever the locale: a comma or a point may be the decimal mark, but only
// once. Blanks at either end, hexadecimal, nan and infinity are refused, and so is 1e999, which is
// too large for a finite double.
TEST(CustomEditorNumbersTest, OneReaderForEveryEntry)
{
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {"-3", -3.0}, {"+2", 2.0}, {"1e3", 1000.0}, {".5", 0.5},
        {"", std::nullopt}, {" 2", std::nullopt}, {"2 ", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"-infinity", std::nullopt}, {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"2,5,1", std::nullopt},
        {"abc", std::nullopt}, {"+-2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomEditorNumbers::read(QString::fromLatin1(c.text)), c.number) << c.text;
    // Whole numbers must cover the full qint64 range. The smallest value is accepted, while one
    // past the largest, 9223372036854775807, gives no value instead of wrapping round.
    EXPECT_EQ(CustomEditorNumbers::whole(u"+4"), 4);
    EXPECT_EQ(CustomEditorNumbers::whole(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(CustomEditorNumbers::whole(u"9223372036854775808"), std::nullopt);
    // A fraction is refused, not rounded or cut to 1.
    EXPECT_EQ(CustomEditorNumbers::whole(u"1.5"), std::nullopt);
}

// Text made by exact() must survive a trip through read() without loss, because an editor field
// shows the one and stores the other.
TEST(CustomEditorNumbersTest, DisplaysReadBackExactly)
{
    const QLocale en(QLocale::English);
    const QLocale de(QLocale::German);
    EXPECT_EQ(CustomEditorNumbers::exact(0.75, en), QStringLiteral("0.75"));
    EXPECT_EQ(CustomEditorNumbers::exact(0.125, de), QStringLiteral("0,125"));
    EXPECT_EQ(CustomEditorNumbers::exact(12, en), QStringLiteral("12"));
    // Grouping would break reading back: read() takes a point as the decimal mark, so a German
    // "1.234" would come back as a little over one.
    EXPECT_EQ(CustomEditorNumbers::exact(1234567, de), QStringLiteral("1234567")); // no grouping
    // The comparison is for equal doubles, not near ones, so 1.0 / 3 needs all its significant
    // digits in both locales.
    for (const double v : {0.1, 1e9, -2.5e-7, 123456.789, 1.0 / 3})
        for (const QLocale& l : {en, de})
            EXPECT_EQ(CustomEditorNumbers::read(CustomEditorNumbers::exact(v, l)), v) << v;
    EXPECT_EQ(CustomEditorNumbers::exact(std::nullopt, en), QString());
    // g() is the short display with six significant digits, so unlike exact() it may lose
    // precision: 33.333333 becomes 33.3333.
    EXPECT_EQ(CustomEditorNumbers::g(33.333333), QStringLiteral("33.3333"));
    EXPECT_EQ(CustomEditorNumbers::g(std::numeric_limits<double>::quiet_NaN()), QString());
}

// Paths count from zero and titles from one. A single index gives "Row 3" for 2, and a deeper path
// joins its steps with points, so {0, 2, 1} becomes "1.3.2".
TEST(CustomRowEditsTest, TitlesAndLayoutChoices)
{
    EXPECT_EQ(CustomRowEdits::title({2}), QStringLiteral("Row 3"));
    EXPECT_EQ(CustomRowEdits::title({0, 2, 1}), QStringLiteral("1.3.2"));
    EXPECT_EQ(CustomRowEdits::layoutChoices().size(), 6);
    // Six indices is too deep for a row to become a container. Choosing no layout must still act
    // there.
    const CustomRowPath deep{0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(CustomRowEdits::layoutChoiceActs(deep, std::nullopt));
    for (const auto& k : CustomRowEdits::layoutChoices())
        if (k) {
            EXPECT_FALSE(CustomRowEdits::layoutChoiceActs(deep, k));
        }
    // With five indices a grid is still allowed, so this line and the loop above fix the nesting
    // limit from both sides.
    EXPECT_TRUE(CustomRowEdits::layoutChoiceActs({0, 0, 0, 0, 0}, CustomLayoutKind::grid));
    // The header shows the effective layout.
    EXPECT_EQ(CustomRowEdits::effectiveLayout(textRow("a")), std::nullopt);
    // The stored grid kind doesn't count here, because a container needs at least one child.
    CustomRow empty = container({}, CustomLayoutKind::grid);
    EXPECT_EQ(CustomRowEdits::effectiveLayout(empty), std::nullopt); // an empty list is no container
    EXPECT_EQ(CustomRowEdits::effectiveLayout(container({textRow("a")}, std::nullopt)), CustomLayoutKind::column);
}

// A child list is either absent or has rows in it, so removing the last child must also remove the
// list. A path that names no row must leave the whole tree as it was.
TEST(CustomRowEditsTest, RemoveNeverLeavesAnEmptyListAndIgnoresBadPaths)
{
    // Row 0 is a column with the text row a and a nested column that holds b. Row 1 is the text
    // row c.
    const Edits start{container({textRow("a"), container({textRow("b")})}), textRow("c")};
    // None of these paths names a row: one is empty, some have a negative index or one past the
    // end, at the top and further down, and {1, 0} tries to step below a text row.
    const struct {
        CustomRowPath path;
        bool changes;
    } bad[] = {{{}, false}, {{-1}, false}, {{2}, false}, {{0, 5}, false}, {{0, -1}, false}, {{1, 0}, false}, {{0, 1, 3}, false}};
    for (const auto& c : bad) {
        // Each path gets a fresh copy, so a wrong removal in one case can't hide or cause a
        // failure in the next.
        Edits rows = start;
        CustomRowEdits::remove(rows, c.path);
        EXPECT_EQ(rows, start);
    }
    Edits rows = start;
    // b is the only child of the nested column, which stays as a row but must lose its list.
    CustomRowEdits::remove(rows, {0, 1, 0});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE((*rows[0].rows)[1].rows.has_value()); // absent, not []
    // The same path is used twice on purpose. Removing a moves the former nested column from index
    // 1 to 0, so the second call removes that one and leaves row 0 without children.
    CustomRowEdits::remove(rows, {0, 0});
    CustomRowEdits::remove(rows, {0, 0});
    EXPECT_FALSE(rows[0].rows.has_value());
    CustomRowEdits::remove(rows, {1});
    EXPECT_EQ(rows.size(), 1);

    // The count includes the row itself: {0} is one of two top rows, and b at {0, 1, 0} stands
    // alone. A path whose parent doesn't exist gives 0.
    EXPECT_EQ(CustomRowEdits::siblingCount(start, {0}), 2);
    EXPECT_EQ(CustomRowEdits::siblingCount(start, {0, 1, 0}), 1);
    EXPECT_EQ(CustomRowEdits::siblingCount(start, {4, 0}), 0);
    EXPECT_EQ(CustomRowEdits::parentLayout(start, {0, 1}), CustomLayoutKind::column);
    // A top row has no parent row, so there is no layout to report.
    EXPECT_EQ(CustomRowEdits::parentLayout(start, {0}), std::nullopt);
}

// The layout of the parent decides what a starter row gets. In a free layout it needs a spot and
// is placed at 50, 50; in a column it must have no x.
TEST(CustomRowEditsTest, AddRowInsideAndStarterRows)
{
    CustomRow free = container({textRow("a")}, CustomLayoutKind::free);
    CustomRowEdits::addRowInside(free);
    ASSERT_EQ(free.rows->size(), 2);
    // This reference points into the list, so free must not gain or lose rows while it is in use.
    const CustomRow& added = free.rows->last();
    EXPECT_EQ(added.x, 50.0);
    EXPECT_EQ(added.y, 50.0);
    ASSERT_EQ(added.elements.size(), 1);
    // The text must be present and empty. An absent text would fail here, since an empty optional
    // never equals a QString.
    EXPECT_EQ(added.elements[0].text, QString(QLatin1String("")));
    EXPECT_EQ(added.elements[0].style, CustomTextStyle::body);
    CustomRow column = container({textRow("a")});
    CustomRowEdits::addRowInside(column);
    EXPECT_FALSE(column.rows->last().x.has_value());
    // Starter rows look alike, so only a new id for each keeps them apart.
    EXPECT_NE(column.rows->last().id, free.rows->last().id);
}

TEST(CustomRowEditsTest, ShowInCardAndStartingCondition)
{
    CustomRow r;
    // With no list stored, toggling a size creates a list with just that size.
    CustomRowEdits::toggleShowIn(r, WidgetSize::wide);
    EXPECT_EQ(r.showIn, QList<WidgetSize>{WidgetSize::wide});
    // The stored order is deliberately wrong. Adding wide must give small, wide, large, so the
    // result is put in size order and not merely appended to.
    r.showIn = QList<WidgetSize>{WidgetSize::large, WidgetSize::small};
    CustomRowEdits::toggleShowIn(r, WidgetSize::wide);
    EXPECT_EQ(r.showIn, (QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::large}));
    r.showIn = QList<WidgetSize>{WidgetSize::small};
    // Switching off the last size removes the list, so no empty list is stored.
    CustomRowEdits::toggleShowIn(r, WidgetSize::small);
    EXPECT_FALSE(r.showIn.has_value());

    // The toggle stores either true or nothing. A stored false counts as off and so becomes true,
    // and the next toggle clears the field instead of writing false back.
    r.card = false;
    CustomRowEdits::toggleCard(r);
    EXPECT_EQ(r.card, true);
    CustomRowEdits::toggleCard(r);
    EXPECT_FALSE(r.card.has_value());

    // With no rows there is no choice element to refer to, so the condition starts from a weather
    // value.
    CustomWidgetDefinition d;
    EXPECT_EQ(CustomRowEdits::startingCondition(d),
              (CustomCondition{QStringLiteral("{weather.rain}"), CustomCondition::When::notEmpty, std::nullopt}));
    // view comes first but has a single option, so a condition on it could not tell two states
    // apart. The expected result uses mode and compares it with its first option, Dark.
    CustomElement view(CustomElementType::choice);
    view.name = QStringLiteral("view");
    view.items = QStringList{QStringLiteral("Today")};
    CustomElement mode(CustomElementType::choice);
    mode.name = QStringLiteral("mode");
    mode.items = QStringList{QStringLiteral("Dark"), QStringLiteral("Light")};
    d.rows = {CustomRow(QList<CustomElement>{view, mode})};
    EXPECT_EQ(CustomRowEdits::startingCondition(d),
              (CustomCondition{QStringLiteral("{choice:mode}"), CustomCondition::When::equals, QStringLiteral("Dark")}));
}

TEST(CustomRowEditsTest, FreeSpotAndLookFields)
{
    using F = CustomRowEdits::LookField;
    CustomRow r;
    CustomRowEdits::setSpot(r, CustomRowEdits::Spot::x, QStringLiteral("12,5"));
    EXPECT_EQ(r.x, 12.5);
    CustomRowEdits::setSpot(r, CustomRowEdits::Spot::w, QStringLiteral("150"));
    EXPECT_EQ(r.w, 150.0); // unclamped
    // Unreadable text clears the spot. The 12.5 stored above must not remain.
    CustomRowEdits::setSpot(r, CustomRowEdits::Spot::x, QStringLiteral("abc"));
    EXPECT_FALSE(r.x.has_value());
    r.y = 33.333333;
    EXPECT_EQ(CustomRowEdits::spotText(r, CustomRowEdits::Spot::y), QStringLiteral("33.3333"));

    // Percentages are held between 1 and 100 and plain lengths between 4 and 800, so "0%" becomes
    // "1%" and "1000" becomes "800". Keywords may have outer blanks and capitals, and numbers lose
    // trailing zeros. What fits none of these leaves the width absent.
    const struct {
        const char* typed;
        std::optional<QString> width;
    } widths[] = {{"50%", "50%"}, {"150%", "100%"}, {"0%", "1%"}, {"2", "4"}, {"1000", "800"}, {"12.50", "12.5"},
                  {"  FILL ", "fill"}, {"Fit", "fit"}, {"auto", std::nullopt}, {"abc%", std::nullopt}, {"", std::nullopt},
                  {"0x10", std::nullopt}, {"nan%", std::nullopt}};
    // All cases run on the same row, so "auto" meets the stored "fit" and shows that an old width
    // is really cleared.
    for (const auto& c : widths) {
        CustomRowEdits::setLook(r, F::width, QString::fromLatin1(c.typed));
        EXPECT_EQ(r.width, c.width) << c.typed;
    }
    EXPECT_FALSE(r.style.has_value()); // lengths and padding create no style
    // Padding goes by the strict number grammar, so a leading blank makes it unreadable, although
    // a width keyword may have one.
    CustomRowEdits::setLook(r, F::padding, QStringLiteral(" 8"));
    EXPECT_FALSE(r.padding.has_value());
    // A negative padding is stored as typed; no lower limit is applied here.
    CustomRowEdits::setLook(r, F::padding, QStringLiteral("-3"));
    EXPECT_EQ(r.padding, -3.0);
    // The corner belongs to the style, so setting it creates the style even though "0x10" can't be
    // read and the corner itself stays absent.
    CustomRowEdits::setLook(r, F::corner, QStringLiteral("0x10"));
    ASSERT_TRUE(r.style.has_value());
    EXPECT_FALSE(r.style->corner.has_value());
    // Commas and blanks both separate the parts. Reading the field back joins them with single
    // blanks, so the text shown can differ from the text typed.
    CustomRowEdits::setLook(r, F::background, QStringLiteral("glass, accent, #223344"));
    EXPECT_EQ(r.style->background, (QStringList{"glass", "accent", "#223344"}));
    EXPECT_EQ(CustomRowEdits::lookText(r, F::background), QStringLiteral("glass accent #223344"));
    CustomRowEdits::setLook(r, F::background, QStringLiteral(" , ,"));
    EXPECT_FALSE(r.style->background.has_value());
    EXPECT_TRUE(r.style.has_value()); // the style stays

    CustomRow bare;
    // A border made of blanks is kept as typed, unlike a background of separators alone, which is
    // cleared. Setting it also gives the bare row its style.
    CustomRowEdits::setLook(bare, F::border, QStringLiteral("  "));
    EXPECT_EQ(bare.style->border, QStringLiteral("  "));
}

// The marker depends on values that count as a look, not on the mere presence of a style object.
// Alignment alone doesn't count either.
TEST(CustomRowEditsTest, LookMarkerShadowAndValign)
{
    // Each case changes its own new row, so the fields set by one can't influence another.
    const auto marked = [](auto change) {
        CustomRow r;
        change(r);
        return CustomRowEdits::hasLook(r);
    };
    EXPECT_FALSE(marked([](CustomRow&) {}));
    EXPECT_FALSE(marked([](CustomRow& r) { r.valign = QStringLiteral("top"); }));
    EXPECT_FALSE(marked([](CustomRow& r) { r.style = CustomStyle{}; }));
    // A shadow that is off and a background without colours count the same as absent fields.
    EXPECT_FALSE(marked([](CustomRow& r) { r.style = CustomStyle{}; r.style->shadow = false; r.style->background = QStringList{}; }));
    EXPECT_TRUE(marked([](CustomRow& r) { r.style = CustomStyle{}; r.style->borderWidth = 1; }));
    // A padding of zero still counts, because here presence matters and not size.
    EXPECT_TRUE(marked([](CustomRow& r) { r.padding = 0; }));
    EXPECT_TRUE(marked([](CustomRow& r) { r.height = QStringLiteral("fit"); }));

    CustomRow r;
    r.style = CustomStyle{};
    r.style->shadow = false;
    // Works like the card toggle: false becomes true, and true becomes absent.
    CustomRowEdits::toggleShadow(r);
    EXPECT_EQ(r.style->shadow, true);
    CustomRowEdits::toggleShadow(r);
    EXPECT_FALSE(r.style->shadow.has_value());

    r.valign = QStringLiteral("middle");
    EXPECT_EQ(CustomRowEdits::valignShown(r), QStringLiteral("middle")); // no chip on
    // Center is the default and is stored as absence. The other choices are stored by name.
    CustomRowEdits::setValign(r, QStringLiteral("center"));
    EXPECT_FALSE(r.valign.has_value());
    CustomRowEdits::setValign(r, QStringLiteral("bottom"));
    EXPECT_EQ(r.valign, QStringLiteral("bottom"));
}

// Two elements are made of each kind, to show that the starting fields are the same every time
// while the ids differ.
TEST(CustomElementEditsTest, NewElementsForEveryKind)
{
    using T = CustomElementType;
    for (const T type : CustomElementTypes::allCases()) {
        const CustomElement a = CustomElementEdits::newElement(type);
        const CustomElement b = CustomElementEdits::newElement(type);
        EXPECT_EQ(a.type, type);
        EXPECT_NE(a.id, b.id);
        // Equality ignores the id, which is why the ids need a check of their own above.
        EXPECT_EQ(a, b); // equal but for the id
        // These five kinds start with the range 0 to 100. A kind outside this list may still have
        // a limit of its own, such as the counter with its maximum of 8.
        const bool ranged = type == T::gauge || type == T::bar || type == T::halfgauge || type == T::donut || type == T::rings;
        if (ranged) {
            EXPECT_EQ(a.min, 0.0);
            EXPECT_EQ(a.max, 100.0);
        }
        for (const auto* absent : {&a.decimals, &a.maxLines})
            EXPECT_FALSE(absent->has_value());
        EXPECT_FALSE(a.rules || a.showIf || a.filter || a.columns || a.scale || a.opacity || a.span);
    }
    // A value keeps its source in path and leaves text absent, while an image starts with an empty
    // text.
    const CustomElement value = CustomElementEdits::newElement(T::value);
    EXPECT_EQ(value.path, QString(QLatin1String("")));
    EXPECT_FALSE(value.text.has_value());
    const CustomElement image = CustomElementEdits::newElement(T::image);
    EXPECT_EQ(image.text, QString(QLatin1String("")));
    EXPECT_FALSE(image.color.has_value());
    const CustomElement counter = CustomElementEdits::newElement(T::counter);
    EXPECT_EQ(counter.text, QStringLiteral("Glasses of water"));
    EXPECT_EQ(counter.max, 8.0);
    // This name must match the {count:water} that new steps start with, so a new counter and new
    // steps work together without further input.
    EXPECT_EQ(counter.name, QStringLiteral("water"));
    EXPECT_EQ(counter.reset, QStringLiteral("day"));
    EXPECT_EQ(CustomElementEdits::newElement(T::steps).text, QStringLiteral("{count:water}"));
    EXPECT_EQ(CustomElementEdits::newElement(T::button).action,
              (CustomAction{CustomAction::Kind::open, QStringLiteral("https://")}));
    // A new spacer must carry no starting values beyond its type, so it equals a default element
    // with only the type set.
    CustomElement spacer;
    spacer.type = T::spacer;
    EXPECT_EQ(CustomElementEdits::newElement(T::spacer), spacer);
}

// A target typed for one kind stays for the next only where it fits it; an
// address never becomes a counter's, a switch's or a shortcut's name.
TEST(CustomElementEditsTest, AChangedActionKeepsOnlyATargetThatFits)
{
    using K = CustomAction::Kind;
    struct Case {
        K from;
        const char* target;
        K to;
        // An empty string here means that the target is present but empty, not absent.
        const char* kept;
    };
    // The target is judged by the new kind. "water+1" fits a count but is dropped for a timer,
    // while plain "water" stays. An address survives only the change to copy, and a placeholder
    // such as {data:id} stays for a shortcut or an address, since its final text isn't known yet.
    const Case cases[] = {
        {K::open, "https://", K::count, ""},
        {K::open, "https://example.com/a", K::count, ""},
        {K::open, "https://example.com/a", K::shortcut, ""},
        {K::open, "https://example.com/a", K::app, ""},
        {K::open, "https://example.com/a", K::choose, ""},
        {K::open, "https://example.com/a", K::copy, "https://example.com/a"},
        {K::open, "{data:id}", K::shortcut, "{data:id}"},
        {K::count, "water+1", K::open, ""},
        {K::count, "water+1", K::timer, ""},
        {K::count, "water", K::timer, "water"},
        {K::timer, "focus=0", K::set, "focus=0"},
        {K::choose, "view=Week", K::count, ""},
        {K::app, "Notes", K::shortcut, "Notes"},
        {K::copy, "{data:code}", K::open, "{data:code}"},
        {K::copy, "hello there", K::open, ""},
    };
    for (const Case& c : cases) {
        CustomElement e(CustomElementType::button);
        // The kind must be chosen before the target, because setting a target on an element
        // without an action does nothing.
        CustomElementEdits::chooseAction(e, c.from);
        CustomElementEdits::setActionTarget(e, QString::fromUtf8(c.target));
        CustomElementEdits::chooseAction(e, c.to);
        ASSERT_TRUE(e.action);
        EXPECT_EQ(e.action->type, c.to);
        EXPECT_EQ(e.action->target, QString::fromUtf8(c.kept)) << c.target << " to " << CustomAction::rawValue(c.to).toStdString();
        // A dropped target leaves the field asking for one.
        if (!*c.kept)
            EXPECT_EQ(e.action->problem(), QStringLiteral("the click action needs a target."));
    }
}

TEST(CustomElementEditsTest, WhichPartsEachKindShows)
{
    using T = CustomElementType;
    using M = CustomElementEdits::Menu;
    const auto typed = [](T t) { return CustomElementEdits::typeBlock(t).lines.size(); };
    EXPECT_EQ(typed(T::spacer), 0);
    EXPECT_EQ(typed(T::divider), 0);
    EXPECT_EQ(typed(T::calendar), 0);
    EXPECT_EQ(typed(T::week), 0);
    EXPECT_FALSE(CustomElementEdits::takesCondition(T::spacer));
    EXPECT_FALSE(CustomElementEdits::takesAction(T::spacer));
    EXPECT_TRUE(CustomElementEdits::takesCondition(T::divider));
    EXPECT_FALSE(CustomElementEdits::takesAction(T::divider));
    // These four kinds can have a condition and form a group in the editor, but offer no click
    // action.
    for (const T t : {T::counter, T::checklist, T::choice, T::timer}) {
        EXPECT_FALSE(CustomElementEdits::takesAction(t));
        EXPECT_TRUE(CustomElementEdits::takesCondition(t));
        EXPECT_TRUE(CustomElementEdits::typeBlock(t).group);
    }
    // The calls return yes or no, and adding them up counts the kinds. A new element kind that
    // takes rules or an action changes these totals, so the numbers below must change with it.
    int rules = 0;
    int actions = 0;
    for (const T t : CustomElementTypes::allCases()) {
        rules += CustomElementEdits::showsRules(t);
        actions += CustomElementEdits::takesAction(t);
        EXPECT_EQ(CustomElementEdits::showsMenu(t, M::color), t != T::spacer);
        EXPECT_EQ(CustomElementEdits::showsMenu(t, M::size), t != T::spacer && t != T::divider);
    }
    EXPECT_EQ(rules, 5); // text, value, gauge, bar, bars
    EXPECT_EQ(actions, 20);
    EXPECT_TRUE(CustomElementEdits::showsMenu(T::list, M::look));
    EXPECT_FALSE(CustomElementEdits::showsMenu(T::list, M::value));
    EXPECT_TRUE(CustomElementEdits::showsMenu(T::timer, M::value));
    EXPECT_FALSE(CustomElementEdits::showsMenu(T::icon, M::style));
    // Steps has no minimum and "8" as the placeholder of its maximum.
    const auto steps = CustomElementEdits::typeBlock(T::steps).lines;
    // The size checks stop the test before the indexing below could reach past the end.
    ASSERT_EQ(steps.size(), 1);
    ASSERT_EQ(steps[0].size(), 2);
    EXPECT_EQ(steps[0][1].key, CustomElementEdits::Key::max);
    EXPECT_EQ(steps[0][1].placeholderText(), QStringLiteral("8"));
    // Donut has the middle text on its second line, rings only the colours.
    EXPECT_EQ(CustomElementEdits::typeBlock(T::donut).lines[1].size(), 2);
    EXPECT_EQ(CustomElementEdits::typeBlock(T::rings).lines[1].size(), 1);

    // Action and condition share a line only while no condition is set; adding one separates them.
    CustomElement e(T::text);
    EXPECT_TRUE(CustomElementEdits::actionAndConditionShareLine(e));
    e.showIf = CustomElementEdits::startCondition(CustomElementEdits::ConditionUse::showIf);
    EXPECT_FALSE(CustomElementEdits::actionAndConditionShareLine(e));
}

TEST(CustomElementEditsTest, InsertAndHeaderMenus)
{
    using T = CustomElementType;
    // Text and value elements get the token added after a blank, while gauge, bar and sparkline
    // have their whole text replaced. An absent text gets no blank in front, but a text of one
    // blank keeps it and gains the separator, which makes two.
    const struct {
        T type;
        std::optional<QString> text;
        QString after;
    } inserts[] = {{T::text, QStringLiteral("CPU"), QStringLiteral("CPU {cpu}")}, {T::text, std::nullopt, QStringLiteral("{cpu}")},
                   {T::text, QStringLiteral(" "), QStringLiteral("  {cpu}")},  {T::gauge, QStringLiteral("x"), QStringLiteral("{cpu}")},
                   {T::bar, QStringLiteral("x"), QStringLiteral("{cpu}")},     {T::sparkline, QStringLiteral("x"), QStringLiteral("{cpu}")},
                   {T::value, QStringLiteral("{cpu}"), QStringLiteral("{cpu} {cpu}")}};
    for (const auto& c : inserts) {
        CustomElement e(c.type, c.text);
        CustomElementEdits::insert(e, QStringLiteral("cpu"));
        EXPECT_EQ(e.text, c.after);
    }
    for (const auto& v : CustomElementEdits::valueEntries())
        EXPECT_FALSE(v.token.startsWith(QLatin1String("calc:")));
    EXPECT_EQ(CustomElementEdits::valueEntries().first().token, QStringLiteral("time"));

    CustomElement e(T::text);
    // Slightly off 1 on purpose: the entry must still be ticked, so the match allows a small
    // difference.
    e.scale = 1.005;
    const auto sizes = CustomElementEdits::sizeEntries(e);
    ASSERT_EQ(sizes.size(), 8);
    EXPECT_TRUE(sizes[1].checked);
    EXPECT_TRUE(sizes[5].checked); // strength 100 % while opacity is absent
    EXPECT_EQ(sizes[0].title, QStringLiteral("Size 75 %"));
    // The flag selects the field: false sets the scale and true the opacity. A scale of 1 is the
    // default, so the field is cleared instead of storing 1.
    CustomElementEdits::applySize(e, false, 1.0);
    EXPECT_FALSE(e.scale.has_value());
    CustomElementEdits::applySize(e, true, 0.45);
    EXPECT_EQ(e.opacity, 0.45);

    // Four isn't among the six line entries offered, so none of them may be ticked.
    e.maxLines = 4;
    int linesChecked = 0;
    int lines = 0;
    for (const auto& l : CustomElementEdits::lookEntries(e))
        if (l.field == CustomElementEdits::LookEntry::Field::lines) {
            ++lines;
            linesChecked += l.checked;
        }
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(linesChecked, 0);
    CustomElement list(T::list);
    for (const auto& l : CustomElementEdits::lookEntries(list))
        EXPECT_NE(l.field, CustomElementEdits::LookEntry::Field::lines);
    EXPECT_EQ(CustomElementEdits::lookEntries(list).size(), 11);
    EXPECT_TRUE(CustomElementEdits::lookEntries(list).first().checked); // System while design is absent
    // A ticked default entry isn't a setting: with design absent, the menu still counts as
    // untouched.
    EXPECT_FALSE(CustomElementEdits::lookIsSet(list));
}

TEST(CustomElementEditsTest, FieldConversions)
{
    std::optional<QStringList> items;
    // Parts are trimmed and empty ones dropped, so the lone blank between the semicolons leaves no
    // item.
    CustomElementEdits::semicolonBind(items, QStringLiteral("Water; ; Stretch ;"), 8);
    EXPECT_EQ(items, (QStringList{"Water", "Stretch"}));
    // Ten parts are cut to the given limit of 6.
    CustomElementEdits::semicolonBind(items, QStringLiteral("1;2;3;4;5;6;7;8;9;10"), CustomElement::maximumChoiceOptions);
    EXPECT_EQ(items->size(), 6);
    CustomElementEdits::semicolonBind(items, QString(), 8);
    EXPECT_FALSE(items.has_value());

    std::optional<QStringList> colors;
    CustomElementEdits::listBind(colors, QStringLiteral("accent, #FF7AB6"));
    EXPECT_EQ(colors, (QStringList{"accent", "#FF7AB6"}));
    CustomElementEdits::listBind(colors, QStringLiteral("accent,"));
    EXPECT_EQ(colors, QStringList{"accent"});
    CustomElementEdits::listBind(colors, QStringLiteral(" , ,\t"));
    EXPECT_FALSE(colors.has_value());
    // Unlike the semicolon fields, this list has no limit, so all 10000 entries must come through.
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("v%1").arg(i);
    CustomElementEdits::listBind(colors, many.join(QLatin1Char(',')));
    EXPECT_EQ(colors->size(), 10000);

    std::optional<qint64> limit;
    const struct {
        const char* text;
        std::optional<qint64> stored;
    } wholes[] = {{"12", 12}, {"+4", 4}, {"-2", -2}, {"0", 0}, {"1.5", std::nullopt}, {" 3", std::nullopt}, {"abc", std::nullopt}};
    // limit keeps its value between cases, so "1.5" meets the stored 0 and must clear it, not keep
    // it or round to a whole number.
    for (const auto& c : wholes) {
        CustomElementEdits::wholeBind(limit, QString::fromLatin1(c.text));
        EXPECT_EQ(limit, c.stored) << c.text;
    }

    std::optional<QStringList> columns;
    // Only the first four columns are kept, so e is dropped. The blanks round b and c are trimmed,
    // and the text shown always has one blank on each side of the bars.
    CustomElementEdits::columnsBind(columns, QStringLiteral("a||b || c||d||e"));
    EXPECT_EQ(columns, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(CustomElementEdits::columnsText(columns), QStringLiteral("a || b || c || d"));
    CustomElementEdits::columnsBind(columns, QStringLiteral(" || || "));
    EXPECT_FALSE(columns.has_value());

    std::optional<QString> text;
    // For plain text a single blank is content and is stored. Only an empty text clears the field.
    CustomElementEdits::bind(text, QStringLiteral(" "));
    EXPECT_EQ(text, QStringLiteral(" "));
    CustomElementEdits::bind(text, QString());
    EXPECT_FALSE(text.has_value());

    std::optional<double> number = 0.75;
    EXPECT_EQ(CustomElementEdits::numberText(number, QLocale(QLocale::English)), QStringLiteral("0.75"));
    for (const char* bad : {"nan", "inf", "1e999", "0x10", " 2", "2,5,1"}) {
        // Set again before each case, so an absent result shows that the old number was removed.
        number = 1;
        CustomElementEdits::numberBind(number, QString::fromLatin1(bad));
        EXPECT_FALSE(number.has_value()) << bad;
    }

    // Unknown stored texts show their fallback titles.
    EXPECT_EQ(CustomElementEdits::shapeTitle(QStringLiteral("Rect")), QStringLiteral("Circle"));
    // The match is sensitive to case: "rect" is known, while "Rect" above falls back to the
    // circle.
    EXPECT_EQ(CustomElementEdits::shapeTitle(QStringLiteral("rect")), QStringLiteral("Rectangle"));
    EXPECT_EQ(CustomElementEdits::resetTitle(std::nullopt), QStringLiteral("Never"));
    EXPECT_EQ(CustomElementEdits::resetTitle(QStringLiteral("month")), QStringLiteral("Never"));
    EXPECT_EQ(CustomElementEdits::resetTitle(QStringLiteral("week")), QStringLiteral("Weekly"));
    EXPECT_EQ(CustomElementEdits::spanTitle(QStringLiteral("year")), QStringLiteral("Last minutes"));
    EXPECT_EQ(CustomElementEdits::spanTitle(QStringLiteral("day")), QStringLiteral("24 hours"));
}

TEST(CustomElementEditsTest, ActionsAndConditions)
{
    using K = CustomAction::Kind;
    CustomElement e(CustomElementType::text);
    CustomElementEdits::chooseAction(e, K::open);
    EXPECT_EQ(e.action, (CustomAction{K::open, QString(QLatin1String(""))}));
    EXPECT_EQ(e.action->problem(), QStringLiteral("the click action needs a target."));
    CustomElementEdits::setActionTarget(e, QStringLiteral("notes/x"));
    EXPECT_EQ(e.action->problem(), QStringLiteral("“notes/x” isn’t a web address."));
    // Setting a target stores the text as it is. Only choosing another kind checks whether it
    // fits, so the same text is emptied by the change to choose and then accepted when typed
    // again. problem() reports it, quoting just the part before the equals sign.
    CustomElementEdits::setActionTarget(e, QStringLiteral("9 bad=1"));
    CustomElementEdits::chooseAction(e, K::choose);
    EXPECT_EQ(e.action->target, QString(QLatin1String(""))); // no switch name: asked anew
    CustomElementEdits::setActionTarget(e, QStringLiteral("9 bad=1"));
    EXPECT_EQ(e.action->problem(), QStringLiteral("“9 bad” isn’t the name of a switch or a timer."));
    // Refresh needs no target, so the field becomes absent and nothing is reported as missing.
    CustomElementEdits::chooseAction(e, K::refresh);
    EXPECT_FALSE(e.action->target.has_value());
    EXPECT_FALSE(e.action->problem().has_value());
    CustomElementEdits::setActionTarget(e, QString());
    EXPECT_EQ(e.action->target, QString(QLatin1String("")));
    CustomElementEdits::chooseAction(e, std::nullopt);
    EXPECT_FALSE(e.action.has_value());
    CustomElementEdits::setActionTarget(e, QStringLiteral("x")); // no action: nothing
    EXPECT_FALSE(e.action.has_value());

    std::optional<CustomCondition> c;
    // Without a condition the setters do nothing; they must not create one.
    CustomElementEdits::setConditionValue(c, QStringLiteral("x"));
    EXPECT_FALSE(c.has_value());
    c = CustomElementEdits::startCondition(CustomElementEdits::ConditionUse::showIf);
    CustomElementEdits::setConditionWhen(c, CustomCondition::When::above);
    EXPECT_FALSE(c->than.has_value());
    CustomElementEdits::setConditionThan(c, QStringLiteral("50"));
    // "empty" compares with nothing, yet the 50 is kept, so it is still there if another
    // comparison is chosen later.
    CustomElementEdits::setConditionWhen(c, CustomCondition::When::empty);
    EXPECT_EQ(c->than, QStringLiteral("50"));
    // Unlike bind(), clearing this field keeps an empty text. Absent would mean that no comparison
    // text was ever given.
    CustomElementEdits::setConditionThan(c, QString());
    EXPECT_EQ(c->than, QString(QLatin1String(""))); // present and empty
    CustomElementEdits::setConditionValue(c, QString());
    EXPECT_EQ(c->value, QString());
    EXPECT_EQ(CustomElementEdits::startCondition(CustomElementEdits::ConditionUse::filter),
              (CustomCondition{QStringLiteral("{item:points}"), CustomCondition::When::above, QStringLiteral("100")}));

    CustomElement list(CustomElementType::list);
    list.descending = false;
    CustomElementEdits::toggleDescending(list);
    EXPECT_EQ(list.descending, true);
    CustomElementEdits::toggleDescending(list);
    EXPECT_FALSE(list.descending.has_value());
}

TEST(CustomElementEditsTest, ColourRules)
{
    CustomElement e(CustomElementType::value);
    // Six attempts are made, but the list stops at four rules and ignores the rest.
    for (int i = 0; i < 6; ++i)
        CustomElementEdits::addRule(e);
    ASSERT_EQ(e.rules->size(), 4);
    EXPECT_EQ(e.rules->first(), (CustomColorRule{CustomColorRule::When::below, 20, QStringLiteral("negative")}));
    EXPECT_FALSE(CustomElementEdits::canAddRule(e));
    // An unreadable threshold keeps the last good number, here 2.5, whereas numberBind() clears
    // its field on the same input.
    CustomElementEdits::setThreshold(e, 0, QStringLiteral("2,5"));
    EXPECT_EQ(e.rules->at(0).value, 2.5);
    for (const char* bad : {"", "abc", "inf", "0x10"}) {
        CustomElementEdits::setThreshold(e, 0, QString::fromLatin1(bad));
        EXPECT_EQ(e.rules->at(0).value, 2.5) << bad;
    }
    CustomElementEdits::setThreshold(e, 0, QStringLiteral("-7"));
    EXPECT_EQ(e.rules->at(0).value, -7.0);
    CustomElementEdits::setRuleWhen(e, 1, CustomColorRule::When::above);
    EXPECT_EQ(e.rules->at(0).when, CustomColorRule::When::below);
    EXPECT_EQ(e.rules->at(1).when, CustomColorRule::When::above);
    // Index 9 and index -1 name no rule, so both calls must leave the four rules alone.
    CustomElementEdits::setThreshold(e, 9, QStringLiteral("1"));
    CustomElementEdits::removeRule(e, -1);
    EXPECT_EQ(e.rules->size(), 4);
    // Removing index 0 each time works because the rest move up. The fourth removal must drop the
    // list itself, not leave it empty.
    for (int i = 0; i < 4; ++i)
        CustomElementEdits::removeRule(e, 0);
    EXPECT_FALSE(e.rules.has_value());
    EXPECT_EQ(CustomElementEdits::thresholdText(0.125, QLocale(QLocale::English)), QStringLiteral("0.125"));
    EXPECT_EQ(CustomElementEdits::thresholdText(2.5, QLocale(QLocale::German)), QStringLiteral("2,5"));
}

// Names are put in square brackets and numbers are written with a point, so "{cpu}" and "2,5"
// become [cpu] and 2.5. An operand that is neither a number nor a known name gives no formula at
// all.
TEST(CustomElementEditsTest, FormulaBuilder)
{
    using CustomElementEdits::formula;
    EXPECT_EQ(formula("cpu", "*", "2"), QStringLiteral("[cpu] * 2"));
    EXPECT_EQ(formula("{cpu}", "*", "2,5"), QStringLiteral("[cpu] * 2.5"));
    EXPECT_EQ(formula("[cpu]", "/", "ram"), QStringLiteral("[cpu] / [ram]"));
    EXPECT_EQ(formula("2", "+", "3"), QStringLiteral("2 + 3"));
    const QString longName(300, QLatin1Char('a'));
    // Brackets at the ends are taken off, but one inside a name spoils it. If "cpu] * [ram" were
    // simply put in brackets, it would turn into two names and an extra operator.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("  "), QStringLiteral("[]{}"), QStringLiteral("nosuchvalue"),
                               QStringLiteral("inf"), QStringLiteral("cp}u"), QStringLiteral("c{p"), QStringLiteral("cpu|round"),
                               QStringLiteral("cpu] * [ram"), longName})
        EXPECT_EQ(formula(bad, "*", "2"), std::nullopt) << bad.left(20).toStdString();
    EXPECT_EQ(formula("cpu", "^", "2"), std::nullopt);
    EXPECT_EQ(CustomElementEdits::signShown("/"), QString(QChar(0x00F7)));

    CustomElement text(CustomElementType::text, QStringLiteral("CPU"));
    // insert() adds the braces round the token, so the formula is passed without any. The square
    // brackets inside keep its names apart from those braces.
    CustomElementEdits::insert(text, QStringLiteral("calc:") + *formula("cpu", "*", "2"));
    EXPECT_EQ(text.text, QStringLiteral("CPU {calc:[cpu] * 2}"));
}

} // namespace
} // namespace qv
