/*
 * Defines three logging categories, each switched by its name in Qt's logging rules.
 */
#include "ServicesLog.h"

Q_LOGGING_CATEGORY(lcAgent, "quorvane.agent")
Q_LOGGING_CATEGORY(lcURL, "quorvane.url")
Q_LOGGING_CATEGORY(lcShortcuts, "quorvane.shortcuts")
