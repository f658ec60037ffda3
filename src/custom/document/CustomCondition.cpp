/*
 * Decides whether a rendered value meets a condition, and cleans alerts before use. holds() works
 * on the text and, where there is one, its number; needsComparison() tells which tests need a
 * `than`, and CustomAlert::sanitized() relies on it to refuse alerts that lack one. The raw names
 * are the stored spelling of the tests, while title() gives the words for the user.
 */
#include "CustomCondition.h"

#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

namespace qv {

namespace {

QString trimmedAll(const QString& s) { return s.trimmed(); }

// The plain programming form, after every "," became ".".
std::optional<double> plainNumber(QString text)
{
    // A comma is a decimal mark here, so "1,5" reads as 1.5.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return Numbers::fractional(text);
}

// The em dash, which holds() treats like an empty text.
const QString& conditionDash()
{
    static const QString d(QChar(0x2014));
    return d;
}

} // namespace

QString CustomCondition::rawValue(When when)
{
    switch (when) {
    case When::above:
        return QStringLiteral("above");
    case When::below:
        return QStringLiteral("below");
    case When::equals:
        return QStringLiteral("equals");
    case When::notEquals:
        return QStringLiteral("notEquals");
    case When::empty:
        return QStringLiteral("empty");
    case When::notEmpty:
        return QStringLiteral("notEmpty");
    }
    return {};
}

std::optional<CustomCondition::When> CustomCondition::whenFromRaw(const QString& raw)
{
    // Compares against rawValue() itself, so both directions share one spelling. A new test must
    // be added to this list too, or its name will not be read back.
    for (When w : {When::above, When::below, When::equals, When::notEquals, When::empty, When::notEmpty})
        if (raw == rawValue(w))
            return w;
    return std::nullopt;
}

QString CustomCondition::title(When when)
{
    switch (when) {
    case When::above:
        return L(QStringLiteral("custom.rule.above"), QStringLiteral("Above"));
    case When::below:
        return L(QStringLiteral("custom.rule.below"), QStringLiteral("Below"));
    case When::equals:
        return L(QStringLiteral("custom.cond.equals"), QStringLiteral("Is"));
    case When::notEquals:
        return L(QStringLiteral("custom.cond.notEquals"), QStringLiteral("Is not"));
    case When::empty:
        return L(QStringLiteral("custom.cond.empty"), QStringLiteral("Is empty"));
    case When::notEmpty:
        return L(QStringLiteral("custom.cond.notEmpty"), QStringLiteral("Has a value"));
    }
    return {};
}

bool CustomCondition::needsComparison(When when) { return when != When::empty && when != When::notEmpty; }

bool CustomCondition::holds(When when, const QString& text, std::optional<double> number,
                            const std::optional<QString>& than)
{
    const QString value = trimmedAll(text);
    const bool isEmpty = value.isEmpty() || value == conditionDash();
    switch (when) {
    case When::empty:
        return isEmpty;
    case When::notEmpty:
        return !isEmpty;
    case When::equals:
    case When::notEquals: {
        const QString other = trimmedAll(than.value_or(QString()));
        bool match = value.compare(other, Qt::CaseInsensitive) == 0;
        // Texts that differ may still be the same number: text "50 %" with number 50 equals
        // "50,0".
        if (!match && number) {
            const auto n = plainNumber(other);
            match = n && *n == *number;
        }
        return when == When::equals ? match : !match;
    }
    case When::above:
    case When::below: {
        // Without a number on both sides neither test holds, so "below" is not the opposite of
        // "above". Both are strict: 50 is not above 50.
        if (!number || !than)
            return false;
        const auto n = plainNumber(*than);
        if (!n)
            return false;
        return when == When::above ? *number > *n : *number < *n;
    }
    }
    return false;
}

std::optional<CustomAlert> CustomAlert::sanitized() const
{
    CustomAlert out;
    out.value = trimmedAll(value);
    // A value that is too long refuses the whole alert, as a shortened one would name something
    // else; an overlong message below is just cut.
    if (out.value.isEmpty() || Graphemes::count(out.value) > 200)
        return std::nullopt;
    out.when = when;
    // For empty and notEmpty a leftover `than` is dropped, because out starts without one.
    if (CustomCondition::needsComparison(when)) {
        if (!than || trimmedAll(*than).isEmpty())
            return std::nullopt;
        out.than = trimmedAll(*than);
    }
    // A message of blanks becomes none rather than an empty text.
    if (message) {
        const QString m = trimmedAll(*message);
        if (!m.isEmpty())
            out.message = Graphemes::prefix(m, 160);
    }
    return out;
}

} // namespace qv
