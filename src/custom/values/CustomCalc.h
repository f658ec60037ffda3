#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// The formula language of "calc:" tokens: + - * / % ^, brackets, [references]
// and the functions min, max, abs, floor, ceil, sqrt and round. It knows
// nothing of tokens: the caller values each reference.
namespace CustomCalc {

// Formulas are at most this many characters (grapheme clusters).
inline constexpr int maxLength = 240;
// Levels of expressions (the whole formula, each group, each argument).
inline constexpr int maxDepth = 23;

using Resolver = std::function<std::optional<double>(const QString& reference)>;

// The finite value of the formula; none for any syntax or arithmetic failure.
std::optional<double> evaluate(const QString& formula, const Resolver& value);
// The trimmed texts in square brackets, in order, duplicates kept.
QStringList references(const QString& formula);
// Well formed, at most maxLength characters, not blank, every reference known.
bool isValid(const QString& formula, const std::function<bool(const QString&)>& known);

} // namespace CustomCalc
} // namespace qv
