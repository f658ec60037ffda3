/*
 * Declares the logging categories so that including files share the definitions in ModelLog.cpp.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGrid)
Q_DECLARE_LOGGING_CATEGORY(lcRegistry)
