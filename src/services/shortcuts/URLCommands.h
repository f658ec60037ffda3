#pragma once

#include <QMap>
#include <QString>
#include <optional>
#include <variant>

namespace qv {

// What a "quorvane:" link asks for.
struct URLCommand {
    enum class Kind { set, refresh };
    Kind kind = Kind::refresh;
    QString name;                  // set
    QString value;                 // set
    std::optional<QString> widget; // refresh: none reloads every custom widget

    static URLCommand set(const QString& name, const QString& value) { return {Kind::set, name, value, {}}; }
    static URLCommand refresh(std::optional<QString> widget) { return {Kind::refresh, {}, {}, std::move(widget)}; }
    friend bool operator==(const URLCommand&, const URLCommand&) = default;
};

// Why a link is not a command.
struct URLCommandError {
    enum class Kind {
        unknownCommand, // text: the lower-cased word, at most 40 characters
        badName,        // text: the trimmed name
        notOurScheme,
        missingName,
        missingValue,
        nameTooLong,
        valueTooLong,
        widgetNameTooLong,
        nulCharacter, // a query value holds a NUL (%00), which would cut it short
    };
    Kind kind = Kind::notOurScheme;
    QString text;

    // For the log: the case and, for a case with a text, only its length.
    QString description() const;
    friend bool operator==(const URLCommandError&, const URLCommandError&) = default;
};

// Reading "quorvane:" links: quorvane://set?name=…&value=… and
// quorvane://refresh?widget=… ("reload" alike). The word may stand as host or
// as path; query keys are case-insensitive and the first occurrence counts;
// characters are counted as a reader sees them.
namespace URLCommands {

inline const QString scheme = QStringLiteral("quorvane");

constexpr int maxNameLength = 16;
constexpr int maxNameCharacters = 64;
constexpr int maxValueCharacters = 500;
constexpr int maxWidgetCharacters = 100;
constexpr int maxWordCharacters = 40;

std::variant<URLCommand, URLCommandError> parse(const QString& link);

// The query's items as they stand in the link: keys lower-cased, the first of
// each key kept; "+" becomes a space, then percent escapes are undone, and a
// value with a malformed escape keeps its escapes as written.
QMap<QString, QString> queryValues(const QString& query);

} // namespace URLCommands
} // namespace qv
