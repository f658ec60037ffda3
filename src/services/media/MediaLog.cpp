/*
 * Holds the one definition of the category that the media sources log to.
 */
#include "services/media/MediaLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcMedia, "quorvane.media", QtWarningMsg)
} // namespace qv
