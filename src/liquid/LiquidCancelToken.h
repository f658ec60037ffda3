#pragma once

#include <functional>
#include <memory>

namespace qv {

// A cancellation flag shared by a requester and its background work. Copies
// share one flag; cancel() may be called from any thread.
class LiquidCancelToken {
public:
    LiquidCancelToken();

    void cancel() const;
    bool isCancelled() const;

    // Runs `hook` once on cancellation, on the cancelling thread; at once when
    // the token is already cancelled.
    void onCancel(std::function<void()> hook) const;

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace qv
