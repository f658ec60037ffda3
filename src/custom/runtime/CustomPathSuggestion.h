#pragma once

#include "CustomDoctorReference.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

class CustomJSON;

// The path a broken data reference most likely meant: one that exists in the
// answer, holds the kind of value needed and resembles the written path,
// found by a ladder of ever looser comparisons over path segments.
namespace CustomPathSuggestion {

inline constexpr int maxLeafPaths = 600;
inline constexpr int maxListPaths = 40;

struct Suggestion {
    QString path;
    bool certain = false;
    bool operator==(const Suggestion&) const = default;
};

std::optional<Suggestion> suggestion(const CustomWidgetDoctor::Reference& ref, const CustomJSON& document);
// Edit distance over user-perceived characters, case-sensitive.
int distance(const QString& a, const QString& b);
// The paths of the lists in a document, down to depth 6, one entry per list.
QStringList arrayPaths(const CustomJSON& document, int limit);
// Helpers of the ladder, for tests.
QStringList parts(const QString& path);
QString squash(const QString& s);
QStringList words(const QString& s);

} // namespace CustomPathSuggestion
} // namespace qv
