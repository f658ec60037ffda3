#pragma once

#include <QLoggingCategory>

namespace qv {
// The custom widget store and runtime: failed sources, refused saves.
Q_DECLARE_LOGGING_CATEGORY(lcCustom)
} // namespace qv
