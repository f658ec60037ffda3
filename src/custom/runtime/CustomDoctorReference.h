#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::CustomWidgetDoctor {

// What kind of value a place of a widget needs from its source.
enum class Need { scalar, number, array };
// Where in the element a reference is written, which decides how it can be rewritten.
enum class Slot { path, text, symbol, actionTarget, condition, fixed };

// One place of a definition that reads source data.
struct Reference {
    int row = 0;
    int index = 0;
    std::optional<QString> source;
    QString path;
    QString written;
    Need need = Need::scalar;
    std::optional<QString> listPath;
    QStringList itemFields;
    Slot slot = Slot::path;
    bool operator==(const Reference&) const = default;
};

} // namespace qv::CustomWidgetDoctor
