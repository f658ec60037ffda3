#pragma once

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// A feed text map: language tag to text.
using LocalizedText = QMap<QString, QString>;

// One notice of the maker's feed: news, a tip, an update hint or thanks,
// with the audience and frequency that decide who sees it and how often.
// A plain value; it is only read from the feed, never written.
struct Notice {
    enum class Kind { news, tip, update, thanks };
    enum class Placement { banner, sheet, about, menu };
    enum class Mode { once, everyLaunch, everyDays, always };

    struct Audience {
        QStringList channels;
        std::optional<QString> minVersion;
        std::optional<QString> maxVersion;
        QStringList languages;
        std::optional<qint64> minDaysInstalled;
        std::optional<qint64> maxDaysInstalled;
        QStringList hasWidgets;
        QStringList lacksWidgets;
        std::optional<qint64> minWidgets;
        std::optional<qint64> maxWidgets;
        bool updatedOnly = false;
        bool operator==(const Audience&) const = default;
    };

    struct Frequency {
        Mode mode = Mode::once;
        qint64 days = 7;
        std::optional<qint64> maxImpressions;
        bool operator==(const Frequency&) const = default;
    };

    struct Action {
        enum class Kind { url, pane, addWidget, guide, copy, dismiss };
        Kind kind = Kind::dismiss;
        LocalizedText label;
        std::optional<QString> value;
        bool operator==(const Action&) const = default;
    };

    QString id;
    Kind kind = Kind::news;
    qint64 priority = 0;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    QList<Placement> placements{Placement::banner};
    Audience audience;
    Frequency frequency;
    bool dismissible = true;
    std::optional<QString> symbol;
    std::optional<QString> accent;
    LocalizedText title;
    LocalizedText body;
    QList<Action> actions;
    std::optional<QString> code;

    bool operator==(const Notice&) const = default;

    // Reads one notice object; none with `error` set (a short description:
    // "empty id", "unknown kind promo", "no known placement", ...) when it is
    // rejected.
    static std::optional<Notice> read(const nlohmann::ordered_json& json, QString* error = nullptr);

    // The text of `map` for `language`: the tag, its base, English, any
    // non-empty text, else the empty text.
    static QString localized(const LocalizedText& map, const QString& language);

    // The colour of `accent`, when it is six hexadecimal digits.
    std::optional<QColor> accentColor() const;

    bool hasPlacement(Placement placement) const { return placements.contains(placement); }

    static QString rawValue(Kind kind);
    static QString rawValue(Placement placement);
    static QString rawValue(Mode mode);
    static QString rawValue(Action::Kind kind);
    static std::optional<Placement> placementFromRaw(const QString& raw);
    static std::optional<Action::Kind> actionKindFromRaw(const QString& raw);
};

// An opaque sRGB colour from six hexadecimal digits ("#8085F7", "8085f7");
// "#" and spaces around them are ignored. None for anything else.
std::optional<QColor> noticeHex(const QString& text);

// A feed instant: RFC 3339 with a zone designator, with or without fractional
// seconds. None for anything else ("2025-03-01", no zone, "2025-02-30T…").
std::optional<QDateTime> noticeInstant(const QString& text);

// The base of a language tag: the part before the first "-", empty pieces skipped.
QString noticeLanguageBase(const QString& tag);

} // namespace qv
