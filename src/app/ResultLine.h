#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace qv {

// The one-line report of a command-line mode: its name, " ok=" with true or
// false, then " name=value" per field.
struct ResultLine {
    QString name;
    bool ok = false;
    std::vector<std::pair<QString, QVariant>> fields;

    // Texts print as they are, Booleans as true/false, whole numbers in decimal,
    // doubles in the shortest form that reads back ("1.0", "0.6", "1e+16"), an
    // invalid QVariant as "default".
    QString text() const;

    static QString formatDouble(double value);
    static QString formatValue(const QVariant& value);
};

} // namespace qv
