#include "kit/Symbol3D.h"
#include "platform/AudioDevices.h"
#include "services/appusage/AppUsageLedger.h"
#include "widgets/appusage/AppUsageWidget.h"
#include "widgets/btdevices/BTDevicesWidget.h"
#include "widgets/weather/WeatherTileModel.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// What a tile's data can name where the tile draws it as a 3D symbol of 12
// points or more: a name without its picture would quietly stay flat.
QSet<QString> namesTheTilesDraw()
{
    QSet<QString> names;
    // Weather: the headline and the big strips' conditions, day and night, sample and live.
    const QDateTime noon(QDate(2026, 6, 21), QTime(12, 0), QTimeZone::utc());
    for (const WxCondition c : {WxCondition::clear, WxCondition::clouds, WxCondition::rain, WxCondition::snow}) {
        names << WeatherTileModel::symbol(c);
        for (const WxReading& r : {WeatherTileModel::pictureReading(c, noon), WeatherTileModel::previewReading(c, noon)}) {
            for (const WxHourEntry& h : r.hourly)
                names << h.symbol;
            for (const WxDayEntry& d : r.daily)
                names << d.symbol;
        }
    }
    names << QStringLiteral("moon.stars.fill");
    // Audio: the output switch shows the current output's device.
    using T = platform::AudioTransport;
    for (const T t : {T::unknown, T::builtIn, T::usb, T::bluetooth, T::bluetoothLE, T::airPlay, T::hdmi, T::displayPort}) {
        platform::AudioDevice d;
        d.name = QStringLiteral("Out");
        d.hasOutput = true;
        d.transport = t;
        names << d.symbol();
    }
    names << QStringLiteral("speaker.slash.fill");
    // App Time: a kind of use on its plate, from a 24-point plate.
    for (const AppCategory c : {AppCategory::work, AppCategory::communication, AppCategory::web, AppCategory::creative,
                                AppCategory::entertainment, AppCategory::other})
        names << AppUsageWidget::categorySymbol(c);
    // Battery: the Mac's ring and the sample accessories' rings.
    names << QStringLiteral("laptopcomputer");
    for (const BTDevice& d : BTDevicesWidget::demoDevices())
        names << d.symbol;
    return names;
}

} // namespace

TEST(TileReliefs, EveryNameATilesDataGivesItsLargeSymbolsHasAPicture)
{
    const QSet<QString> names = namesTheTilesDraw();
    ASSERT_FALSE(names.contains(QString()));
    for (const QString& name : names) {
        EXPECT_EQ(kit::Symbol3DPictures::image(name).size(), QSize(192, 192)) << name.toStdString();
        EXPECT_FALSE(kit::Symbol3DPictures::shade(name).isNull()) << name.toStdString();
    }
}
