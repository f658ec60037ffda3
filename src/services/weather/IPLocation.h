#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// An approximate place from the public network address.
struct IPLocation {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> city;    // never empty when present
    std::optional<QString> country; // two letters, upper case
    bool operator==(const IPLocation&) const = default;
};

// The outcome of one lookup over all providers.
struct IPLookup {
    std::optional<IPLocation> location;
    bool unreliable = false; // no place, and a provider named a proxy network
    bool unreachable = false; // no place, and no provider answered at all
};

// One provider's answer read with the one tolerant rule set.
struct IPAnswer {
    IPLocation location;
    std::optional<QString> org;
};

namespace IPLocator {

std::optional<IPAnswer> parseIPLocation(const QByteArray& body);
bool looksLikeProxy(const std::optional<QString>& organisation);
// The three providers' addresses, in the order they are asked.
QList<QUrl> ipProviders();
// Asks the providers one after another (8 s each) until one gives a usable place.
QCoro::Task<IPLookup> fetchIPLocation();

} // namespace IPLocator
} // namespace qv
