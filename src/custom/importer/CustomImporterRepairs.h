#pragma once

// The importer's inner repairs: word tables, tokens, dates and zones, rows,
// conditions, elements, actions and colour rules. Only the importer's own
// files and its tests include this.

#include "CustomWidgetImporter.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace qv::CustomWidgetImporter {

// What the widget has, for the token repairs of its texts.
struct TokenContext {
    QSet<QString> sourceNames;
    bool hasMainSource = false;
    bool inListItem = false;
};

// --- Word tables (data, built once, read-only after) ---
struct WordEntry {
    const char* word;   // canonical (or lower-case) word, UTF-8
    const char* target; // what it stands for
};
struct KindEntry {
    const char* word;
    const char* kind;
    const char* style; // alias style or nullptr
};
std::span<const KindEntry> typeAliasEntries();
std::span<const WordEntry> styleAliasEntries();
std::span<const WordEntry> sizeAliasEntries();
std::span<const WordEntry> tokenAliasEntries();
std::span<const WordEntry> filterAliasEntries();
std::span<const WordEntry> cityEntries();
std::span<const WordEntry> strftimeEntries();

// Smaller vocabularies, each a list of word and meaning read in order.
std::span<const WordEntry> layoutWords();
std::span<const WordEntry> conditionTestKeys();
std::span<const WordEntry> ruleThresholdKeys();
std::span<const WordEntry> resetDay();
std::span<const WordEntry> resetWeek();
std::span<const WordEntry> alignments();
std::span<const WordEntry> spreadWords();
std::span<const WordEntry> conditionTests();
std::span<const WordEntry> ruleOperators();
std::span<const WordEntry> actionKinds();
std::span<const WordEntry> spans();
std::span<const WordEntry> weights();

struct KindAlias {
    QString kind;
    QString style; // empty when none
};
const QHash<QString, KindAlias>& typeAliases();
const QHash<QString, QString>& styleAliases();
const QHash<QString, QString>& sizeAliases();
const QHash<QString, QString>& tokenAliases();
const QHash<QString, QString>& squashedAliases();
const QHash<QString, QString>& filterAliases();

// `canon` without copying the lists under these keys (the caller reads them
// in place with `canonFind`); other keys as `canon` has them.
Json canonSkippingLists(const Json& object, std::initializer_list<const char*> keys);

// --- Text helpers ---
std::optional<QString> style(const Json* value);
bool looksLikeImage(const QString& text);
bool looksLikeURL(const QString& text);
bool looksLikePath(const QString& text);
QString sourceName(const QString& text);
QString fixURL(const QString& text);

// --- Tokens, filters and paths ---
QString squashToken(const QString& text);
QString fixTokens(const QString& text, const TokenContext& context, QStringList& notes);
QString fixBase(const QString& base, const TokenContext& context);
std::optional<QString> fixFilter(const QString& filter);
QString fixPath(const QString& path, const TokenContext& context);
std::optional<QString> tokenWrittenAsPath(const QString& path, const TokenContext& context);

// --- Dates and zones ---
QString fixDatePattern(const QString& pattern);
QString fixPatternKeepingZone(const QString& text);
std::optional<QString> zoneWithoutItsAt(const QString& base);
std::optional<QString> zoneID(const QString& city);
// A system zone identifier as the system spells it, matched case-insensitively.
std::optional<QString> systemZone(const QString& text);

// --- Rows, conditions, elements, actions, rules ---
Json normalizeRows(const Json& items, const TokenContext& context, QStringList& notes, int depth = 0);
Json layoutKeys(const Json& c);
QList<Json> split(const QList<Json>& elements, const Json& row);
std::optional<std::pair<QString, bool>> alignment(const Json* value);
bool isContainerType(const QString& kind);
bool isVerticalType(const QString& kind);
std::optional<Json> normalizeCondition(const Json* value, const TokenContext& context, QStringList& notes);
QList<Json> normalizeElements(const Json& value, const TokenContext& context, QStringList& notes, int depth = 0);
// The same for an object already in canonical form (`canon`), without copying it again.
QList<Json> canonicalElements(const Json& object, const TokenContext& context, QStringList& notes, int depth);
std::optional<Json> normalizeAction(const Json& element, const QString& type, const TokenContext& context, QStringList& notes);
Json normalizeRules(const Json* value);

// Nesting below this many levels is left out of rows and elements.
inline constexpr int deepestNesting = 128;

} // namespace qv::CustomWidgetImporter
