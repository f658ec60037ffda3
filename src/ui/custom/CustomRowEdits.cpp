/*
 * Turns rows and elements into the texts and choices the form shows, and typed text or clicks back
 * into document fields. The functions work on the objects handed to them and keep nothing between
 * calls but constant tables. Reading and writing come in pairs, such as lookText with setLook, so
 * a format has to change on both sides. An unset optional stands for the default, and several
 * setters return a field to unset instead of storing that default. typeBlock describes a type's
 * fields as specs, and the same specs steer fieldText and setFieldText.
 */
#include "CustomRowEdits.h"

#include "custom/document/CustomHistory.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace qv {

// ---- Numbers ----

std::optional<double> CustomEditorNumbers::read(QStringView text)
{
    // A comma is taken as the decimal mark, never as a thousands separator: "1,5" is parsed as 1.5
    // and "1,234" as 1.234.
    QString t = text.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Numbers::fractional(t);
}

std::optional<qint64> CustomEditorNumbers::whole(QStringView text)
{
    return Numbers::whole(text);
}

// Short form with six significant digits and a dot: 0.30000000000000004 shows as 0.3, but 1234567
// as 1.23457e+06. Unset, infinite and NaN values give an empty text. Use exact() where the shown
// text is written back without loss.
QString CustomEditorNumbers::g(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    return QString::asprintf("%g", *value);
}

// to_chars gives the shortest text that reads back as the same double, so showing a number and
// storing it again does not alter it.
QString CustomEditorNumbers::exact(std::optional<double> value, const QLocale& locale)
{
    if (!value || !std::isfinite(*value))
        return {};
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, *value);
    if (ec != std::errc())
        return {};
    QString out = QString::fromLatin1(buf, ptr - buf);
    const QString mark = locale.decimalPoint();
    // Only a dot or a comma is ever shown, the two marks read() deals with. A locale with some
    // other decimal mark gets the dot.
    if (mark != QLatin1String("."))
        out.replace(QLatin1Char('.'), mark == QLatin1String(",") ? QStringLiteral(",") : QStringLiteral("."));
    return out;
}

// ---- Rows ----

namespace {

// Walks one level per index: {0, 2} gives the third child of the first row. An index out of range
// gives null, and so does an empty path, because no step sets a result. The pointer leads into the
// list passed in and is valid only until that list changes.
const CustomRow* editRowAt(const QList<CustomRow>& rows, const CustomRowPath& path)
{
    const QList<CustomRow>* level = &rows;
    const CustomRow* found = nullptr;
    static const QList<CustomRow> none;
    for (const int i : path) {
        if (i < 0 || i >= level->size())
            return nullptr;
        found = &(*level)[i];
        // A row without children continues into an empty list, so a path that goes deeper fails
        // the range check on the next step.
        level = found->rows ? &*found->rows : &none;
    }
    return found;
}

CustomElement editStarterText()
{
    CustomElement e(CustomElementType::text, QString(QLatin1String("")));
    e.style = CustomTextStyle::body;
    return e;
}

} // namespace

// Paths count from 0 and titles from 1: {0} is "Row 1", while a nested {0, 2} is "1.3".
QString CustomRowEdits::title(const CustomRowPath& path)
{
    if (path.size() == 1)
        return L(QStringLiteral("custom.row"), QStringLiteral("Row %d"), path.first() + 1);
    QStringList parts;
    for (const int i : path)
        parts << QString::number(i + 1);
    return parts.join(QLatin1Char('.'));
}

QString CustomRowEdits::layoutTitle(std::optional<CustomLayoutKind> kind)
{
    if (!kind)
        return L(QStringLiteral("custom.layout.elements"), QStringLiteral("Elements in a row"));
    switch (*kind) {
    case CustomLayoutKind::row: return L(QStringLiteral("custom.layout.row"), QStringLiteral("Side by side"));
    case CustomLayoutKind::column: return L(QStringLiteral("custom.layout.column"), QStringLiteral("One under another"));
    case CustomLayoutKind::stack: return L(QStringLiteral("custom.layout.stack"), QStringLiteral("Layers"));
    case CustomLayoutKind::grid: return L(QStringLiteral("custom.layout.grid"), QStringLiteral("Grid"));
    case CustomLayoutKind::free: return L(QStringLiteral("custom.layout.free"), QStringLiteral("Free canvas"));
    }
    return {};
}

// Must cover the same kinds as layoutTitle; an unset kind means a row that holds elements directly
// rather than nested rows.
QString CustomRowEdits::layoutSymbol(std::optional<CustomLayoutKind> kind)
{
    if (!kind)
        return QStringLiteral("text.alignleft");
    switch (*kind) {
    case CustomLayoutKind::row: return QStringLiteral("rectangle.split.3x1");
    case CustomLayoutKind::column: return QStringLiteral("rectangle.split.1x2");
    case CustomLayoutKind::stack: return QStringLiteral("square.3.layers.3d");
    case CustomLayoutKind::grid: return QStringLiteral("square.grid.2x2");
    case CustomLayoutKind::free: return QStringLiteral("hand.draw");
    }
    return {};
}

// A container that names no layout is treated as a column. parentLayout, in contrast, returns the
// stored value and leaves such a container unset, so the two can differ for the same row.
std::optional<CustomLayoutKind> CustomRowEdits::effectiveLayout(const CustomRow& row)
{
    if (!row.isContainer())
        return std::nullopt;
    return row.layout.value_or(CustomLayoutKind::column);
}

// A layout turns the row into a container whose children sit one level deeper, so it is refused
// for a row already at maximumDepth. Going back to plain elements is possible at any depth.
bool CustomRowEdits::layoutChoiceActs(const CustomRowPath& path, std::optional<CustomLayoutKind> kind)
{
    return !kind || path.size() < CustomRow::maximumDepth;
}

const QList<std::optional<CustomLayoutKind>>& CustomRowEdits::layoutChoices()
{
    static const QList<std::optional<CustomLayoutKind>> choices{
        std::nullopt, CustomLayoutKind::row, CustomLayoutKind::column, CustomLayoutKind::stack, CustomLayoutKind::grid,
        CustomLayoutKind::free};
    return choices;
}

// Recurses down the path on a copy of the children and stores the copy back at each level. A bad
// index at any level removes nothing.
void CustomRowEdits::remove(QList<CustomRow>& rows, const CustomRowPath& path)
{
    if (path.isEmpty())
        return;
    const int i = path.first();
    if (i < 0 || i >= rows.size())
        return;
    if (path.size() == 1) {
        rows.removeAt(i);
        return;
    }
    CustomRow& row = rows[i];
    QList<CustomRow> children = row.rows.value_or(QList<CustomRow>{});
    remove(children, path.mid(1));
    // A container that loses its last child gets its list unset, so an empty list is never left
    // behind. With {0, 0} on a row with one child, that row stays and its rows field is cleared.
    if (children.isEmpty())
        row.rows.reset();
    else
        row.rows = std::move(children);
}

// Counts the row itself along with its siblings, so 1 means it is alone at its level. A path whose
// parent can't be found gives 0.
int CustomRowEdits::siblingCount(const QList<CustomRow>& rows, const CustomRowPath& path)
{
    if (path.size() <= 1)
        return int(rows.size());
    const CustomRow* parent = editRowAt(rows, path.mid(0, path.size() - 1));
    return parent && parent->rows ? int(parent->rows->size()) : 0;
}

// Top-level rows have no parent and give nothing, the same answer as a parent that stores no
// layout; callers can't tell the two apart.
std::optional<CustomLayoutKind> CustomRowEdits::parentLayout(const QList<CustomRow>& rows, const CustomRowPath& path)
{
    if (path.size() <= 1)
        return std::nullopt;
    const CustomRow* parent = editRowAt(rows, path.mid(0, path.size() - 1));
    return parent ? parent->layout : std::nullopt;
}

CustomAlign CustomRowEdits::alignShown(const CustomRow& row)
{
    return row.align.value_or(CustomAlign::leading);
}

// An unset column count shows as 2, so anything that relies on the default has to agree with this
// number.
int CustomRowEdits::columnsShown(const CustomRow& row)
{
    return int(row.columns.value_or(2));
}

CustomRow CustomRowEdits::starterRow()
{
    return CustomRow(QList<CustomElement>{editStarterText()});
}

// The new row is given a position only when the stored layout is the free canvas; in other layouts
// x and y stay unset. The list is copied, extended and stored, which also covers a container that
// has no children yet.
void CustomRowEdits::addRowInside(CustomRow& container)
{
    CustomRow row = starterRow();
    if (container.layout == CustomLayoutKind::free) {
        row.x = 50;
        row.y = 50;
    }
    QList<CustomRow> rows = container.rows.value_or(QList<CustomRow>{});
    rows.append(row);
    container.rows = rows;
}

// An unset list means that the row shows in every size. The first toggle on such a row therefore
// narrows it to the one size clicked, and removing the last size widens it to every size again.
void CustomRowEdits::toggleShowIn(CustomRow& row, WidgetSize size)
{
    QList<WidgetSize> list = row.showIn.value_or(QList<WidgetSize>{});
    if (list.contains(size))
        list.removeAll(size);
    else
        list.append(size);
    if (list.isEmpty()) {
        row.showIn.reset();
        return;
    }
    // Rebuilt in the standard order, so the stored list doesn't depend on the order of the clicks
    // and a repeated entry ends up once.
    QList<WidgetSize> ordered;
    for (WidgetSize s : WidgetSizes::standardSizes())
        if (list.contains(s))
            ordered << s;
    // A size outside the standard ones is never kept, so an emptied result means every size.
    if (ordered.isEmpty())
        row.showIn.reset();
    else
        row.showIn = ordered;
}

void CustomRowEdits::toggleCard(CustomRow& row)
{
    // Unset and false both count as off here. Switching off stores unset rather than false, so an
    // untouched row and one toggled twice are alike.
    if (row.card == true)
        row.card.reset();
    else
        row.card = true;
}

// Prefers a switch the widget already has. With options "Today" and "Week" under the name "view"
// it gives {choice:view} equals "Today", a condition that can be tried at once.
CustomCondition CustomRowEdits::startingCondition(const CustomWidgetDefinition& definition)
{
    const QHash<QString, QStringList> choices = definition.choiceOptions();
    QStringList names = choices.keys();
    // QHash has no stable order, so without sorting the suggested name could differ from run to
    // run.
    std::sort(names.begin(), names.end());
    CustomCondition c;
    for (const QString& name : names) {
        const QStringList& items = choices.value(name);
        // A switch without options has nothing to compare with, so the next name is tried. When
        // none is usable, the fallback below asks for a value that isn't empty.
        if (items.isEmpty())
            continue;
        c.value = QStringLiteral("{choice:") + name + QLatin1Char('}');
        c.when = CustomCondition::When::equals;
        c.than = items.first();
        return c;
    }
    c.value = QStringLiteral("{weather.rain}");
    c.when = CustomCondition::When::notEmpty;
    return c;
}

namespace {

// One mapping from spot to field serves both spotText and setSpot, so they can't disagree. It
// returns a reference, so an assignment to the result changes the row.
std::optional<double>& editSpotField(CustomRow& row, CustomRowEdits::Spot spot)
{
    switch (spot) {
    case CustomRowEdits::Spot::x: return row.x;
    case CustomRowEdits::Spot::y: return row.y;
    case CustomRowEdits::Spot::w: return row.w;
    case CustomRowEdits::Spot::h: return row.h;
    }
    return row.x;
}

} // namespace

QString CustomRowEdits::spotText(const CustomRow& row, Spot spot)
{
    // The cast is there only to share the mutable mapping; the field is read and not written.
    return CustomEditorNumbers::g(editSpotField(const_cast<CustomRow&>(row), spot));
}

// The result is stored even when the text can't be read, so clearing the field in the form also
// clears the coordinate.
void CustomRowEdits::setSpot(CustomRow& row, Spot spot, const QString& text)
{
    editSpotField(row, spot) = CustomEditorNumbers::read(text);
}

// Tells whether anything visible is set, not whether a style object exists. setLook and
// toggleShadow can leave an empty style behind, for instance after a corner of 8 is typed and
// erased, and that counts as no look. A false shadow or an empty background list doesn't count
// either.
bool CustomRowEdits::hasLook(const CustomRow& row)
{
    if (row.width || row.height || row.padding)
        return true;
    if (!row.style)
        return false;
    const CustomStyle& s = *row.style;
    return (s.background && !s.background->isEmpty()) || s.corner || s.border || s.borderWidth || s.shadow == true
           || s.opacity || s.rotation;
}

QString CustomRowEdits::lookText(const CustomRow& row, LookField field)
{
    // An empty style stands in for a missing one, so the fields below can be read without checking
    // each time and without creating a style on the row.
    const CustomStyle none;
    const CustomStyle& s = row.style ? *row.style : none;
    switch (field) {
    case LookField::width: return row.width.value_or(QString());
    case LookField::height: return row.height.value_or(QString());
    case LookField::padding: return CustomEditorNumbers::g(row.padding);
    case LookField::background: return s.background ? s.background->join(QLatin1Char(' ')) : QString();
    case LookField::corner: return CustomEditorNumbers::g(s.corner);
    case LookField::border: return s.border.value_or(QString());
    case LookField::opacity: return CustomEditorNumbers::g(s.opacity);
    case LookField::rotation: return CustomEditorNumbers::g(s.rotation);
    }
    return {};
}

void CustomRowEdits::setLook(CustomRow& row, LookField field, const QString& text)
{
    // Width, height and padding belong to the row itself and are finished here, before a style is
    // created. Editing a length thus never gives the row a style.
    switch (field) {
    case LookField::width: row.width = CustomRow::cleanLength(text); return;
    case LookField::height: row.height = CustomRow::cleanLength(text); return;
    case LookField::padding: row.padding = CustomEditorNumbers::read(text); return;
    default: break;
    }
    if (!row.style)
        row.style = CustomStyle{};
    CustomStyle& s = *row.style;
    switch (field) {
    case LookField::background: {
        // Words may be parted by spaces or commas in any mix: "accent, #FF7AB6" becomes two words.
        // lookText joins them with a single space, so the text can come back without the comma.
        static const QRegularExpression cut(QStringLiteral("[ ,]"));
        const QStringList words = text.split(cut, Qt::SkipEmptyParts);
        if (words.isEmpty())
            s.background.reset();
        else
            s.background = words;
        return;
    }
    case LookField::corner: s.corner = CustomEditorNumbers::read(text); return;
    case LookField::border:
        if (text.isEmpty())
            s.border.reset();
        else
            s.border = text;
        return;
    case LookField::opacity: s.opacity = CustomEditorNumbers::read(text); return;
    case LookField::rotation: s.rotation = CustomEditorNumbers::read(text); return;
    default: return;
    }
}

void CustomRowEdits::toggleShadow(CustomRow& row)
{
    if (!row.style)
        row.style = CustomStyle{};
    if (row.style->shadow == true)
        row.style->shadow.reset();
    else
        row.style->shadow = true;
}

// The unset value is shown as "center", and setValign stores "center" as unset; the default word
// has to stay the same in both.
QString CustomRowEdits::valignShown(const CustomRow& row)
{
    return row.valign.value_or(QStringLiteral("center"));
}

void CustomRowEdits::setValign(CustomRow& row, const QString& value)
{
    if (value == QLatin1String("center"))
        row.valign.reset();
    else
        row.valign = value;
}

// ---- Elements ----

CustomElement CustomElementEdits::newElement(CustomElementType type)
{
    using T = CustomElementType;
    CustomElement e;
    e.type = type;
    const QString accent = QStringLiteral("accent");
    const QString primary = QStringLiteral("primary");
    const QString series = QStringLiteral("series");
    // The types measured against a scale start at 0 to 100, which suits percentages such as {cpu}.
    auto range = [&e] {
        e.min = 0;
        e.max = 100;
    };
    switch (type) {
    case T::text:
        e.text = QStringLiteral("{time}");
        e.style = CustomTextStyle::body;
        e.color = primary;
        break;
    case T::value:
        // Set to an empty string rather than left unset, so the element has a path from the start
        // even though none was typed.
        e.path = QString(QLatin1String(""));
        e.style = CustomTextStyle::title;
        e.color = primary;
        break;
    case T::icon:
        e.symbol = QStringLiteral("star.fill");
        e.color = accent;
        break;
    case T::gauge:
        e.text = QStringLiteral("{cpu}");
        e.color = accent;
        range();
        break;
    case T::bar:
        e.text = QStringLiteral("{ram}");
        e.color = accent;
        range();
        break;
    case T::sparkline:
        e.text = QStringLiteral("{cpu}");
        e.color = accent;
        break;
    case T::image: e.text = QString(QLatin1String("")); break;
    case T::divider:
    case T::spacer: break;
    case T::list:
        // {item:...} names a field of the current array entry, and path names the array: here each
        // entry of "items" shows its title, with a limit of 3.
        e.text = QStringLiteral("{item:title}");
        e.path = QStringLiteral("items");
        e.style = CustomTextStyle::caption;
        e.color = primary;
        e.limit = 3;
        break;
    case T::bars:
    case T::curve:
    case T::heatmap:
        e.path = series;
        e.color = accent;
        break;
    case T::button:
        e.text = L(QStringLiteral("custom.new.button"), QStringLiteral("Open"));
        e.color = accent;
        // The target starts with just the scheme, for the user to complete.
        e.action = CustomAction{CustomAction::Kind::open, QStringLiteral("https://")};
        break;
    case T::counter:
        e.text = L(QStringLiteral("custom.new.counter"), QStringLiteral("Glasses of water"));
        e.color = accent;
        e.max = 8;
        // The name is what other elements read the count by. A new steps element reads
        // {count:water} with the same maximum of 8, so the two work together without further
        // setup; change them as a pair.
        e.name = QStringLiteral("water");
        e.reset = QStringLiteral("day");
        break;
    case T::checklist:
        e.style = CustomTextStyle::caption;
        e.color = accent;
        e.name = QStringLiteral("morning");
        e.reset = QStringLiteral("day");
        e.items = QStringList{L(QStringLiteral("custom.new.check1"), QStringLiteral("Drink water")),
                              L(QStringLiteral("custom.new.check2"), QStringLiteral("Stretch")),
                              L(QStringLiteral("custom.new.check3"), QStringLiteral("Plan the day"))};
        break;
    case T::choice:
        e.style = CustomTextStyle::caption;
        e.color = accent;
        e.name = QStringLiteral("view");
        e.items = QStringList{L(QStringLiteral("custom.new.choice1"), QStringLiteral("Today")),
                              L(QStringLiteral("custom.new.choice2"), QStringLiteral("Week"))};
        break;
    case T::timer:
        e.text = L(QStringLiteral("custom.new.timer"), QStringLiteral("Focus"));
        e.style = CustomTextStyle::title;
        e.color = accent;
        e.name = QStringLiteral("focus");
        e.minutes = 25;
        break;
    case T::shape:
        e.symbol = QStringLiteral("circle");
        e.colors = QStringList{accent, QStringLiteral("#FF7AB6")};
        break;
    case T::donut:
        // The text in the middle and the single segment use the same token, so the number shown
        // agrees with the arc.
        e.text = QStringLiteral("{cpu} %");
        range();
        e.items = QStringList{QStringLiteral("{cpu}")};
        break;
    case T::rings:
        range();
        e.items = QStringList{QStringLiteral("{cpu}"), QStringLiteral("{ram}"), QStringLiteral("{battery}")};
        break;
    case T::halfgauge:
        e.text = QStringLiteral("{cpu}");
        e.color = accent;
        range();
        break;
    case T::steps:
        e.text = QStringLiteral("{count:water}");
        e.color = accent;
        e.max = 8;
        break;
    case T::clock:
    case T::calendar:
    case T::week: e.color = accent; break;
    }
    return e;
}

// The types offered the value menu; showsMenu relies on this list for Menu::value, so a type added
// here gets the menu too.
bool CustomElementEdits::insertsValues(CustomElementType type)
{
    using T = CustomElementType;
    switch (type) {
    case T::text:
    case T::value:
    case T::gauge:
    case T::bar:
    case T::sparkline:
    case T::button:
    case T::counter:
    case T::timer: return true;
    default: return false;
    }
}

// Decides which menus an element card offers. Colour and size are ruled out for a few types, while
// style and look are ruled in by name, so a new type gets the first two until it is excluded.
bool CustomElementEdits::showsMenu(CustomElementType type, Menu menu)
{
    using T = CustomElementType;
    switch (menu) {
    case Menu::color: return type != T::spacer;
    case Menu::value: return insertsValues(type);
    case Menu::style:
        return type == T::text || type == T::value || type == T::list || type == T::button || type == T::counter
               || type == T::checklist || type == T::choice || type == T::timer;
    case Menu::look: return type == T::text || type == T::value || type == T::list;
    case Menu::size: return type != T::divider && type != T::spacer;
    }
    return false;
}

// A gauge, bar or sparkline displays one value, so a new token replaces the old: "{cpu}" becomes
// "{ram}". Elsewhere it is added after a space: "{time}" becomes "{time} {cpu}". The token comes
// without braces, which are added here.
void CustomElementEdits::insert(CustomElement& element, const QString& token)
{
    const QString piece = QLatin1Char('{') + token + QLatin1Char('}');
    using T = CustomElementType;
    if (element.type == T::gauge || element.type == T::bar || element.type == T::sparkline || !element.text
        || element.text->isEmpty())
        element.text = piece;
    else
        element.text = *element.text + QLatin1Char(' ') + piece;
}

QString CustomElementEdits::boundText(const std::optional<QString>& field)
{
    return field.value_or(QString());
}

// Empty text unsets the field, and boundText shows an unset field as empty, so a field typed into
// and erased ends as if it had never been touched.
void CustomElementEdits::bind(std::optional<QString>& field, const QString& text)
{
    if (text.isEmpty())
        field.reset();
    else
        field = text;
}

// Uses the exact form and not the six-digit one, because this text stands in an editable field and
// is read back by numberBind.
QString CustomElementEdits::numberText(std::optional<double> field, const QLocale& locale)
{
    return CustomEditorNumbers::exact(field, locale);
}

// The parsed result replaces the field whatever it is, so text without a number unsets it.
// setThreshold differs: it keeps the old value.
void CustomElementEdits::numberBind(std::optional<double>& field, const QString& text)
{
    field = CustomEditorNumbers::read(text);
}

namespace {

// Spaces and tabs at both ends; line breaks stay.
QString editTrimBlanks(const QString& text)
{
    qsizetype a = 0;
    qsizetype b = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // The bounds are checked before the characters, so a text of nothing but blanks ends with both
    // marks meeting and gives an empty result.
    while (a < b && blank(text[a]))
        ++a;
    while (b > a && blank(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

// Spaces, tabs and the other space separators at both ends.
QString editTrimSpaces(const QString& text)
{
    qsizetype a = 0;
    qsizetype b = text.size();
    // Wider than editTrimBlanks: a no-break space at either end is removed here and kept there.
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (a < b && blank(text[a]))
        ++a;
    while (b > a && blank(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

// The shared ending of the list setters: a list without pieces is stored as unset, so an empty
// list never reaches the element.
void editStoreList(std::optional<QStringList>& field, QStringList pieces)
{
    if (pieces.isEmpty())
        field.reset();
    else
        field = std::move(pieces);
}

} // namespace

QString CustomElementEdits::listText(const std::optional<QStringList>& field)
{
    return field ? field->join(QStringLiteral(", ")) : QString();
}

// Blank pieces are skipped, so "accent, , positive," gives two colours and a trailing comma while
// typing adds none. listText joins with a comma and a space, which the trimming takes off again.
void CustomElementEdits::listBind(std::optional<QStringList>& field, const QString& text)
{
    QStringList pieces;
    for (const QString& p : text.split(QLatin1Char(','))) {
        const QString t = editTrimBlanks(p);
        if (!t.isEmpty())
            pieces << t;
    }
    editStoreList(field, std::move(pieces));
}

QString CustomElementEdits::semicolonText(const std::optional<QStringList>& field)
{
    return field ? field->join(QStringLiteral("; ")) : QString();
}

// The semicolon parts the pieces so that a line may contain commas. A cap of 0 means no limit;
// otherwise pieces past the cap are dropped, so "A; B; C" with a cap of 2 keeps A and B.
void CustomElementEdits::semicolonBind(std::optional<QStringList>& field, const QString& text, int cap)
{
    QStringList pieces;
    for (const QString& p : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = editTrimSpaces(p);
        if (!t.isEmpty())
            pieces << t;
        // Checked after adding, and blank pieces aren't counted, so the cap applies to what is
        // really stored.
        if (cap > 0 && pieces.size() >= cap)
            break;
    }
    editStoreList(field, std::move(pieces));
}

QString CustomElementEdits::wholeText(std::optional<qint64> field)
{
    return field ? QString::number(*field) : QString();
}

void CustomElementEdits::wholeBind(std::optional<qint64>& field, const QString& text)
{
    field = CustomEditorNumbers::whole(text);
}

QString CustomElementEdits::columnsText(const std::optional<QStringList>& field)
{
    return field ? field->join(QStringLiteral(" || ")) : QString();
}

// Columns are parted by a double bar because a single one introduces a filter inside a token:
// "{timer:focus|clock} || {cpu}" is two columns and the filter survives. Columns beyond
// maximumColumns are dropped.
void CustomElementEdits::columnsBind(std::optional<QStringList>& field, const QString& text)
{
    QStringList pieces;
    for (const QString& p : text.split(QStringLiteral("||"))) {
        const QString t = editTrimBlanks(p);
        if (!t.isEmpty())
            pieces << t;
        if (pieces.size() >= maximumColumns)
            break;
    }
    editStoreList(field, std::move(pieces));
}

// These are the words as stored in the document, not titles; colorLabel turns a word into what the
// user sees.
const QStringList& CustomElementEdits::colorWords()
{
    static const QStringList words{QStringLiteral("accent"),   QStringLiteral("primary"),  QStringLiteral("secondary"),
                                   QStringLiteral("positive"), QStringLiteral("negative"), QStringLiteral("warning"),
                                   QStringLiteral("multicolor")};
    return words;
}

const QStringList& CustomElementEdits::shapeKinds()
{
    static const QStringList kinds{QStringLiteral("circle"), QStringLiteral("rect"), QStringLiteral("capsule"),
                                   QStringLiteral("star"),   QStringLiteral("polygon"), QStringLiteral("ring"),
                                   QStringLiteral("line")};
    return kinds;
}

// Unset and unknown kinds are shown as the circle, so a kind added to shapeKinds needs its own
// branch here or it will be titled wrongly. The stored word and the title may differ, as "polygon"
// reads "Hexagon".
QString CustomElementEdits::shapeTitle(const std::optional<QString>& kind)
{
    const QString k = kind.value_or(QString());
    if (k == QLatin1String("rect"))
        return L(QStringLiteral("custom.shape.rect"), QStringLiteral("Rectangle"));
    if (k == QLatin1String("capsule"))
        return L(QStringLiteral("custom.shape.capsule"), QStringLiteral("Capsule"));
    if (k == QLatin1String("star"))
        return L(QStringLiteral("custom.shape.star"), QStringLiteral("Star"));
    if (k == QLatin1String("polygon"))
        return L(QStringLiteral("custom.shape.polygon"), QStringLiteral("Hexagon"));
    if (k == QLatin1String("ring"))
        return L(QStringLiteral("custom.shape.ring"), QStringLiteral("Ring"));
    if (k == QLatin1String("line"))
        return L(QStringLiteral("custom.shape.line"), QStringLiteral("Line"));
    return L(QStringLiteral("custom.shape.circle"), QStringLiteral("Circle"));
}

// Unset, "never" and any word not known here share the last title.
QString CustomElementEdits::resetTitle(const std::optional<QString>& reset)
{
    const QString r = reset.value_or(QStringLiteral("never"));
    if (r == QLatin1String("day"))
        return L(QStringLiteral("custom.reset.day"), QStringLiteral("Daily"));
    if (r == QLatin1String("week"))
        return L(QStringLiteral("custom.reset.week"), QStringLiteral("Weekly"));
    return L(QStringLiteral("custom.reset.never"), QStringLiteral("Never"));
}

// A span that is missing or can't be parsed is titled as the last minutes instead of being left
// blank.
QString CustomElementEdits::spanTitle(const std::optional<QString>& span)
{
    if (span)
        if (const auto s = CustomHistory::spanFromRaw(*span))
            return CustomHistory::title(*s);
    return L(QStringLiteral("custom.span.minutes"), QStringLiteral("Last minutes"));
}

QList<CustomElementEdits::ValueEntry> CustomElementEdits::valueEntries()
{
    QList<ValueEntry> out;
    auto add = [&out](const CustomTokens::Info& info) {
        // The title shows the token in braces after its description, while the entry carries the
        // bare token; insert() adds the braces itself.
        out << ValueEntry{info.detail + QStringLiteral("  {") + info.token + QLatin1Char('}'), info.token};
    };
    for (const CustomTokens::Info& info : CustomTokens::systemTokens())
        add(info);
    for (const CustomTokens::Info& info : CustomTokens::appTokens())
        if (!info.token.startsWith(QLatin1String("calc:")))
            add(info);
    return out;
}

// Lists designs first, then weights, then line counts for text and value elements only. Each group
// opens with an entry without a value, which applyLook uses to unset the field. That entry is
// ticked while the element's field is unset, because two empty optionals compare equal.
QList<CustomElementEdits::LookEntry> CustomElementEdits::lookEntries(const CustomElement& element)
{
    using F = LookEntry::Field;
    QList<LookEntry> out;
    auto text = [&out](F field, std::optional<QString> value, const QString& title, const std::optional<QString>& current) {
        LookEntry e;
        e.field = field;
        e.text = value;
        e.title = title;
        e.checked = value == current;
        out << e;
    };
    text(F::design, std::nullopt, L(QStringLiteral("custom.design.system"), QStringLiteral("System")), element.design);
    text(F::design, QStringLiteral("rounded"), L(QStringLiteral("custom.design.rounded"), QStringLiteral("Rounded")), element.design);
    text(F::design, QStringLiteral("mono"), L(QStringLiteral("custom.design.mono"), QStringLiteral("Monospaced")), element.design);
    text(F::design, QStringLiteral("serif"), L(QStringLiteral("custom.design.serif"), QStringLiteral("Serif")), element.design);
    text(F::weight, std::nullopt, L(QStringLiteral("custom.weight.auto"), QStringLiteral("Automatic")), element.weight);
    static const char* const weights[][2] = {{"light", "Light"}, {"regular", "Regular"}, {"medium", "Medium"},
                                             {"semibold", "Semibold"}, {"bold", "Bold"}, {"heavy", "Heavy"}};
    // The raw word is both what is stored and the end of the translation key: "bold" is looked up
    // as custom.weight.bold with "Bold" as the fallback.
    for (const auto& w : weights)
        text(F::weight, QString::fromLatin1(w[0]),
             L(QStringLiteral("custom.weight.") + QLatin1String(w[0]), QString::fromLatin1(w[1])), element.weight);
    if (element.type == CustomElementType::text || element.type == CustomElementType::value) {
        for (const std::optional<qint64> n : {std::optional<qint64>{}, std::optional<qint64>{1}, std::optional<qint64>{2},
                                              std::optional<qint64>{3}, std::optional<qint64>{5}, std::optional<qint64>{8}}) {
            LookEntry e;
            e.field = F::lines;
            e.lines = n;
            e.title = n ? L(QStringLiteral("custom.lines.count"), QStringLiteral("Up to %d lines"), *n)
                        : L(QStringLiteral("custom.lines.auto"), QStringLiteral("Lines: automatic"));
            // Compared exactly, so an element limited to 4 lines, which isn't on offer, leaves
            // this group without a tick.
            e.checked = n == element.maxLines;
            out << e;
        }
    }
    return out;
}

// The entry's field decides whether its text or its line count is read. An entry without a value
// is assigned as it is and thereby restores the default.
void CustomElementEdits::applyLook(CustomElement& element, const LookEntry& entry)
{
    switch (entry.field) {
    case LookEntry::Field::design: element.design = entry.text; break;
    case LookEntry::Field::weight: element.weight = entry.text; break;
    case LookEntry::Field::lines: element.maxLines = entry.lines; break;
    }
}

bool CustomElementEdits::lookIsSet(const CustomElement& element)
{
    return element.design || element.weight || element.maxLines;
}

// Five scales come first, then three opacities, told apart by the leading flag that applySize
// takes as its opacity argument.
QList<CustomElementEdits::SizeEntry> CustomElementEdits::sizeEntries(const CustomElement& element)
{
    QList<SizeEntry> out;
    for (const double v : {0.75, 1.0, 1.25, 1.5, 2.0}) {
        SizeEntry e{false, v, L(QStringLiteral("custom.size.percent"), QStringLiteral("Size %d %%"), int(std::lround(v * 100))),
                    std::abs(element.scale.value_or(1) - v) < 0.01};
        out << e;
    }
    for (const double v : {1.0, 0.7, 0.45}) {
        SizeEntry e{true, v,
                    L(QStringLiteral("custom.strength.percent"), QStringLiteral("Strength %d %%"), int(std::lround(v * 100))),
                    std::abs(element.opacity.value_or(1) - v) < 0.01};
        out << e;
    }
    return out;
}

void CustomElementEdits::applySize(CustomElement& element, bool opacity, double value)
{
    std::optional<double>& field = opacity ? element.opacity : element.scale;
    // 1 is the default for both fields and is stored as unset. The exact comparison works for the
    // menu because its entries carry the literal 1.0.
    if (value == 1.0)
        field.reset();
    else
        field = value;
}

// Makes one operand of a formula. Braces and brackets around the text are taken off first, so
// "{cpu}", "[cpu]" and "cpu" all give "[cpu]", while "3,5" is recognised as a number and gives
// "3.5". Text with nothing left gives no operand.
std::optional<QString> CustomElementEdits::side(const QString& text)
{
    QString t = editTrimBlanks(text);
    auto isBracket = [](QChar c) {
        return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']');
    };
    qsizetype a = 0;
    qsizetype b = t.size();
    while (a < b && isBracket(t[a]))
        ++a;
    while (b > a && isBracket(t[b - 1]))
        --b;
    t = t.mid(a, b - a);
    if (t.isEmpty())
        return std::nullopt;
    QString number = t;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (CustomEditorNumbers::read(number))
        return number;
    return QLatin1Char('[') + t + QLatin1Char(']');
}

// Returns the part after "calc:", not the whole token: "cpu", "*" and "2" give "[cpu] * 2". Any
// doubt about the operands or the sign gives nothing, so the caller never receives a half-built
// formula. The sign has to be one of formulaSigns, not the form signShown displays.
std::optional<QString> CustomElementEdits::formula(const QString& left, const QString& sign, const QString& right)
{
    const std::optional<QString> l = side(left);
    const std::optional<QString> r = side(right);
    if (!l || !r || !formulaSigns().contains(sign))
        return std::nullopt;
    // A name holding a brace, bracket or bar would cut the token short, nest a
    // name or add a filter.
    static const QRegularExpression inner(QStringLiteral("[{}\\[\\]|]"));
    for (const QString* s : {&*l, &*r})
        if (s->startsWith(QLatin1Char('[')) && s->mid(1, s->size() - 2).contains(inner))
            return std::nullopt;
    const QString candidate = *l + QLatin1Char(' ') + sign + QLatin1Char(' ') + *r;
    const QString token = QStringLiteral("{calc:") + candidate + QLatin1Char('}');
    // A brace or bar inside a side would cut the token short or add a filter.
    const QList<CustomTokens::Found> found = CustomTokens::scan(token);
    if (found.size() != 1 || found.first().start != 0 || found.first().length != token.size()
        || candidate.contains(QLatin1Char('|')))
        return std::nullopt;
    // The finished token must also consist of known names; a misspelt one is turned down here
    // instead of ending up in the element's text.
    if (!CustomTokens::unknownTokens(token).isEmpty())
        return std::nullopt;
    return candidate;
}

const QStringList& CustomElementEdits::formulaSigns()
{
    static const QStringList signs{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    return signs;
}

// For display only: minus, times and division get their typographic characters, whereas formula()
// accepts the plain ones.
QString CustomElementEdits::signShown(const QString& sign)
{
    if (sign == QLatin1String("-"))
        return QString(QChar(0x2212));
    if (sign == QLatin1String("*"))
        return QString(QChar(0x00D7));
    if (sign == QLatin1String("/"))
        return QString(QChar(0x00F7));
    return sign;
}

QString CustomElementEdits::FieldSpec::placeholderText() const
{
    // Without a key the placeholder is shown untranslated, which suits samples such as "star.fill"
    // or "100".
    return placeholderKey.isEmpty() ? placeholder : L(placeholderKey, placeholder);
}

namespace CustomElementEdits {
namespace {

// Describes one text field: the key picks the element's member and the conversion says how text
// and member translate. The two have to match in kind, since a number conversion on a text key
// finds no member and the field would stay empty and ignore typing. The placeholder is decoded as
// UTF-8 because some contain characters beyond Latin-1.
FieldSpec specField(Key key, Conversion conversion, const char* phKey, const char* ph, int width, bool mono, int cap = 0)
{
    FieldSpec s;
    s.control = Control::field;
    s.key = key;
    s.conversion = conversion;
    s.placeholderKey = phKey ? QString::fromLatin1(phKey) : QString();
    s.placeholder = QString::fromUtf8(ph);
    s.width = width;
    s.mono = mono;
    s.cap = cap;
    return s;
}

// For controls that aren't text fields. The placeholder carries their wording instead, such as the
// sentence of a hint or the title of the picture button.
FieldSpec specControl(Control control, const char* phKey = nullptr, const char* ph = "")
{
    FieldSpec s;
    s.control = control;
    s.placeholderKey = phKey ? QString::fromLatin1(phKey) : QString();
    s.placeholder = QString::fromUtf8(ph);
    return s;
}

// Markers rather than measures, sharing the width member with real widths such as 46. In typeBlock
// a field with kFullWidth stands alone on its line.
constexpr int kRestWidth = 0;
constexpr int kFullWidth = -1;
using Conv = Conversion;

FieldSpec editValueField()
{
    return specField(Key::text, Conv::text, "custom.ph.value", "Value, e.g. {cpu}", kRestWidth, true);
}
FieldSpec editMinField()
{
    return specField(Key::min, Conv::number, nullptr, "0", 46, false);
}
FieldSpec editMaxField(const char* ph = "100")
{
    return specField(Key::max, Conv::number, nullptr, ph, 52, false);
}

} // namespace
} // namespace CustomElementEdits

// Gives the lines of controls for a type's own fields, the outer list being lines and the inner
// one the controls from left to right. Types without fields of their own return no lines. Each
// spec built here is later passed to fieldText and setFieldText, so a new key also needs an entry
// in the matching lookup function below.
CustomElementEdits::TypeBlock CustomElementEdits::typeBlock(CustomElementType type)
{
    using T = CustomElementType;
    TypeBlock b;
    switch (type) {
    case T::text:
        b.lines = {{specField(Key::text, Conv::text, "custom.ph.text", "Text, e.g. CPU {cpu} %", kFullWidth, false)},
                   {specField(Key::colors, Conv::commaList, "custom.ph.gradient", "Gradient, e.g. accent, #FF7AB6", kRestWidth, false),
                    specField(Key::tracking, Conv::number, "custom.ph.tracking", "Letters", 60, false),
                    specField(Key::outline, Conv::text, "custom.ph.outline", "Outline", 70, false)}};
        break;
    case T::value:
        b.lines = {{specField(Key::path, Conv::text, "custom.ph.path", "Field, e.g. items.0.count", kRestWidth, true),
                    specField(Key::suffix, Conv::text, "custom.ph.suffix", "Suffix", 68, false)}};
        break;
    case T::icon: b.lines = {{specField(Key::symbol, Conv::text, nullptr, "star.fill", kFullWidth, true)}}; break;
    case T::gauge:
    case T::bar:
    case T::halfgauge: b.lines = {{editValueField(), editMinField(), editMaxField()}}; break;
    case T::sparkline: b.lines = {{editValueField(), specControl(Control::spanMenu)}}; break;
    case T::image:
        b.lines = {{specField(Key::text, Conv::text, "custom.ph.image", "Path to a picture", kRestWidth, true),
                    specControl(Control::chooseImage, "common.choose", "Choose")}};
        break;
    case T::divider:
    case T::spacer:
    case T::calendar:
    case T::week: break;
    case T::list:
        b.group = true;
        b.lines = {{specField(Key::path, Conv::text, "custom.ph.listPath", "Array, e.g. items", kRestWidth, true),
                    specField(Key::limit, Conv::whole, "custom.ph.limit", "Lines", 52, false)},
                   {specField(Key::text, Conv::text, "custom.ph.listText", "Line, e.g. {item:title} ({item:count})", kFullWidth, true)},
                   {specControl(Control::listOrder)}};
        break;
    case T::bars:
    case T::curve:
    case T::heatmap:
        b.lines = {{specField(Key::path, Conv::text, "custom.ph.barsPath", "Array of numbers, e.g. hourly.temp", kRestWidth, true),
                    specField(Key::text, Conv::text, "custom.ph.barsField", "Field", 70, true)}};
        break;
    case T::button:
        b.lines = {{specField(Key::text, Conv::text, "custom.ph.buttonLabel", "Label, e.g. Open", kRestWidth, false),
                    specField(Key::symbol, Conv::text, nullptr, "safari", 96, true)}};
        break;
    case T::counter:
        b.group = true;
        b.lines = {{specField(Key::text, Conv::text, "custom.ph.counterLabel", "Label, e.g. Glasses of water", kFullWidth, false)},
                   {specField(Key::name, Conv::text, "custom.ph.counterName", "Name, e.g. water", kRestWidth, true),
                    specField(Key::max, Conv::number, "custom.ph.goal", "Goal", 54, false), specControl(Control::resetMenu)},
                   {specControl(Control::hint, "custom.counter.hint", "Read the count anywhere as {count:NAME}, e.g. in a Ring.")}};
        break;
    case T::checklist:
        b.group = true;
        b.lines = {{specField(Key::items, Conv::semicolonList, "custom.ph.checkItems", "Lines, parted by a semicolon: Water; Stretch; Read",
                      kFullWidth, false, CustomElement::maximumChecklistItems)},
                   {specField(Key::name, Conv::text, "custom.ph.checkName", "Name, e.g. morning", kRestWidth, true), specControl(Control::resetMenu)},
                   {specControl(Control::hint, "custom.check.hint", "Read how many are ticked anywhere as {checked:NAME}.")}};
        break;
    case T::choice:
        b.group = true;
        b.lines = {{specField(Key::items, Conv::semicolonList, "custom.ph.choiceItems", "Options, parted by a semicolon: Today; Week; Month",
                      kFullWidth, false, CustomElement::maximumChoiceOptions)},
                   {specField(Key::name, Conv::text, "custom.ph.choiceName", "Name, e.g. view", kRestWidth, true),
                    specField(Key::every, Conv::number, "custom.ph.every", "Turn every … s", 110, false)},
                   {specControl(Control::hint, "custom.choice.hint",
                      "Read what is chosen anywhere as {choice:NAME}: in a text, in “Only show when” to give each option rows of its own, or in a source's address.")}};
        break;
    case T::timer:
        b.group = true;
        b.lines = {{specField(Key::text, Conv::text, "custom.ph.timerLabel", "Label, e.g. Focus", kFullWidth, false)},
                   {specField(Key::name, Conv::text, "custom.ph.timerName", "Name, e.g. focus", kRestWidth, true),
                    specField(Key::minutes, Conv::number, "custom.ph.timerMinutes", "Minutes", 70, false)},
                   {specControl(Control::hint, "custom.timer.hint",
                      "With minutes it counts down, without it is a stopwatch. A click starts and stops it. Read the seconds anywhere as {timer:NAME}, as a clock with {timer:NAME|clock}.")}};
        break;
    case T::shape:
        b.lines = {{specControl(Control::shapeMenu), specField(Key::text, Conv::text, "custom.ph.shapeText", "Words inside, e.g. {battery} %", kRestWidth, false),
                    specField(Key::colors, Conv::commaList, nullptr, "accent, #FF7AB6", 130, false)}};
        break;
    case T::donut:
    case T::rings: {
        b.group = true;
        QList<FieldSpec> second;
        // The two types share everything but the text in the middle, which a donut has and rings
        // don't.
        if (type == T::donut)
            second << specField(Key::text, Conv::text, "custom.ph.middle", "In the middle, e.g. {cpu} %", kRestWidth, false);
        second << specField(Key::colors, Conv::commaList, "custom.ph.colors", "Colours, e.g. accent, positive", kRestWidth, false);
        b.lines = {{specField(Key::items, Conv::commaList, "custom.ph.items", "Values, e.g. {cpu}, {ram}", kRestWidth, true), editMinField(), editMaxField()},
                   second};
        break;
    }
    // The sample of 8 matches the maximum that newElement gives a steps element.
    case T::steps: b.lines = {{editValueField(), editMaxField("8")}}; break;
    case T::clock:
        b.lines = {{specField(Key::text, Conv::text, "custom.ph.zone", "Time zone, e.g. Asia/Tokyo (empty: here)", kFullWidth, true)}};
        break;
    }
    return b;
}

namespace CustomElementEdits {
namespace {

// This and the next two functions map a key to the element's member, by the member's type. A key
// of another type gives null, which callers treat as nothing to show or store. Pointing at the
// optional itself lets a setter unset it.
std::optional<QString>* editTextField(CustomElement& e, Key key)
{
    switch (key) {
    case Key::text: return &e.text;
    case Key::path: return &e.path;
    case Key::symbol: return &e.symbol;
    case Key::suffix: return &e.suffix;
    case Key::outline: return &e.outline;
    case Key::name: return &e.name;
    default: return nullptr;
    }
}

std::optional<double>* editNumberField(CustomElement& e, Key key)
{
    switch (key) {
    case Key::min: return &e.min;
    case Key::max: return &e.max;
    case Key::tracking: return &e.tracking;
    case Key::every: return &e.every;
    case Key::minutes: return &e.minutes;
    default: return nullptr;
    }
}

std::optional<QStringList>* editListField(CustomElement& e, Key key)
{
    switch (key) {
    case Key::items: return &e.items;
    case Key::colors: return &e.colors;
    default: return nullptr;
    }
}

} // namespace
} // namespace CustomElementEdits

// Mirror of setFieldText: for each conversion both look up the same member and use the two halves
// of one format. A key that doesn't suit the conversion gives an empty text.
QString CustomElementEdits::fieldText(const CustomElement& element, const FieldSpec& spec, const QLocale& locale)
{
    // Needed only because the lookup functions take a mutable element; nothing is written through
    // it here.
    auto& e = const_cast<CustomElement&>(element);
    switch (spec.conversion) {
    case Conversion::text:
        if (auto* t = editTextField(e, spec.key))
            return boundText(*t);
        return {};
    case Conversion::number:
        if (auto* n = editNumberField(e, spec.key))
            return numberText(*n, locale);
        return {};
    case Conversion::commaList:
        if (auto* l = editListField(e, spec.key))
            return listText(*l);
        return {};
    case Conversion::semicolonList:
        if (auto* l = editListField(e, spec.key))
            return semicolonText(*l);
        return {};
    case Conversion::whole: return wholeText(element.limit);
    }
    return {};
}

// Writes with the counterpart of the format fieldText reads with. A key that doesn't suit the
// conversion leaves the element as it was, whereas empty text clears the member.
void CustomElementEdits::setFieldText(CustomElement& element, const FieldSpec& spec, const QString& text)
{
    switch (spec.conversion) {
    case Conversion::text:
        if (auto* t = editTextField(element, spec.key))
            bind(*t, text);
        return;
    case Conversion::number:
        if (auto* n = editNumberField(element, spec.key))
            numberBind(*n, text);
        return;
    case Conversion::commaList:
        if (auto* l = editListField(element, spec.key))
            listBind(*l, text);
        return;
    case Conversion::semicolonList:
        if (auto* l = editListField(element, spec.key))
            semicolonBind(*l, text, spec.cap);
        return;
    case Conversion::whole: wholeBind(element.limit, text); return;
    }
}

bool CustomElementEdits::showsRules(CustomElementType type)
{
    using T = CustomElementType;
    return type == T::text || type == T::value || type == T::gauge || type == T::bar || type == T::bars;
}

// The types ruled out besides divider and spacer keep a state of their own under a name; a timer,
// for example, is started and stopped by the click itself.
bool CustomElementEdits::takesAction(CustomElementType type)
{
    using T = CustomElementType;
    return type != T::divider && type != T::spacer && type != T::counter && type != T::checklist && type != T::choice
           && type != T::timer;
}

bool CustomElementEdits::takesCondition(CustomElementType type)
{
    return type != CustomElementType::spacer;
}

// True only while neither an action nor a condition is set, when two short add buttons are enough;
// once either exists it needs the room of a line.
bool CustomElementEdits::actionAndConditionShareLine(const CustomElement& element)
{
    return !element.action && !element.showIf && element.type != CustomElementType::spacer;
}

// Asks whether a target typed for one kind still makes sense for another. Blank text fits every
// kind, since there is nothing to carry over wrongly.
bool CustomElementEdits::targetFits(CustomAction::Kind kind, const QString& target)
{
    using K = CustomAction::Kind;
    if (target.trimmed().isEmpty())
        return true;
    const CustomAction action{kind, target};
    switch (kind) {
    case K::refresh: return false;
    case K::copy: return true;
    // A counter's name with a whole step ("water", "water+1", "water=0"), never a web address.
    case K::count: {
        if (!CustomCounterChange::parse(target))
            return false;
        // Takes what follows the first sign as the step: "water+1" gives "1" and passes,
        // "water+1.5" fails on the dot, and a plain "water" has no step and passes.
        const qsizetype sign = target.indexOf(QRegularExpression(QStringLiteral("[+=-]")));
        const QString step = sign < 0 ? QString() : target.mid(sign + 1).trimmed();
        return step.isEmpty() || QRegularExpression(QStringLiteral("^[0-9]+$")).match(step).hasMatch();
    }
    // A shortcut is named, never a path or an address.
    case K::shortcut: return !target.contains(QLatin1Char('/'));
    default: return !action.problem().has_value();
    }
}

void CustomElementEdits::chooseAction(CustomElement& element, std::optional<CustomAction::Kind> kind)
{
    if (!kind) {
        element.action.reset();
        return;
    }
    CustomAction a;
    a.type = *kind;
    // Refreshing needs no target, so the field stays unset for it; every other kind gets a text,
    // if only an empty one.
    if (*kind != CustomAction::Kind::refresh) {
        // What was typed stays only where it makes sense for the new kind; else the field asks anew.
        const QString kept = element.action && element.action->target ? *element.action->target : QString();
        a.target = targetFits(*kind, kept) ? kept : QString();
        // A null string is swapped for an empty one, so a target that is set is never null.
        // setActionTarget keeps to the same rule.
        if (a.target->isNull())
            a.target = QString(QLatin1String(""));
    }
    element.action = a;
}

// Without an action the text is ignored; typing a target never creates one.
void CustomElementEdits::setActionTarget(CustomElement& element, const QString& text)
{
    if (element.action)
        element.action->target = text.isNull() ? QString(QLatin1String("")) : text;
}

QString CustomElementEdits::actionPlaceholder(CustomAction::Kind kind)
{
    using K = CustomAction::Kind;
    switch (kind) {
    case K::open: return QStringLiteral("https://example.com/item/{data:id}");
    case K::app: return L(QStringLiteral("custom.ph.app"), QStringLiteral("App name, e.g. Notes"));
    case K::shortcut: return L(QStringLiteral("custom.ph.shortcut"), QStringLiteral("Shortcut name"));
    case K::copy: return L(QStringLiteral("custom.ph.copy"), QStringLiteral("Text to copy, e.g. {data:code}"));
    // No sample, because chooseAction gives this kind no target to type.
    case K::refresh: return {};
    case K::count: return L(QStringLiteral("custom.ph.count"), QStringLiteral("Counter and step, e.g. water+1"));
    case K::choose: return L(QStringLiteral("custom.ph.choose"), QStringLiteral("Switch and option, e.g. view=Week"));
    case K::timer: return L(QStringLiteral("custom.ph.timerAction"), QStringLiteral("Timer, e.g. focus (focus=0 resets it)"));
    case K::set: return L(QStringLiteral("custom.ph.setAction"), QStringLiteral("Value and what it becomes, e.g. mood=Good"));
    }
    return {};
}

// The starting point depends on what is tested: a show-if looks at a value of the whole widget, a
// list's filter at a field of the entry, as in points above 100.
CustomCondition CustomElementEdits::startCondition(ConditionUse use)
{
    CustomCondition c;
    if (use == ConditionUse::showIf) {
        c.value = QStringLiteral("{weather.rain}");
        c.when = CustomCondition::When::notEmpty;
    } else {
        c.value = QStringLiteral("{item:points}");
        c.when = CustomCondition::When::above;
        c.than = QStringLiteral("100");
    }
    return c;
}

// This and the two setters below change an existing condition and do nothing without one, so a
// late edit from a field can't bring back a condition just removed. Emptied text stays set as an
// empty string.
void CustomElementEdits::setConditionValue(std::optional<CustomCondition>& condition, const QString& text)
{
    if (condition)
        condition->value = text.isNull() ? QString(QLatin1String("")) : text;
}

void CustomElementEdits::setConditionWhen(std::optional<CustomCondition>& condition, CustomCondition::When when)
{
    if (condition)
        condition->when = when;
}

void CustomElementEdits::setConditionThan(std::optional<CustomCondition>& condition, const QString& text)
{
    if (condition)
        condition->than = text.isNull() ? QString(QLatin1String("")) : text;
}

// Ascending is the default and is stored as unset; a stored false also counts as ascending and
// turns to true.
void CustomElementEdits::toggleDescending(CustomElement& element)
{
    if (element.descending == true)
        element.descending.reset();
    else
        element.descending = true;
}

bool CustomElementEdits::canAddRule(const CustomElement& element)
{
    return element.rules.value_or(QList<CustomColorRule>{}).size() < maximumRules;
}

// Refuses silently at maximumRules, so the caller should check canAddRule if it wants to show that
// the limit is reached. A new rule starts as "below 20" in the negative colour, ready to be
// adjusted.
void CustomElementEdits::addRule(CustomElement& element)
{
    if (!canAddRule(element))
        return;
    QList<CustomColorRule> rules = element.rules.value_or(QList<CustomColorRule>{});
    rules << CustomColorRule{CustomColorRule::When::below, 20, QStringLiteral("negative")};
    element.rules = rules;
}

// An index out of range is ignored. Removing the last rule unsets the list, so an element is never
// left with an empty one.
void CustomElementEdits::removeRule(CustomElement& element, int index)
{
    if (!element.rules || index < 0 || index >= element.rules->size())
        return;
    element.rules->removeAt(index);
    if (element.rules->isEmpty())
        element.rules.reset();
}

void CustomElementEdits::setRuleWhen(CustomElement& element, int index, CustomColorRule::When when)
{
    // The index is checked on every call, because a rule's controls may still refer to a position
    // that has since been removed. setRuleColor guards itself in the same way.
    if (element.rules && index >= 0 && index < element.rules->size())
        (*element.rules)[index].when = when;
}

void CustomElementEdits::setRuleColor(CustomElement& element, int index, const QString& color)
{
    if (element.rules && index >= 0 && index < element.rules->size())
        (*element.rules)[index].color = color;
}

void CustomElementEdits::setThreshold(CustomElement& element, int index, const QString& text)
{
    if (!element.rules || index < 0 || index >= element.rules->size())
        return;
    // A rule always has a value, so text that isn't a number is ignored: with 20 stored, erasing
    // the field or typing "abc" leaves 20 in place.
    if (const auto v = CustomEditorNumbers::read(text))
        (*element.rules)[index].value = *v;
}

// The exact form in the locale's notation, to go with setThreshold: a threshold of 2.5 shows as
// "2,5" where the comma is the decimal mark and is read back as 2.5.
QString CustomElementEdits::thresholdText(double value, const QLocale& locale)
{
    return CustomEditorNumbers::exact(value, locale);
}

} // namespace qv
