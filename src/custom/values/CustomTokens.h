#pragma once

#include "CustomJSON.h"
#include "CustomValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct CustomValueBag;

// The token language of custom widget texts: "{base|filter|filter:argument}".
// The syntax side needs no values; rendering reads one value bag and never
// fetches or samples anything itself. Rendering is one pass: a value that
// holds braces is shown, never read again as a token.
namespace CustomTokens {

// One row of the editors' token lists.
struct Info {
    QString token;
    QString detail;
    bool operator==(const Info&) const = default;
};

struct Found {
    QString token; // the text between the braces
    qsizetype start = 0; // of the "{"
    qsizetype length = 0; // braces included
    bool operator==(const Found&) const = default;
};
struct Parts {
    QString base;
    QStringList filters;
    bool operator==(const Parts&) const = default;
};

// --- Syntax ---
QList<Found> scan(const QString& text);
Parts split(const QString& token);
bool isKnown(const QString& token);
bool isKnownBase(const QString& base);
QStringList unknownTokens(const QString& text);
QStringList leaves(const QString& text);
std::optional<QString> namedSource(const QString& token);
bool isSchema4Token(const QString& token);
QSet<QString> appGroups(const std::optional<QString>& text);
bool referencesSourceData(const std::optional<QString>& text);
// Whether the text may read otherwise as time passes alone: any token but
// the answers of sources and list items, the machine's readings, the host
// and user, and the stores' counters, choices and variables (which change
// only when their owners tell), or any of those through a relative date.
bool followsClock(const QString& text);
// 1 to 16 of a-z, 0-9 and "_": names of sources, counters, choices, timers, variables.
bool isValidName(QStringView name);

const QSet<QString>& appNames();
const QSet<QString>& appPrefixed();
const QSet<QString>& schema4Names();
const QSet<QString>& schema5Names();

// --- Rendering ---
QString render(const QString& text, const CustomValueBag& values);
// As render; `cut` is set when a value was cut at the longest value a token gives.
QString render(const QString& text, const CustomValueBag& values, bool* cut);
std::optional<double> number(const QString& token, const CustomValueBag& values);
// The number an element shows: from its path when present, else its text.
std::optional<double> number(const std::optional<QString>& path, const std::optional<QString>& text,
                             const CustomValueBag& values);
CustomValue rawValue(const QString& base, const CustomValueBag& values);

struct DocumentPlace {
    std::optional<CustomJSON> document;
    QString path;
};
// The document and path a data base points into; none for no document token.
std::optional<DocumentPlace> document(const QString& base, const CustomValueBag& values);

// --- App tokens ---
// The value of an app token; none when the base is no app token.
std::optional<CustomValue> appValue(const QString& base, const CustomValueBag& values);
QString moonSymbol(double phase);
// The day's entry of a ";"-separated list.
QString pick(const QString& list, const QDateTime& on);

QList<Info> systemTokens();
QList<Info> appTokens();

} // namespace CustomTokens
} // namespace qv
