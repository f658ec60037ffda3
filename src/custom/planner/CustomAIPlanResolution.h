#pragma once

#include "CustomAIPlanShared.h"

#include <QList>
#include <QString>
#include <variant>

// One piece of a plan resolved through the catalogue into display lines.
namespace qv::CustomAIPlan {

struct Resolution {
    // The lines in display order, or the text naming what is missing (empty:
    // nothing to report).
    std::variant<QList<Line>, QString> value = QString();

    static Resolution ofLines(QList<Line> lines) { return {std::move(lines)}; }
    static Resolution missing(QString what) { return {std::move(what)}; }
    bool isMissing() const { return std::holds_alternative<QString>(value); }
    // Empty for a missing piece.
    QList<Line> lines() const { return isMissing() ? QList<Line>() : std::get<QList<Line>>(value); }
    // Empty for resolved lines.
    QString missingText() const { return isMissing() ? std::get<QString>(value) : QString(); }
    bool operator==(const Resolution&) const = default;
};

// The piece's lines, or what is missing. Only a place lookup fetches.
QCoro::Task<Resolution> resolve(Piece piece, Shared& shared, const Fetch& fetch);

// One path component a service address may carry: 1 to 100 letters, digits,
// "-", "_" and "."; never ".", ".." or a name starting with ".".
bool isSafeName(const QString& text);

} // namespace qv::CustomAIPlan
