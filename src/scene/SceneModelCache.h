#pragma once

#include "scene/SceneModel.h"

#include <QString>

#include <functional>

namespace qv {

// The twelve most recently composed scene models, first in, first out.
class SceneModelCache {
public:
    static constexpr int capacity = 12;
    // The kept model for `key`, or `make`'s result (composed outside the lock).
    static SceneModel model(const QString& key, const std::function<SceneModel()>& make);
    static void clear();
};

} // namespace qv
