/*
 * Answers the designer's queries with fixed, neutral values: empty strings and lists, nullopt,
 * false, zero, a set enum case, or the argument handed back. Parameters are mostly unnamed because
 * the results do not depend on them, and calls may come in any order. The only lasting state is a
 * few constant containers held in function-local statics. CustomDesignTopics.cpp defines functions
 * with the same signatures, from allTopics() to shade(), so one binary can link only one of the
 * two sources.
 */
#include "CustomDesignKit.h"

namespace qv {
namespace CustomDesignDetails {
// The list is a function-local static, built on the first call, so the returned reference stays
// valid while the program runs.
const QList<CustomDesignDetail>& allCases() { static const QList<CustomDesignDetail> l{CustomDesignDetail::simple, CustomDesignDetail::detailed, CustomDesignDetail::rich}; return l; }
QString rawValue(CustomDesignDetail) { return {}; }
// Gives nullopt for every string, rawValue() results included, so a case cannot be turned into
// text and read back here.
std::optional<CustomDesignDetail> fromRaw(const QString&) { return std::nullopt; }
QString title(CustomDesignDetail) { return {}; }
} // namespace CustomDesignDetails
namespace CustomAIDesigner {
QString rawValue(Arrangement) { return {}; }
std::optional<Arrangement> arrangementFromRaw(const QString&) { return std::nullopt; }
// Makes a new random id at each call, so no two runs give the same ids.
QUuid newId() { return QUuid::createUuid(); }
// The function passed in is dropped, so newId() keeps making random ids while such an object
// lives, and the destructor has nothing to restore.
ScopedIdSource::ScopedIdSource(std::function<QUuid()>) {}
ScopedIdSource::~ScopedIdSource() = default;
// The lambda captures nothing, so copies of the returned function share no counter, and its ids
// have no order to rely on.
std::function<QUuid()> countingIds() { return [] { return QUuid::createUuid(); }; }
QString rawValue(Role) { return {}; }
QString rawValue(Nature) { return {}; }
QList<Part> Anatomy::content() const { return {}; }
QList<Part> Anatomy::headerParts() const { return {}; }
QList<Part> Anatomy::metrics() const { return {}; }
QList<Part> Anatomy::buttons() const { return {}; }
QList<Part> Anatomy::controls() const { return {}; }
QList<Part> Anatomy::bodies() const { return {}; }
Anatomy anatomy(const CustomWidgetDefinition&) { return {}; }
int depth(const CustomWidgetDefinition&) { return 0; }
// A row counts as one level whatever it holds, while the overload for a whole definition gives 0.
int depth(const CustomRow&) { return 1; }
// Returning a reference needs an object that outlives the call, hence the static even for an empty
// set.
const QSet<CustomElementType>& visualTypes() { static const QSet<CustomElementType> s; return s; }
bool isVisual(const CustomElement&) { return false; }
Role role(const CustomElement&) { return Role::metric; }
Nature nature(const CustomElement&) { return Nature::words; }
bool carriesData(const CustomElement&) { return false; }
QStringList tokenRefs(const std::optional<QString>&) { return {}; }
QString pathRef(const QString&) { return {}; }
std::optional<QString> primaryRef(const CustomElement&) { return std::nullopt; }
bool isKnownZone(const QString&) { return false; }
std::optional<QString> zone(const Part&) { return std::nullopt; }
bool isLongText(const CustomElement&) { return false; }
bool isChange(const CustomElement&) { return false; }
bool isLive(const Part&, const CustomWidgetDefinition&) { return false; }
QString signature(const CustomElement&) { return {}; }
bool isDesignHeader(const CustomRow&) { return false; }
QSet<QString> refs(const CustomElement&) { return {}; }
QSet<QString> refs(const CustomWidgetDefinition&) { return {}; }
bool isRearrangeable(const CustomWidgetDefinition&) { return false; }
const QList<Topic>& allTopics() { static const QList<Topic> l; return l; }
QString rawValue(Topic) { return {}; }
std::optional<Topic> topicFromRaw(const QString&) { return std::nullopt; }
// Without looking at the definition or the wish this settles on the general topic, the same result
// the scoring version gives when nothing scores enough.
Topic topic(const CustomWidgetDefinition&, const Anatomy&, const QString&) { return Topic::general; }
Recipe recipe(Topic) { return {}; }
std::optional<QString> symbol(const Part&, Topic) { return std::nullopt; }
std::optional<CustomDesignDetail> detailLevel(const QString&) { return std::nullopt; }
std::optional<CustomLook> currentLook(const CustomWidgetDefinition&) { return std::nullopt; }
const QSet<QString>& plainAccents() { static const QSet<QString> s; return s; }
QStringList writtenSymbols() { return {}; }
// With no colour parsed, luminance() and contrast() have no number either, so callers must check
// the optional before they use the value.
std::optional<RGB> rgb(const QString&) { return std::nullopt; }
std::optional<double> luminance(const QString&) { return std::nullopt; }
std::optional<double> contrast(const QString&, const QString&) { return std::nullopt; }
QString hex(double, double, double) { return {}; }
// The string comes back as it was, even when it is no colour. The calculating version does the
// same for text it cannot parse.
QString turned(const QString& c, double) { return c; }
QString shade(const QString& c, double) { return c; }
const QList<Finding>& allFindings() { static const QList<Finding> l; return l; }
int weight(Finding) { return 0; }
QString text(Finding, const QList<WidgetSize>&) { return {}; }
QString sizeName(WidgetSize) { return {}; }
const QSet<CustomElementType>& stretching() { static const QSet<CustomElementType> s; return s; }
Estimate estimate(const CustomRow&, WidgetSize, double) { return {}; }
Findings findings(const CustomWidgetDefinition&) { return {}; }
int shownLength(const CustomElement&) { return 0; }
// The width is 0 for every size, as is the height below, so a caller that divides by either has to
// guard against zero.
double availableWidth(WidgetSize) { return 0; }
double availableHeight(WidgetSize) { return 0; }
Options options(const CustomWidgetDefinition&) { return {}; }

QString Kit::paletteInk() const { return {}; }
bool Kit::showsSymbols() const { return false; }
CustomElement Kit::caption(const QString&, const QString&) const { return {}; }
std::optional<QString> Kit::label(const Part&) const { return std::nullopt; }
CustomTextStyle Kit::style(CustomTextStyle s, int) const { return s; }
// Hands out the part's main element by value, so changes to the result do not reach the part.
CustomElement Kit::value(const Part& p, CustomTextStyle, const std::optional<QString>&) const { return p.main; }
std::optional<QString> Kit::token(const Part&) const { return std::nullopt; }
std::optional<CustomElement> Kit::ring(const Part&) const { return std::nullopt; }
std::optional<CustomElement> Kit::visual(const Part&, bool, bool) const { return std::nullopt; }
std::optional<CustomElement> Kit::chart(const Part&) const { return std::nullopt; }
QList<CustomElement> Kit::forcedVisuals(const Part&, const QList<CustomElement>&) const { return {}; }
std::optional<CustomRow> Kit::ringFace(const Part&, const std::optional<QString>&, CustomTextStyle) const { return std::nullopt; }
std::optional<CustomElement> Kit::clock(const Part&) const { return std::nullopt; }
QList<CustomElement> Kit::marks(const Part&) const { return {}; }
CustomRow Kit::grid(const QList<CustomRow>&, int) const { return {}; }
// The return type needs the Kit:: prefix because it stands before the method name, where the class
// scope is not yet open.
Kit::CardStyle Kit::cardStyle(int, bool) const { return {}; }
std::optional<CustomRow> Kit::labelRow(const Part&, const std::optional<QString>&) const { return std::nullopt; }
CustomElement Kit::detailCopy(const CustomElement& d, const std::optional<QString>&) const { return d; }
CustomRow Kit::card(const Part&, int, CustomTextStyle, bool, bool) const { return {}; }
CustomRow Kit::header(const QList<CustomElement>&) const { return {}; }
std::optional<CustomRow> Kit::buttonRow() const { return std::nullopt; }
CustomRow Kit::line(const Part&, CustomTextStyle) const { return {}; }
QList<CustomRow> single(const Kit&, const Part&, WidgetSize, bool) { return {}; }
} // namespace CustomAIDesigner
} // namespace qv
