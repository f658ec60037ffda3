/*
 * Prepares one promotional picture and has it painted into a PNG. render() pins the clock and
 * battery first, makes separate stores for the looks that need their own theme settings, passes
 * raw pointers into them to a board view and hands that view to the picture writer. Pins and
 * stores are locals declared before the view, so they outlive it. A failed store or write ends the
 * render with the reason in `why`.
 */
#include "tools/promo/PromoRender.h"

#include "look/ThemeStore.h"
#include "platform/BatteryReader.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "tools/promo/PromoBoard.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <algorithm>

namespace qv::PromoRender {

namespace {

std::function<QStringList()>& languageSource()
{
    static std::function<QStringList()> source;
    return source;
}

// Pins for one render, put back as they were when it ends.
class Pins {
public:
    // Both old pins are read in the initialiser list, before the body replaces them; the
    // destructor depends on that.
    Pins()
        : m_clock(SnapshotClock::pinned())
        , m_battery(BatteryReader::pinned)
    {
        const QDateTime now = SnapshotClock::systemNow().toLocalTime();
        const QDateTime at(now.date(), QTime(10, 9, 0));
        // Where no valid 10:09 can be formed for today, the pin is cleared rather than set to an
        // invalid time.
        SnapshotClock::setPinned(at.isValid() ? std::optional<QDateTime>(at) : std::nullopt);
        BatterySnapshot battery;
        battery.percent = 80;
        battery.isCharging = false;
        battery.isPluggedIn = false;
        battery.hasBattery = true;
        battery.timeToEmpty = 320;
        battery.timeToFull = -1;
        BatteryReader::pinned = battery;
    }
    ~Pins()
    {
        SnapshotClock::setPinned(m_clock);
        BatteryReader::pinned = m_battery;
    }
    Pins(const Pins&) = delete;
    Pins& operator=(const Pins&) = delete;

private:
    std::optional<QDateTime> m_clock;
    std::optional<BatterySnapshot> m_battery;
};

// Regular files only, read within the reader's allocation limit; anything
// else is no badge.
QImage badge(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() <= 0)
        return {};
    QImageReader reader(path);
    // The limit is in megabytes and works beside the dimension check: 8192 × 8192 at four bytes a
    // pixel passes that check but needs 256 MB, so read() gives a null image, which means no
    // badge.
    reader.setAllocationLimit(64);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 8192 || size.height() > 8192)
        return {};
    return reader.read();
}

} // namespace

void setLanguageSource(std::function<QStringList()> source) { languageSource() = std::move(source); }

CaptureResult render(const Request& request)
{
    const Pins pins;
    QString why;
    auto main = CaptureStores::make({}, &why);
    // Tried only once the first store exists, so `why` keeps the first failure's reason.
    auto dark = main ? CaptureStores::make({}, &why) : std::nullopt;
    if (!main || !dark)
        return CaptureResult::failed(why);
    dark->theme->setGlassStyle(GlassStyle::frosted);
    dark->theme->setGlassStrength(request.scene ? 1.0 : 0.95);
    dark->theme->setGlassTint(GlassTint::dark);
    main->theme->setUniformColors(false);
    dark->theme->setUniformColors(false);

    // The custom-widget scene's own store, in the liquid style.
    std::optional<CaptureStores> third;
    if (request.scene && *request.scene == 4) {
        third = CaptureStores::make({}, &why);
        if (!third)
            return CaptureResult::failed(why);
        third->theme->setUniformColors(false);
        third->theme->setGlassStyle(GlassStyle::liquid);
    }

    PromoBoard::Options options;
    options.triple = request.triple || request.scene.has_value();
    // Clamping keeps the narrowing to int in range without turning an unknown scene into a known
    // one: 5000 becomes 1000, still outside 1 to 5.
    if (request.scene)
        options.scene = int(std::clamp<qint64>(*request.scene, -1000, 1000));
    options.storeCount = request.storeCount;
    options.badge = badge(request.badgePath);
    options.theme = main->theme.get();
    options.darkTheme = dark->theme.get();
    options.customTheme = third ? third->theme.get() : nullptr;
    options.ticker = main->clock.get();
    options.languages = languageSource() ? languageSource()() : QLocale::system().uiLanguages();
    PromoBoardView view(std::move(options));
    if (!PictureWriter::writePNG(&view, request.path, request.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::PromoRender
