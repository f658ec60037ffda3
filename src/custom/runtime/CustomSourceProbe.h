#pragma once

#include <QString>
#include <optional>

namespace qv {

// The one fetcher of custom widget sources. Its failure record is shared by
// every reader of a source, file sources included.
class CustomSourceProbe {
public:
    // Why a source could not be read, as one line.
    struct Failure {
        QString message;
        std::optional<int> status; // the HTTP status when there was one
        bool operator==(const Failure&) const = default;
    };
};

} // namespace qv
