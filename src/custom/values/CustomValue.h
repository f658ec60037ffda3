#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace qv {

// One live value of the custom widget language: a number, a text, an instant
// or nothing. No non-finite number is ever held: such a number is no value.
class CustomValue {
public:
    enum class Kind { number, text, date, none };

    CustomValue() = default;
    static CustomValue fromNumber(double number);
    static CustomValue fromText(const QString& text);
    static CustomValue fromDate(const QDateTime& moment);
    static CustomValue none() { return {}; }

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::none; }
    // The payloads; meaningful only for their own kind.
    double number() const { return m_number; }
    const QString& text() const { return m_text; }
    const QDateTime& moment() const { return m_moment; }

    // None is empty; a text of blanks and tabs only is empty (line breaks are not).
    bool isEmpty() const;
    // The number reading: a number itself, or a text that reads as one.
    std::optional<double> numberReading() const;
    // The date reading: epoch numbers, ISO texts, four fixed patterns, feed dates.
    std::optional<QDateTime> dateReading() const;

    bool operator==(const CustomValue& other) const;

    // The value side's one reading of a number in text: blanks and tabs
    // trimmed, every "," taken as ".", then the whole must be a decimal
    // number in the C locale. Non-finite results read as no number.
    static std::optional<double> readNumber(QStringView text);
    // A decimal number as it stands (C locale, no comma replacement).
    static std::optional<double> readPlainNumber(QStringView text);
    // The epoch rule: milliseconds above 1e11, seconds above 1e8, else no date.
    static std::optional<QDateTime> epochDate(double number);
    // Blanks of any width and tabs (not line breaks) trimmed at both ends.
    static QStringView trimBlanks(QStringView text);

private:
    Kind m_kind = Kind::none;
    double m_number = 0;
    QString m_text;
    QDateTime m_moment;
};

} // namespace qv
