#pragma once

#include "custom/document/CustomRow.h"
#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace qv {

using CustomRowPath = QList<int>;

// The one reading and the two displays of every number entry of the editor.
namespace CustomEditorNumbers {
// Commas read as points; then the whole text must be a finite decimal number
// in the C locale with an optional sign. Blanks, "nan", "inf", hex and
// out-of-range values are no number.
std::optional<double> read(QStringView text);
// A signed 64-bit whole number: optional sign and digits, nothing else.
std::optional<qint64> whole(QStringView text);
// "%g" in the C locale; empty when absent.
QString g(std::optional<double> value);
// The shortest text that reads back as exactly `value`, with the locale's
// decimal mark and no grouping; empty when absent.
QString exact(std::optional<double> value, const QLocale& locale);
} // namespace CustomEditorNumbers

// The edits of the row cards, free functions over rows and definitions.
namespace CustomRowEdits {

// "Row 3" at the top level, "1.3.2" below it.
QString title(const CustomRowPath& path);
QString layoutTitle(std::optional<CustomLayoutKind> kind);
QString layoutSymbol(std::optional<CustomLayoutKind> kind);
// A container's layout (column when absent); none for an element row.
std::optional<CustomLayoutKind> effectiveLayout(const CustomRow& row);
// Whether a layout choice acts at this path (containers stop at the deepest level).
bool layoutChoiceActs(const CustomRowPath& path, std::optional<CustomLayoutKind> kind);
const QList<std::optional<CustomLayoutKind>>& layoutChoices();

// Removes the row at `path`; an emptied nested list is stored as absent.
void remove(QList<CustomRow>& rows, const CustomRowPath& path);
// The number of rows beside the one at `path`, itself included; 0 when the parent is gone.
int siblingCount(const QList<CustomRow>& rows, const CustomRowPath& path);
// The stored layout of the row holding `path`; none at the top level.
std::optional<CustomLayoutKind> parentLayout(const QList<CustomRow>& rows, const CustomRowPath& path);

CustomAlign alignShown(const CustomRow& row);
int columnsShown(const CustomRow& row);
// A row with one starter text element and every other field absent.
CustomRow starterRow();
// "Add row inside": a starter row at the end, in the middle of a free canvas.
void addRowInside(CustomRow& container);

// Show in: toggles one size; an emptied list is absent, otherwise standard order.
void toggleShowIn(CustomRow& row, WidgetSize size);
void toggleCard(CustomRow& row);
// The first choice by name equals its first item; else {weather.rain} has a value.
CustomCondition startingCondition(const CustomWidgetDefinition& definition);

enum class Spot { x, y, w, h };
QString spotText(const CustomRow& row, Spot spot);
void setSpot(CustomRow& row, Spot spot, const QString& text);

bool hasLook(const CustomRow& row);
enum class LookField { width, height, padding, background, corner, border, opacity, rotation };
QString lookText(const CustomRow& row, LookField field);
void setLook(CustomRow& row, LookField field, const QString& text);
void toggleShadow(CustomRow& row);
// "top", "center" or "bottom" as the chips read it (absent: center).
QString valignShown(const CustomRow& row);
void setValign(CustomRow& row, const QString& value);

} // namespace CustomRowEdits

// The edits of the element cards.
namespace CustomElementEdits {

CustomElement newElement(CustomElementType type);

enum class Menu { color, value, style, look, size };
bool showsMenu(CustomElementType type, Menu menu);
bool insertsValues(CustomElementType type);
// Puts "{token}" into the text: gauges, bars and charts take it alone, others after one space.
void insert(CustomElement& element, const QString& token);

// Text fields: "" is absent, text is stored untrimmed.
QString boundText(const std::optional<QString>& field);
void bind(std::optional<QString>& field, const QString& text);
// Number fields: the exact display and the one reader; unreadable text is absent.
QString numberText(std::optional<double> field, const QLocale& locale);
void numberBind(std::optional<double>& field, const QString& text);
// Comma lists: trimmed, empties dropped, no cap.
QString listText(const std::optional<QStringList>& field);
void listBind(std::optional<QStringList>& field, const QString& text);
// Semicolon lists: trimmed, empties dropped, the first `cap` kept.
QString semicolonText(const std::optional<QStringList>& field);
void semicolonBind(std::optional<QStringList>& field, const QString& text, int cap);
QString wholeText(std::optional<qint64> field);
void wholeBind(std::optional<qint64>& field, const QString& text);
// List columns: split at "||", at most four.
inline constexpr int maximumColumns = 4;
QString columnsText(const std::optional<QStringList>& field);
void columnsBind(std::optional<QStringList>& field, const QString& text);

const QStringList& colorWords();
const QStringList& shapeKinds();
QString shapeTitle(const std::optional<QString>& kind);
QString resetTitle(const std::optional<QString>& reset);
QString spanTitle(const std::optional<QString>& span);

// The value menu: system tokens, app tokens without formulas.
struct ValueEntry {
    QString title;
    QString token;
};
QList<ValueEntry> valueEntries();

// The look menu's entries with their checkmarks.
struct LookEntry {
    enum class Field { design, weight, lines };
    Field field = Field::design;
    std::optional<QString> text;
    std::optional<qint64> lines;
    QString title;
    bool checked = false;
};
QList<LookEntry> lookEntries(const CustomElement& element);
void applyLook(CustomElement& element, const LookEntry& entry);
bool lookIsSet(const CustomElement& element);

// The size and strength menu.
struct SizeEntry {
    bool opacity = false;
    double value = 1;
    QString title;
    bool checked = false;
};
QList<SizeEntry> sizeEntries(const CustomElement& element);
void applySize(CustomElement& element, bool opacity, double value);

// The formula builder.
std::optional<QString> side(const QString& text);
std::optional<QString> formula(const QString& left, const QString& sign, const QString& right);
const QStringList& formulaSigns();
QString signShown(const QString& sign);

// The per-kind fields, as data.
enum class Control { field, shapeMenu, spanMenu, resetMenu, chooseImage, hint, listOrder };
enum class Conversion { text, number, commaList, semicolonList, whole };
enum class Key { text, path, symbol, suffix, min, max, limit, items, colors, tracking, outline, name, every, minutes };
struct FieldSpec {
    Control control = Control::field;
    Key key = Key::text;
    Conversion conversion = Conversion::text;
    QString placeholderKey; // empty: the placeholder is a fixed text
    QString placeholder;
    int width = 0; // 0: the rest of the line, -1: the whole line
    bool mono = false;
    int cap = 0; // semicolon lists
    QString placeholderText() const;
};
struct TypeBlock {
    bool group = false;
    QList<QList<FieldSpec>> lines;
};
TypeBlock typeBlock(CustomElementType type);
QString fieldText(const CustomElement& element, const FieldSpec& spec, const QLocale& locale);
void setFieldText(CustomElement& element, const FieldSpec& spec, const QString& text);
bool showsRules(CustomElementType type);
bool takesAction(CustomElementType type);
bool takesCondition(CustomElementType type);
// The action and condition editors share a line while the element has neither.
bool actionAndConditionShareLine(const CustomElement& element);

// The click action.
void chooseAction(CustomElement& element, std::optional<CustomAction::Kind> kind);
// Whether a target typed for one kind still makes sense for `kind` (an empty one always does).
bool targetFits(CustomAction::Kind kind, const QString& target);
void setActionTarget(CustomElement& element, const QString& text);
QString actionPlaceholder(CustomAction::Kind kind);

// Conditions: show-if, the list filter and the row's show-if share these.
enum class ConditionUse { showIf, filter };
CustomCondition startCondition(ConditionUse use);
void setConditionValue(std::optional<CustomCondition>& condition, const QString& text);
void setConditionWhen(std::optional<CustomCondition>& condition, CustomCondition::When when);
void setConditionThan(std::optional<CustomCondition>& condition, const QString& text);
void toggleDescending(CustomElement& element);

// Colour rules.
inline constexpr int maximumRules = 4;
bool canAddRule(const CustomElement& element);
void addRule(CustomElement& element);
void removeRule(CustomElement& element, int index);
void setRuleWhen(CustomElement& element, int index, CustomColorRule::When when);
void setRuleColor(CustomElement& element, int index, const QString& color);
// An unreadable text leaves the threshold as it was.
void setThreshold(CustomElement& element, int index, const QString& text);
QString thresholdText(double value, const QLocale& locale);

} // namespace CustomElementEdits

} // namespace qv
