#pragma once

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "support/ScopedZone.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace qv::test {

// English (United States) as the interface locale, UTC as the zone, and a
// fixed moment to render against: 2026-03-10 12:00:00 UTC.
class CustomFixture : public ::testing::Test {
protected:
    CustomFixture()
        : zone("UTC")
    {
        qputenv("QVX_LANGUAGE", "en");
        Localization::setSystemLocaleForTesting(QStringLiteral("en_US"));
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~CustomFixture() override
    {
        Localization::setSystemLocaleForTesting(QString());
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    static QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
    }
    const QDateTime now = utc(2026, 3, 10, 12, 0, 0);
    ScopedZone zone;
};

} // namespace qv::test
