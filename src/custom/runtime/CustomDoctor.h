#pragma once

#include "CustomDoctorReference.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

class CustomJSON;
struct CustomValueBag;
struct CustomWidgetDefinition;

// Checks a custom widget's data references against what its sources really
// answer, each problem with the closest existing path. Pure logic, no state.
namespace CustomWidgetDoctor {

struct Problem {
    int row = 0;
    int index = 0;
    QString reference;
    std::optional<QString> source;
    QString message;
    std::optional<QString> suggestion;
    bool operator==(const Problem&) const = default;

    QString id() const;
    // The message, and the closest path when there is one.
    QString line() const;
};

struct Diagnosis {
    QList<Problem> problems;
    int passed = 0;
};

struct DataUse {
    int row = 0;
    int index = 0;
    std::optional<QString> source;
    bool operator==(const DataUse&) const = default;
};

QList<Reference> references(const CustomWidgetDefinition& definition);
// The problem's message, or none when the reference fits.
std::optional<QString> check(const Reference& ref, const CustomJSON& document);
Diagnosis examine(const CustomWidgetDefinition& definition, const CustomValueBag& values);
QList<DataUse> dataUse(const CustomWidgetDefinition& definition);

} // namespace CustomWidgetDoctor
} // namespace qv
