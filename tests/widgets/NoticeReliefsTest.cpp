#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "widgets/weather/WeatherTileModel.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The marks the tiles' notices and waiting views draw, all at 18 points or
// more: a name without its picture would quietly stay flat.
QSet<QString> namesTheNoticesDraw()
{
    QSet<QString> names;
    // Weather: the status of its place's service.
    using K = WeatherStatus::Kind;
    for (const K kind : {K::loading, K::denied, K::notFound, K::failed})
        names << WeatherStatus{kind, {}}.symbol();
    // The names the other tiles write in their own notice and waiting code.
    for (const char* name : {
             // revenue
             "banknote", "chart.line.uptrend.xyaxis", "wifi.slash", "exclamationmark.triangle.fill",
             // reminders
             "checklist", "lock.fill",
             // activity, disk, air quality
             "chart.bar.xaxis", "internaldrive", "location",
             // sunrise & sunset, and the place lookup's trouble it shares with air quality
             "sunrise.fill", "mappin.slash",
             // web page
             "globe", "exclamationmark.triangle",
             // stocks
             "questionmark.circle",
             // GitHub
             "chevron.left.forwardslash.chevron.right",
             // the smart home settings' connection test (14 points)
             "house",
             // sports
             "soccerball", "wifi.exclamationmark", "list.number",
             // photos
             "photo", "photo.badge.exclamationmark", "photo.on.rectangle.angled"})
        names << QString::fromLatin1(name);
    return names;
}

} // namespace

TEST(NoticeReliefs, EveryMarkANoticeOrWaitingViewDrawsHasAPicture)
{
    const QSet<QString> names = namesTheNoticesDraw();
    ASSERT_FALSE(names.contains(QString()));
    for (const QString& name : names) {
        EXPECT_TRUE(SymbolLibrary::instance().contains(name)) << name.toStdString();
        EXPECT_EQ(kit::Symbol3DPictures::image(name).size(), QSize(192, 192)) << name.toStdString();
        EXPECT_FALSE(kit::Symbol3DPictures::shade(name).isNull()) << name.toStdString();
    }
}
