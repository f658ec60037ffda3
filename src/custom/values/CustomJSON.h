#pragma once

#include "CustomValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace qv {

// A parsed answer of a custom widget's source, read by short data paths
// ("items.0.title", "prices.@avg"). Immutable; copies, entries and the
// document of any value inside share one compact tree: values in one
// array, texts and keys in one buffer (each key once), members sorted by
// key. A path is parsed once per thread and an aggregate over a list is
// worked out once per document.
class CustomJSON {
public:
    // Answers nested deeper than this are no document (counted while parsing).
    static constexpr int maxDepth = 512;
    // A CSV document keeps at most this many data rows.
    static constexpr int maxCSVRows = 500;

    struct Tree;

    // A value inside a document, read in place; valid while a document of
    // its tree lives.
    class Node {
    public:
        enum class Type : quint8 { null, boolean, integer, unsignedInteger, real, string, array, object };
        Type type() const;
        bool isNull() const { return type() == Type::null; }
        bool isBoolean() const { return type() == Type::boolean; }
        bool isNumber() const;
        bool isInteger() const { return type() == Type::integer || type() == Type::unsignedInteger; }
        bool isString() const { return type() == Type::string; }
        bool isArray() const { return type() == Type::array; }
        bool isObject() const { return type() == Type::object; }
        bool isStructured() const { return isArray() || isObject(); }
        // Elements of an array, members of an object; 0 for anything else.
        qsizetype size() const;
        // Element i, or the value of member i (members in key order).
        Node operator[](qsizetype i) const;
        // The key of member i of an object (UTF-8).
        std::string_view key(qsizetype i) const;
        // The member under exactly this key; none when there is none.
        std::optional<Node> member(std::string_view key) const;
        std::string_view text() const; // a string's UTF-8 bytes; empty for anything else
        bool boolean() const;
        double number() const; // any number (true 1, false 0); 0 for anything else
        // A whole number as it was written (above the largest qint64: that); 0 for anything else.
        qint64 integer() const;
        // The value as an nlohmann tree (a copy, made without recursion).
        nlohmann::json toJSON() const;
        // Equal values: same type (numbers by value), elements, members.
        bool sameAs(const Node& other) const;

    private:
        friend class CustomJSON;
        Node(const Tree* tree, std::uint32_t index) : m_tree(tree), m_index(index) {}
        const Tree* m_tree;
        std::uint32_t m_index;
    };

    explicit CustomJSON(const nlohmann::json& root);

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

    Node root() const;
    // The document of a value inside this one (it shares the tree).
    CustomJSON at(const Node& node) const;
    // The tree as compact JSON (keys sorted), written without recursion:
    // none when it is nested deeper than maxDepth, holds a non-finite number
    // or a text that is not UTF-8, or would be longer than `limit` bytes.
    std::optional<QByteArray> compactData(qsizetype limit = -1) const;
    // Bytes the tree holds (values, texts, keys), for the memory benchmarks.
    qsizetype heldBytes() const;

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
    static void walk(const Node& value, const QString& prefix, QStringList& into, int limit);
    static void walk(const nlohmann::json& value, const QString& prefix, QStringList& into, int limit);
    // A pasted path ("$.items[0].title", "/items/0/title") in dotted form.
    static QString plainPath(const QString& path);
    // Date-like texts in local form; anything else unchanged.
    static QString readable(const QString& text, const QDateTime& now = QDateTime());
    // The number rule of answers: numbers, booleans as 1 and 0, texts that
    // read whole (commas as points, hex allowed); none for anything else.
    static std::optional<double> numberOf(const Node& value);
    static std::optional<double> numberOf(const nlohmann::json& value);

    // How many lists an aggregate has walked in this process (tests: an
    // aggregate is worked out once per document).
    static quint64 aggregateWalks();

    // The same tree and value, or equal values.
    bool operator==(const CustomJSON& other) const;
    // The same tree and value: nothing to compare.
    bool isSameDocument(const CustomJSON& other) const
    {
        return m_tree == other.m_tree && m_index == other.m_index;
    }

private:
    CustomJSON(std::shared_ptr<const Tree> tree, std::uint32_t index) : m_tree(std::move(tree)), m_index(index) {}
    std::shared_ptr<const Tree> m_tree;
    std::uint32_t m_index = 0;
};

} // namespace qv
