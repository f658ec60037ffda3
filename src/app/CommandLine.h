#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace qv {

// The rules by which command-line modes read their arguments. Flags match whole
// arguments only ("--width=300" is just an unknown argument), the first
// occurrence counts, and nothing is consumed: one argument can serve several
// look-ups.
class CommandLine {
public:
    explicit CommandLine(QStringList arguments)
        : m_args(std::move(arguments))
    {
    }

    const QStringList& arguments() const { return m_args; }

    // Index of the first occurrence of `flag`, or -1.
    int position(const QString& flag) const { return m_args.indexOf(flag); }
    bool has(const QString& flag) const { return position(flag) >= 0; }
    // True when the flag is present and `count` arguments follow it.
    bool hasArguments(const QString& flag, int count) const;

    // The argument at the flag's position plus `offset`, unchecked.
    std::optional<QString> val(const QString& flag, int offset) const;
    // val(flag, offset) unless it begins with "--".
    std::optional<QString> positional(const QString& flag, int offset) const;
    // The argument right after the option's first occurrence.
    std::optional<QString> value(const QString& option) const { return val(option, 1); }
    // The argument after the flag read as a fractional number.
    std::optional<double> number(const QString& flag) const;

    // Every "--set key=value" in argument order; a later key replaces an earlier
    // one. Absent when no pair was collected.
    std::optional<QVariantMap> settingsPairs() const;

    // A value argument read as a number (Numbers::whole and Numbers::fractional);
    // none when the argument is absent.
    static std::optional<qint64> wholeNumber(const std::optional<QString>& text);
    static std::optional<double> fractionalNumber(const std::optional<QString>& text);

private:
    QStringList m_args;
};

} // namespace qv
