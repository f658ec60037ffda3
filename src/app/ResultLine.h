#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace qv {

// The one-line report of a command-line mode: its name, " ok=" with true or
// false, then " name=value" per field, and after a failure " reason=" with why.
struct ResultLine {
    QString name;
    bool ok = false;
    std::vector<std::pair<QString, QVariant>> fields;
    QString reason; // printed only when the mode failed

    // Texts print as they are but escaped, Booleans as true/false, whole
    // numbers in decimal, doubles in the shortest form that reads back ("1.0",
    // "0.6", "1e+16"), an invalid QVariant as "default".
    QString text() const;

    static QString formatDouble(double value);
    static QString formatValue(const QVariant& value);
    // Texts come from outside (paths, kinds): a backslash doubles and every
    // control, format or line-separator character becomes "\n", "\r", "\t"
    // or "\u{hex}", so that one result is always one line.
    static QString escaped(const QString& text);
};

} // namespace qv
