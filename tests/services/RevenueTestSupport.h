/*
 * Builds Decimal and UTC QDateTime values from Latin-1 literals, so tests can state amounts and
 * times briefly.
 */
#pragma once

#include "services/revenue/Decimal.h"

#include <QDateTime>
#include <QString>

namespace qv::revenuetest {

inline Decimal dec(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

inline QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace qv::revenuetest
