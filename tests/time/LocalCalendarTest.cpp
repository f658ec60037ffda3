#include "TimeTestSupport.h"
#include "time/LocalCalendar.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// 2026-01-15 12:00 UTC: winter in the zones used here.
constexpr qint64 kWinterNoon = 1768478400000LL;

QString zoneinfo(const char* id)
{
    return QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(id);
}

// A private zone file watched in place of the system's, with TZ unset so
// that the zone comes from the file; all restored after.
class PrivateZoneFile {
public:
    explicit PrivateZoneFile(const char* id)
        : m_path(m_dir.filePath(QStringLiteral("localtime")))
        , m_hadVariable(qEnvironmentVariableIsSet("TZ"))
        , m_variable(qgetenv("TZ"))
    {
        EXPECT_TRUE(QFile::copy(zoneinfo(id), m_path));
        qunsetenv("TZ");
        tzset();
        LocalCalendar::setZoneFileForTests(QFile::encodeName(m_path));
        LocalCalendar::refreshZone();
    }
    ~PrivateZoneFile()
    {
        if (m_hadVariable)
            qputenv("TZ", m_variable);
        tzset();
        LocalCalendar::setZoneFileForTests({});
    }
    PrivateZoneFile(const PrivateZoneFile&) = delete;
    PrivateZoneFile& operator=(const PrivateZoneFile&) = delete;

    // A new file renamed over the old one, as zone tools replace it.
    void replaceWith(const char* id)
    {
        const QString next = m_dir.filePath(QStringLiteral("next"));
        ASSERT_TRUE(QFile::copy(zoneinfo(id), next));
        ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(m_path).constData()), 0);
    }
    // The same file written again in place.
    void writeOver(const char* id)
    {
        QFile source(zoneinfo(id));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile target(m_path);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(target.write(source.readAll()), 0);
    }
    // A link to a zone put in its place.
    void relinkTo(const char* id)
    {
        const QString next = m_dir.filePath(QStringLiteral("link"));
        ASSERT_TRUE(QFile::link(zoneinfo(id), next));
        ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(m_path).constData()), 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_hadVariable;
    QByteArray m_variable;
};

} // namespace

TEST(LocalCalendar, ZoneFileChangeIsSentWithoutATick)
{
    struct Case {
        const char* name;
        void (PrivateZoneFile::*change)(const char*);
    };
    const Case cases[] = {
        {"replaced by rename", &PrivateZoneFile::replaceWith},
        {"written over in place", &PrivateZoneFile::writeOver},
        {"a link put in its place", &PrivateZoneFile::relinkTo},
    };
    for (const Case& c : cases) {
        PrivateZoneFile file("Europe/Berlin");
        int sent = 0;
        const auto counting = QObject::connect(&LocalZone::shared(), &LocalZone::changed, [&sent] { ++sent; });

        // Nothing changed: nothing sent, however often the clock looks.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(LocalCalendar::refreshZone()) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(sent, 0) << c.name;

        (file.*c.change)("Asia/Tokyo");
        // Sent from the event loop, without the clock asking; once is enough.
        EXPECT_TRUE(qv::test::waitUntil([&sent] { return sent > 0; })) << c.name;
        EXPECT_FALSE(LocalCalendar::refreshZone()) << c.name;

        // The watch follows the new file.
        (file.*c.change)("America/New_York");
        const int before = sent;
        EXPECT_TRUE(qv::test::waitUntil([&] { return sent > before; })) << c.name;
        QObject::disconnect(counting);
    }
}

TEST(LocalCalendar, ZoneVariableIsSeenAtTheNextLookWhileTheFileIsWatched)
{
    PrivateZoneFile file("Europe/Berlin");
    int sent = 0;
    const auto counting = QObject::connect(&LocalZone::shared(), &LocalZone::changed, [&sent] { ++sent; });
    {
        qv::test::ScopedZone zone("America/New_York");
        EXPECT_TRUE(LocalCalendar::refreshZone());
        EXPECT_EQ(LocalCalendar::offsetFromUtc(kWinterNoon), -5 * 3600);
        EXPECT_EQ(LocalCalendar::zone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(kWinterNoon, Qt::UTC)), -5 * 3600);
    }
    // Unset again: back to the file, and watching it again.
    EXPECT_TRUE(LocalCalendar::refreshZone());
    EXPECT_EQ(sent, 2);
    file.replaceWith("Asia/Tokyo");
    EXPECT_TRUE(qv::test::waitUntil([&sent] { return sent == 3; }));
    QObject::disconnect(counting);
}
