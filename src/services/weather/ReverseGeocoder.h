#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>
#include <optional>

namespace qv {

struct PlaceInfo;

// Names a coordinate through the reverse-geocoding host (a Nominatim-style
// JSON answer). It is off while the host preference is empty, the default.
namespace ReverseGeocoder {

QUrl reverseURL(double latitude, double longitude, const QUrl& origin);
std::optional<PlaceInfo> parse(const QByteArray& body);
// None when off, on any failure, or when the answer names nothing.
QCoro::Task<std::optional<PlaceInfo>> placeInfo(double latitude, double longitude);

} // namespace ReverseGeocoder
} // namespace qv
