#pragma once

#include "CustomDoctorReference.h"
#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

class CustomJSON;
struct CustomValueBag;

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
// The definition's own issues that concern single elements, as problems.
QList<Problem> formProblems(const CustomWidgetDefinition& definition);

// A source that failed: its address (or file path) and the failure's sentence.
struct SourceError {
    QString url;
    QString message;
    bool operator==(const SourceError&) const = default;
};

struct Repair {
    CustomWidgetDefinition definition;
    QStringList lines; // what was changed, one line each, no duplicates
};

// Rewrites the references whose closest path is certain; never adds, removes
// or moves anything, and never touches filters, sort keys or columns.
Repair repaired(const CustomWidgetDefinition& definition, const CustomValueBag& values);
// Rewrites the tokens of one text that carry the reference.
QString replaceToken(const QString& text, const Reference& ref, const QString& path);
// The plain-text correction request for an assistant. `cookbook` is the
// catalogue of checked public data services, one entry a line (the AI
// builder's); without it the request carries no hints. No header value and no
// file content ever goes into it.
QString fixRequest(const CustomWidgetDefinition& definition, const CustomValueBag& values,
                   const QList<Problem>& problems, const QList<SourceError>& sourceErrors, bool german,
                   const QStringList& cookbook = {});

} // namespace CustomWidgetDoctor
} // namespace qv
