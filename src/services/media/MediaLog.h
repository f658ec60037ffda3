#pragma once

#include <QLoggingCategory>

namespace qv {
// "quorvane.media": warnings by default; info lines (tracks changing, covers,
// commands) when QT_LOGGING_RULES asks. Titles and artists never appear.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
} // namespace qv
