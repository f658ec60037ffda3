#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The "github" settings keys: the repository of the build state, and the seed
// pictures set. The token is no option: it lives in the secret store.
struct GitHubOptions {
    static const WidgetOption& repo();
    static const WidgetOption& stateSeed(); // "_state": "failed", "loading", anything else: the connect notice
    static const WidgetSchema& declared();
};

} // namespace qv
