#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/looks/CustomLooks.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

namespace qv {

// How much of each part a design shows.
enum class CustomDesignDetail { simple, detailed, rich };
namespace CustomDesignDetails {
const QList<CustomDesignDetail>& allCases();
QString rawValue(CustomDesignDetail detail);
// Exactly "simple", "detailed" or "rich".
std::optional<CustomDesignDetail> fromRaw(const QString& raw);
// Localised, looked up on every call.
QString title(CustomDesignDetail detail);
} // namespace CustomDesignDetails

// The rule-based designer of custom widgets: static functions on values.
// Inputs are never changed and nothing throws.
namespace CustomAIDesigner {

enum class Arrangement { cards, hero, list };
QString rawValue(Arrangement arrangement);
std::optional<Arrangement> arrangementFromRaw(const QString& raw);

enum class Palette { normal, colorful, calm };

// The design choices; every caller fills every field.
struct Options {
    CustomDesignDetail detail = CustomDesignDetail::detailed;
    Arrangement arrangement = Arrangement::cards;
    Palette palette = Palette::normal;
    std::optional<bool> icons;
    bool charts = false;
    int numberBoost = 0;
    bool compact = false;
    bool complete = false;
    bool prune = false;
    QSet<QString> forced; // element signatures that must be placed
    bool keepSizes = false; // laid out at the widget's own sizes (a refinement)
    bool operator==(const Options&) const = default;
};

// --- Ids ---
// Every row and element the designer makes takes its id from here: a fresh
// UUID, or the ids a test installs for golden output.
QUuid newId();
class ScopedIdSource {
public:
    // Installs `source` for this thread until destroyed.
    explicit ScopedIdSource(std::function<QUuid()> source);
    ~ScopedIdSource();
    ScopedIdSource(const ScopedIdSource&) = delete;
    ScopedIdSource& operator=(const ScopedIdSource&) = delete;

private:
    std::function<QUuid()> m_previous;
};
// Ids 00000000-0000-0000-0000-000000000001, ...2, ... for golden tests.
std::function<QUuid()> countingIds();

// --- Anatomy ---
enum class Role { metric, words, time, body, control, button };
enum class Nature { percent, money, temperature, number, days, time, words };
QString rawValue(Role role);
QString rawValue(Nature nature);

struct Part {
    std::optional<QString> label;
    std::optional<QString> symbol;
    CustomElement main;
    QList<CustomElement> visuals;
    QList<CustomElement> details;
    QList<CustomElement> marks;
    bool inHeader = false;
    Role role = Role::metric;
    Nature nature = Nature::number;
    bool operator==(const Part&) const = default;
};

struct Anatomy {
    QList<Part> parts;
    std::optional<QString> headerLabel;
    std::optional<QString> headerSymbol;
    bool rearrangeable = false;
    std::optional<QString> place;
    bool operator==(const Anatomy&) const = default;

    QList<Part> content() const;
    QList<Part> headerParts() const;
    QList<Part> metrics() const;
    QList<Part> buttons() const;
    QList<Part> controls() const;
    QList<Part> bodies() const;
};

Anatomy anatomy(const CustomWidgetDefinition& definition);

// --- Element reading ---
// Outside definitions may nest deeply; deeper than this is never rebuilt and
// the critic does not look below it.
inline constexpr int maximumDepth = 32;
// The nesting depth of the rows, counted without recursion (0 for no rows).
int depth(const CustomWidgetDefinition& definition);
int depth(const CustomRow& row);

const QSet<CustomElementType>& visualTypes();
bool isVisual(const CustomElement& element);
Role role(const CustomElement& element);
Nature nature(const CustomElement& element);
bool carriesData(const CustomElement& element);
QStringList tokenRefs(const std::optional<QString>& text);
QString pathRef(const QString& path);
std::optional<QString> primaryRef(const CustomElement& element);
// Whether a time zone with this id exists (a set built once).
bool isKnownZone(const QString& id);
std::optional<QString> zone(const Part& part);
bool isLongText(const CustomElement& element);
bool isChange(const CustomElement& element);
bool isLive(const Part& part, const CustomWidgetDefinition& definition);
QString signature(const CustomElement& element);
bool isDesignHeader(const CustomRow& row);
QSet<QString> refs(const CustomElement& element);
QSet<QString> refs(const CustomWidgetDefinition& definition);
bool isRearrangeable(const CustomWidgetDefinition& definition);

// --- Topics, recipes and colours ---
enum class Topic { weather, clocks, prices, mac, countdown, timer, habits, news, sports, calendar, general };
const QList<Topic>& allTopics();
QString rawValue(Topic topic);
std::optional<Topic> topicFromRaw(const QString& raw);

struct Recipe {
    Topic topic = Topic::general;
    QString accent;
    QString symbol;
    QString heroLook;
    QString listLook;
    std::optional<QString> context;
    bool operator==(const Recipe&) const = default;
};

// The anatomy is accepted and not consulted.
Topic topic(const CustomWidgetDefinition& definition, const Anatomy& anatomy, const QString& wish);
Recipe recipe(Topic topic);
std::optional<QString> symbol(const Part& part, Topic topic);
std::optional<CustomDesignDetail> detailLevel(const QString& wish);
std::optional<CustomLook> currentLook(const CustomWidgetDefinition& definition);
const QSet<QString>& plainAccents();
// Every symbol name the designer writes, for the symbol table's check.
QStringList writtenSymbols();

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGB&) const = default;
};
// Exactly six hex digits after an optional "#"; nothing else.
std::optional<RGB> rgb(const QString& color);
std::optional<double> luminance(const QString& color);
std::optional<double> contrast(const QString& first, const QString& second);
QString hex(double red, double green, double blue);
QString turned(const QString& color, double degrees);
QString shade(const QString& color, double amount);

// --- Critic ---
enum class Finding { clipped, emptySpace, crowded, contrast, onlyText, smallText, wallOfText };
const QList<Finding>& allFindings();
// The weight of a finding in the score.
int weight(Finding finding);
// The localised sentence; "%@" stands for the size names.
QString text(Finding finding, const QList<WidgetSize>& sizes);
// "1×1" ... "4×3"; extraLarge "6×4".
QString sizeName(WidgetSize size);

struct Estimate {
    double height = 0;
    int lines = 0;
    bool fills = false;
    double overflow = 0;
    bool operator==(const Estimate&) const = default;
};

using Findings = QList<std::pair<Finding, QList<WidgetSize>>>;
const QSet<CustomElementType>& stretching();
Estimate estimate(const CustomRow& row, WidgetSize size, double width);
Findings findings(const CustomWidgetDefinition& definition);
// User-perceived characters an element shows.
int shownLength(const CustomElement& element);
// The width and height the critic gives a size, in points.
double availableWidth(WidgetSize size);
double availableHeight(WidgetSize size);

// --- Options read back ---
Options options(const CustomWidgetDefinition& definition);

// --- The design pass and what it offers ---
struct Kit;

// Sizes and merged rows.
QList<WidgetSize> sizes(const Kit& kit);
QList<CustomRow> merged(const QList<std::pair<WidgetSize, QList<CustomRow>>>& layouts);

// Restyling, finishing and the keep check.
CustomWidgetDefinition restyled(const CustomWidgetDefinition& definition, const Options& options);
CustomWidgetDefinition finished(const CustomWidgetDefinition& definition, const std::optional<CustomLook>& look);
bool keepsEverything(const CustomWidgetDefinition& input, const CustomWidgetDefinition& candidate, bool dropping);

// The one builder: the widget laid out afresh, or its own rows restyled.
CustomWidgetDefinition build(const CustomWidgetDefinition& definition, const QString& wish, const Options& options,
                             const std::optional<CustomLook>& look);

// Variants and looks.
// The id of the look a wish names, through a bounded process-wide cache.
std::optional<QString> namedLook(const QString& wish);
inline constexpr int lookCacheLimit = 256;
// Entries held now (for tests of the bound).
int lookCacheCount();
void clearLookCache();
std::optional<CustomLook> lookFor(const CustomWidgetDefinition& definition, const QString& wish);

// Repairs and the report.
CustomWidgetDefinition fixed(const CustomWidgetDefinition& definition);
// The critic's score, 100 less the weights of its findings.
int score(const CustomWidgetDefinition& definition);
// A design that would score below the widget it was made from gives way to
// that widget: what the designer offers is never worse than what it was given.
CustomWidgetDefinition guarded(const CustomWidgetDefinition& given, int givenScore, CustomWidgetDefinition design);

} // namespace CustomAIDesigner

struct CustomDesignVariant {
    QString id; // "cards", "hero" or "list"
    QString title;
    CustomWidgetDefinition widget;
    bool operator==(const CustomDesignVariant&) const = default;
};

struct CustomDesignReport {
    int score = 100;
    QStringList findings;
    bool fixable = false;
    bool operator==(const CustomDesignReport&) const = default;
};

enum class CustomRefinement { nicer, moreDetail, lessDetail, biggerNumbers, addChart, addIcons, compact, colorful, calm };
namespace CustomRefinements {
const QList<CustomRefinement>& allCases();
QString rawValue(CustomRefinement refinement);
// Exactly one of the nine ids.
std::optional<CustomRefinement> fromRaw(const QString& raw);
QString title(CustomRefinement refinement);
} // namespace CustomRefinements

namespace CustomAIDesigner {
QList<CustomDesignVariant> variants(const CustomWidgetDefinition& definition, const QString& wish,
                                    CustomDesignDetail detail);
CustomDesignReport inspect(const CustomWidgetDefinition& definition);
CustomWidgetDefinition refine(const CustomWidgetDefinition& definition, CustomRefinement refinement,
                              const QString& wish);
CustomWidgetDefinition bigger(const CustomWidgetDefinition& definition);
} // namespace CustomAIDesigner

} // namespace qv
