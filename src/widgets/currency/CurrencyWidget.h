#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QStringList>
#include <optional>

namespace qv {

// The "currency" kind: one base currency against a few targets, from the
// central bank's reference rates.
struct CurrencyWidget {
    CurrencyWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The 31 offered codes, in the order of the picker and the chips.
    static const QStringList& supported();
    static const QStringList& defaultTargets(); // USD, GBP, CHF
    // Units of a code per 1 EUR, the demo figures.
    static std::optional<double> exampleEurRate(const QString& code);
    // rate(to) ÷ rate(from) through the euro; none for a code outside the table.
    static std::optional<double> exampleRate(const QString& from, const QString& to);

    // "base" upper-cased when offered, else "EUR".
    static QString base(const WidgetSettings* settings);
    // "targets" split at ",", trimmed, upper-cased, offered and first of its
    // kind; the defaults when nothing is left.
    static QStringList targets(const WidgetSettings* settings);
    // The targets after a click on a chip: removed when listed (never the
    // last one), else appended. None when nothing changes.
    static std::optional<QStringList> toggled(const WidgetSettings* settings, const QString& code);

    // The flag of a code's region as regional indicators ("EU" for EUR); empty when none.
    static QString flag(const QString& code);
    static QString label(const QString& code); // flag, a space and the code; the bare code without a flag
};

} // namespace qv
