#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// One value a settings view offers for an option, with its label (a string
// key and the English text the key falls back to).
struct WidgetOptionValue {
    QString value;
    QString labelKey;
    QString label;
    friend bool operator==(const WidgetOptionValue&, const WidgetOptionValue&) = default;
};

// What an option's stored text holds. An option that names none is a choice
// when it lists values, a number when it has a range, else free text.
enum class WidgetOptionType {
    text,        // any text, stored as typed
    choice,      // one of the listed values
    number,      // a decimal number within the range
    wholeNumber, // an optional sign and decimal digits, within the range when one is set
};

// One option of a tile, declared once: the settings key, the default, the
// values it allows (a choice) or its range (a number), and its label. The
// tile, its settings view and the host all read the option through its
// declaration. Settings maps are outside input, so every reading is total.
struct WidgetOption {
    QString key{};
    QString fallback{};                // the default, as it would be stored
    QList<WidgetOptionValue> values{}; // a choice: what is offered, in order
    std::optional<double> minimum{};   // a number: its range
    std::optional<double> maximum{};
    QString labelKey{};
    QString label{};

    // What the stored text holds; none reads it from the values and range.
    std::optional<WidgetOptionType> type{};

    WidgetOptionType kind() const;

    // The stored text, or none when there is no instance, no map or no entry.
    std::optional<QString> stored(const WidgetSettings& settings) const;
    std::optional<QString> stored(const WidgetInstance* instance) const;
    // The stored text, else the default.
    QString text(const WidgetSettings& settings) const;
    QString text(const WidgetInstance* instance) const;
    // Whether the option reads `value` (the default when absent; any other
    // stored text counts as another choice).
    bool is(const WidgetInstance* instance, const QString& value) const { return text(instance) == value; }
    // Whether `value` is one of the offered values.
    bool offers(const QString& value) const;
    // The stored text as a whole number: an optional sign and decimal digits
    // and nothing else; none for any other text or a number past 64 bits.
    std::optional<qint64> wholeNumber(const WidgetInstance* instance) const;
    static std::optional<qint64> wholeNumberFrom(const QString& text);
};

// The whole list of a kind's options, each key once. A kind installs its
// schema with its traits; its tile and settings view read options through it.
class WidgetSchema {
public:
    WidgetSchema() = default;
    WidgetSchema(QString kind, QList<WidgetOption> options);

    const QString& kind() const { return m_kind; }
    const QList<WidgetOption>& options() const { return m_options; }
    QStringList keys() const;
    const WidgetOption* find(const QString& key) const;
    // The declared option under `key`. An undeclared key is a fault naming
    // the kind and key (reportFault) and reads as an option with no default.
    const WidgetOption& option(const QString& key) const;

    // What is wrong with the declaration, each naming the kind and key:
    // duplicate or empty keys, an unknown type, a choice with no values, a
    // default the type cannot read or outside its values or range.
    QStringList problems() const;

    // A fault in a kind's options: fatal in debug builds and where
    // QV_STRICT_OPTIONS is set (the tests), else logged.
    static void reportFault(const QString& message);
    // What a read of an undeclared key gets after its fault: no default.
    static const WidgetOption& undeclared(const QString& key);

private:
    QString m_kind;
    QList<WidgetOption> m_options;
};

} // namespace qv
