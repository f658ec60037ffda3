#pragma once

#include "services/weather/GeoSuggestion.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>
#include <optional>

namespace qv {

// Places by name from the geocoding host, as the user types.
namespace PlaceSearch {

// The request for the trimmed text; empty when under 2 characters remain.
QUrl searchURL(const QString& text, const QUrl& origin = QUrl());
// The suggestions of one answer; none when any result is unreadable.
std::optional<QList<GeoSuggestion>> parse(const QByteArray& body);
// What one search found, or why it found nothing.
struct Outcome {
    QList<GeoSuggestion> places;
    // Shown under the field in place of suggestions: no host reached, no
    // readable answer, or nothing of that name; none for short text.
    std::optional<QString> problem;
};
// Up to six places, or the problem; no request for short text.
QCoro::Task<Outcome> search(QString text);
// Up to six places; empty on any failure, and without a request for short text.
QCoro::Task<QList<GeoSuggestion>> searchCities(QString text);

} // namespace PlaceSearch
} // namespace qv
