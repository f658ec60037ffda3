#pragma once

#include <QString>
#include <optional>

namespace qv {

// Why a weather request gave no result.
enum class WxFetchError {
    badURL,      // the request address cannot be formed
    badStatus,   // not an accepted HTTP status
    malformed,   // the answer decoded but lacks what a reading needs or holds impossible values
    undecodable, // the body is not JSON of the expected shape
    tooLarge,    // the body passed its size cap while downloading
    offline,     // no network
    timedOut,
    network,     // any other transport failure
};

namespace WxFetchErrors {
QString name(WxFetchError error);
// The user's one-line message (offline, timed out, network, impossible
// data, else unavailable).
QString message(WxFetchError error);
} // namespace WxFetchErrors

// A value or the reason there is none.
template <typename T>
struct WxResult {
    std::optional<T> value;
    WxFetchError error = WxFetchError::malformed;

    static WxResult ok(T v) { return WxResult{std::move(v), WxFetchError::malformed}; }
    static WxResult fail(WxFetchError e) { return WxResult{std::nullopt, e}; }
    explicit operator bool() const { return value.has_value(); }
};

} // namespace qv
