#pragma once

#include "model/WidgetOption.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

namespace qv {

// The texts of one case of a stored enumeration: its raw value as stored, its
// label key and English label. Tables of them list the cases in order.
struct CaseText {
    const char* raw;
    const char* labelKey;
    const char* english;

    // The position of the row whose raw value is exactly `raw` (case included).
    template <std::size_t N>
    static std::optional<int> find(const CaseText (&rows)[N], const std::optional<QString>& raw)
    {
        if (raw)
            for (std::size_t i = 0; i < N; ++i)
                if (*raw == QLatin1String(rows[i].raw))
                    return int(i);
        return std::nullopt;
    }

    // The rows as the choices of a settings selector.
    template <std::size_t N>
    static QList<WidgetOptionValue> optionValues(const CaseText (&rows)[N])
    {
        QList<WidgetOptionValue> out;
        for (const CaseText& row : rows)
            out.append({QString::fromLatin1(row.raw), QString::fromLatin1(row.labelKey), QString::fromLatin1(row.english)});
        return out;
    }

    // The label in the interface language.
    QString label() const;
};

} // namespace qv
