/*
 * Defines each logging category once for the whole program; the quoted names are what Qt's logging
 * filter rules match.
 */
#include "ModelLog.h"

Q_LOGGING_CATEGORY(lcGrid, "quorvane.grid")
Q_LOGGING_CATEGORY(lcRegistry, "quorvane.registry")
