#pragma once

#include "CustomValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// A parsed answer of a custom widget's source, read by short data paths
// ("items.0.title", "prices.@avg"). Immutable; copies share the tree.
class CustomJSON {
public:
    // Answers nested deeper than this are no document (counted while parsing).
    static constexpr int maxDepth = 512;
    // A CSV document keeps at most this many data rows.
    static constexpr int maxCSVRows = 500;

    explicit CustomJSON(const nlohmann::json& root);
    explicit CustomJSON(nlohmann::json&& root);

    // Documents from an answer's bytes, one per source format; none when the
    // bytes are not valid for it.
    static std::optional<CustomJSON> fromJSON(const QByteArray& data);
    // Whether bytes that open as JSON open more than maxDepth brackets at
    // once (strings skipped): such an answer is no JSON, nor read as text.
    static bool nestsTooDeep(const QByteArray& data);
    static std::optional<CustomJSON> fromFeed(const QByteArray& data);
    static std::optional<CustomJSON> fromText(const QByteArray& data);
    static std::optional<CustomJSON> fromCSV(const QByteArray& data);
    // The format's name as sources write it ("json", "rss", "text", "csv");
    // an empty name is JSON.
    static std::optional<CustomJSON> fromData(const QByteArray& data, const QString& format);

    const nlohmann::json& root() const { return *m_root; }
    // The tree as compact JSON, walked without recursion first: none when it is
    // nested deeper than maxDepth, holds a non-finite number or a text that
    // is not UTF-8.
    std::optional<QByteArray> compactData() const;

    std::optional<nlohmann::json> value(const QString& path) const;
    std::optional<double> number(const QString& path) const;
    std::optional<QString> string(const QString& path) const;
    std::optional<QList<CustomJSON>> entries(const QString& path) const;
    // How many entries the list at the path holds (none when it is no list),
    // and up to `count` of them from `first`, reading no others.
    std::optional<qsizetype> entryCount(const QString& path) const;
    QList<CustomJSON> entries(const QString& path, qsizetype first, qsizetype count) const;
    std::optional<QList<double>> numbers(const QString& path, const QString& field = QString()) const;
    // The value at the path as a token's value: "Yes"/"No" for booleans, a
    // number, a text, an array's count; none for objects, null and nothing.
    CustomValue typedValue(const QString& path) const;

    // Appends the paths of the leaves under `value`, objects by sorted key,
    // the first ten elements of arrays, until `into` holds `limit` paths.
    static void walk(const nlohmann::json& value, const QString& prefix, QStringList& into, int limit);
    // A pasted path ("$.items[0].title", "/items/0/title") in dotted form.
    static QString plainPath(const QString& path);
    // Date-like texts in local form; anything else unchanged.
    static QString readable(const QString& text, const QDateTime& now = QDateTime());
    // The number rule of answers: numbers, booleans as 1 and 0, texts that
    // read whole (commas as points, hex allowed); none for anything else.
    static std::optional<double> numberOf(const nlohmann::json& value);

    bool operator==(const CustomJSON& other) const;

private:
    std::shared_ptr<const nlohmann::json> m_root;
};

} // namespace qv
