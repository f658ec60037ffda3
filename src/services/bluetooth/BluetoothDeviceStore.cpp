/*
 * Merges the devices BlueZ reports, the battery levels read from it and a remembered list in the
 * preferences into one device list, and runs connect, disconnect and power-on requests. The static
 * functions hold the matching rules and work on their arguments alone; the members below them hold
 * the state. A BlueZ change starts a short timer that leads to rescan, which calls scan, saves the
 * remembered list when it differs and emits changed when the result does. Battery readings arrive
 * later through applyBatteries and cause another rescan. Connect attempts end in finishConnect,
 * which forces a fresh scan.
 */
#include "services/bluetooth/BluetoothDeviceStore.h"

#include "platform/BluezClient.h"
#include "platform/DefaultAudioOutput.h"
#include "platform/OffMainThread.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcDevices, "quorvane.devices")

namespace qv {

namespace {

// Together with kPowerPollMs this bounds the wait for the radio: 32 polls of 250 ms are 8 s.
constexpr int kPowerPolls = 32;
constexpr int kPowerPollMs = 250;
constexpr int kConnectSettleMs = 700;
constexpr int kSoundTries = 20;
constexpr int kSoundWaitMs = 250;
constexpr int kNameLimit = 64;
// Remembered dates are seconds since 2001-01-01 00:00 UTC.
const QDateTime kReferenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// Strips spaces and tabs only, so other white space at the ends survives, unlike with
// QString::trimmed. The text kept is the half-open range from a to b, which is empty when the
// input is all blanks.
QString trimmedSpaces(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isSpaceOrTab(s[a]))
        ++a;
    while (b > a && isSpaceOrTab(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

} // namespace

bool BTDevice::canConnectFromMac() const { return BluetoothDeviceStore::canConnectFromMac(name); }

BluetoothDeviceStore::BluetoothDeviceStore(platform::BluezClient* client, Preferences* preferences, QObject* parent)
    : BluetoothDeviceStore(std::function<platform::BluezClient*()>([client] { return client; }), preferences, parent)
{
    // Creates the client at once, so its change signal is already followed before the first
    // refresh. The factory constructor leaves that to the first call that needs a client.
    this->client();
}

BluetoothDeviceStore::BluetoothDeviceStore(std::function<platform::BluezClient*()> makeClient, Preferences* preferences,
                                           QObject* parent)
    : QObject(parent)
    , m_makeClient(std::move(makeClient))
    , m_preferences(preferences)
{
    // Each change restarts this single-shot timer, so a burst of signals less than 30 ms apart
    // ends in one rescan after the last of them.
    m_follow.setSingleShot(true);
    m_follow.setInterval(30);
    connect(&m_follow, &QTimer::timeout, this, [this] {
        // Once BlueZ has answered, or when it went away with devices shown.
        if (m_client && (m_client->answered() || !m_devices.isEmpty() || !m_bluetoothOn))
            rescan(QDateTime::currentDateTimeUtc());
    });
    m_failureEnd.setSingleShot(true);
    // Listeners ask recentlyFailed again on changed. Rearming afterwards covers other marks that
    // are still recent, since one run of the timer ends only the earliest.
    connect(&m_failureEnd, &QTimer::timeout, this, [this] {
        emit changed();
        scheduleFailureEnd();
    });
}

// Makes the client on first use. The factory is dropped after one call, even when it returned
// null, so creation is tried once and callers must check the result.
platform::BluezClient* BluetoothDeviceStore::client()
{
    if (!m_client && m_makeClient) {
        m_client = m_makeClient();
        m_makeClient = nullptr;
        if (m_client)
            connect(m_client, &platform::BluezClient::changed, this, [this] { m_follow.start(); });
    }
    return m_client;
}

BluetoothDeviceStore& BluetoothDeviceStore::shared()
{
    // Created on first use and never deleted here, so the store and its timers are not torn down
    // with the other static objects at exit. The factory also puts off touching the shared client
    // until client() is first called.
    static BluetoothDeviceStore* store
        = new BluetoothDeviceStore([] { return &platform::BluezClient::shared(); }, &Preferences::standard());
    return *store;
}

// Reads m_client directly rather than through client(), so asking never creates the client. Before
// the first refresh of a lazily built store the answer is therefore false.
bool BluetoothDeviceStore::authorized() const { return m_client && m_client->answered() && m_client->hasAdapter(); }

// --- the rules ---

QString BluetoothDeviceStore::normalize(const QString& address)
{
    // Keeps hex digits alone, in lower case, so AA:BB:CC:DD:EE:FF and aa-bb-cc-dd-ee-ff both
    // become aabbccddeeff. Scans, the remembered list and the sound output match compare addresses
    // in this form; text without hex digits gives an empty string, which callers skip.
    QString out;
    out.reserve(address.size());
    for (const QChar c : address) {
        const QChar l = c.toLower();
        if ((l >= u'0' && l <= u'9') || (l >= u'a' && l <= u'f'))
            out += l;
    }
    return out;
}

QString BluetoothDeviceStore::dashed(const QString& address)
{
    // Only a 12-character address is split, so aabbccddeeff becomes aa-bb-cc-dd-ee-ff and anything
    // else comes back unchanged.
    if (address.size() != 12)
        return address;
    QStringList pairs;
    for (int i = 0; i < 12; i += 2)
        pairs << address.mid(i, 2);
    return pairs.join(u'-');
}

// Battery levels are stored and looked up by this key, and remembered names are compared with live
// ones through it. Both sides have to use it, or a difference in case or outer blanks would break
// the match.
QString BluetoothDeviceStore::nameKey(const QString& name) { return trimmedSpaces(name).toLower(); }

QString BluetoothDeviceStore::cleanName(const QString& name)
{
    // A peer names its device: line breaks and control characters become
    // spaces, and a very long name is cut without splitting a character.
    QString out;
    out.reserve(std::min<qsizetype>(name.size(), kNameLimit + 1));
    for (const QChar c : name) {
        if (out.size() >= kNameLimit)
            break;
        out += (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) ? QChar(u' ') : c;
    }
    // The cut counts UTF-16 units, so unit 64 can be the first half of a surrogate pair. Dropping
    // it leaves 63 units instead of a broken character.
    if (out.size() == kNameLimit && out.back().isHighSurrogate())
        out.chop(1);
    // Shorter than the input means something was cut: a 70-unit name becomes its first 64 units
    // plus the ellipsis, less any blanks at the cut.
    if (out.size() < name.size())
        out = out.trimmed() + QChar(0x2026);
    // A long name whose kept part was all blanks is now a lone ellipsis. It is returned as empty,
    // so that scan falls back to the remembered or generic name.
    return out.trimmed() == QString(QChar(0x2026)) ? QString() : out.trimmed();
}

bool BluetoothDeviceStore::canConnectFromMac(const QString& name)
{
    const QString n = name.toLower();
    for (const char* word : {"iphone", "ipad", "apple watch", "watch von", "iphone von", "ipad von"})
        if (n.contains(QLatin1String(word)))
            return false;
    return true;
}

QString BluetoothDeviceStore::minorTypeForIcon(const QString& icon)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("input-keyboard"), QStringLiteral("keyboard")},
        {QStringLiteral("input-mouse"), QStringLiteral("mouse")},
        {QStringLiteral("audio-headset"), QStringLiteral("headset")},
        {QStringLiteral("audio-headphones"), QStringLiteral("headphone")},
        {QStringLiteral("audio-card"), QStringLiteral("speaker")},
        {QStringLiteral("phone"), QStringLiteral("phone")},
        {QStringLiteral("input-gaming"), QStringLiteral("gamepad")},
    };
    // An icon outside the table gives an empty string, which makes scan choose the symbol from the
    // name and device class instead.
    return table.value(icon);
}

std::optional<QString> BluetoothDeviceStore::symbolForMinorType(const QString& minorType)
{
    const QString t = minorType.toLower();
    // The first match wins and the test is a substring test, so order matters: "headphone" also
    // contains "phone" and has to come before it.
    static const std::pair<const char*, const char*> rules[] = {
        {"keyboard", "keyboard.fill"},   {"trackpad", "rectangle.and.hand.point.up.left.fill"},
        {"mouse", "computermouse.fill"}, {"headphone", "headphones"},
        {"headset", "headphones"},       {"speaker", "hifispeaker.fill"},
        {"watch", "applewatch"},         {"gamepad", "gamecontroller.fill"},
        {"phone", "iphone"},
    };
    for (const auto& [word, symbol] : rules)
        if (t.contains(QLatin1String(word)))
            return QString::fromLatin1(symbol);
    return std::nullopt;
}

QString BluetoothDeviceStore::symbolForName(const QString& name, quint32 major, quint32 minor)
{
    const QString n = name.toLower();
    const auto has = [&](const char* w) { return n.contains(QLatin1String(w)); };
    // Names are tried before the class numbers, again with the narrower words first: "headphone"
    // must be caught before the test for "phone" further down.
    if (has("airpods"))
        return QStringLiteral("airpodspro");
    if (has("headphone") || has("headset") || has("buds"))
        return QStringLiteral("headphones");
    if (has("keyboard"))
        return QStringLiteral("keyboard.fill");
    if (has("trackpad"))
        return QStringLiteral("rectangle.and.hand.point.up.left.fill");
    if (has("mouse"))
        return QStringLiteral("computermouse.fill");
    if (has("iphone") || has("phone"))
        return QStringLiteral("iphone");
    if (has("watch"))
        return QStringLiteral("applewatch");
    if (has("speaker"))
        return QStringLiteral("hifispeaker.fill");
    // These are the major numbers of the Bluetooth class of device, reached when no word in the
    // name matched. An unlisted number gets the generic wave symbol.
    switch (major) {
    case 2:
        return QStringLiteral("iphone");
    case 4:
        return minor == 5 ? QStringLiteral("hifispeaker.fill") : QStringLiteral("headphones");
    case 5:
        // For peripherals the top two of the six minor bits tell keyboard (1), pointer (2) or both
        // (3). Class 0x2540 arrives from scan as major 5 and minor 16, and 16 >> 4 is 1, a
        // keyboard.
        switch ((minor >> 4) & 3) {
        case 1:
        case 3:
            return QStringLiteral("keyboard.fill");
        case 2:
            return QStringLiteral("computermouse.fill");
        default:
            return QStringLiteral("wave.3.right");
        }
    case 7:
        return QStringLiteral("applewatch");
    default:
        return QStringLiteral("wave.3.right");
    }
}

std::optional<int> BluetoothDeviceStore::blePercent(const QHash<QString, int>& byName, const QString& name)
{
    const QString key = nameKey(name);
    if (key.isEmpty())
        return std::nullopt;
    // An exact key wins outright; the prefix search below is for names that one source gives in a
    // shorter form.
    if (const auto it = byName.constFind(key); it != byName.cend())
        return *it;
    std::optional<int> best;
    qsizetype bestOverlap = 0;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        // Either name may be the shorter one. With "desk mouse" stored, "Desk Mouse 2" matches
        // with an overlap of 10, the length of the shorter key.
        if (!key.startsWith(it.key()) && !it.key().startsWith(key))
            continue;
        const qsizetype overlap = std::min(key.size(), it.key().size());
        // Overlaps under three characters are too weak to count, and among the rest the longest
        // wins, so a more specific stored name beats a general one.
        if (overlap < 3 || overlap <= bestOverlap)
            continue;
        bestOverlap = overlap;
        best = *it;
    }
    return best;
}

// Builds the next remembered list: connected devices first with fresh data, then the previous
// entries not yet in it. Addresses stay unique because the first entry for each wins, and the
// limit is applied after sorting, so the oldest entries are the ones that drop out.
QList<RememberedDevice> BluetoothDeviceStore::remember(const QList<BTDevice>& connected, const QList<RememberedDevice>& previous,
                                                       const QDateTime& now)
{
    QList<RememberedDevice> list;
    QSet<QString> inList;
    const auto previousOf = [&](const QString& address) -> const RememberedDevice* {
        for (const RememberedDevice& r : previous)
            if (r.address == address)
                return &r;
        return nullptr;
    };
    for (const BTDevice& d : connected) {
        if (inList.contains(d.address))
            continue;
        const RememberedDevice* prev = previousOf(d.address);
        RememberedDevice r{d.address, d.name, d.symbol, -1, now};
        // An unchanged device moves its date at most once a minute.
        if (prev && prev->lastSeen.secsTo(now) < 60)
            r.lastSeen = prev->lastSeen;
        // An unknown level does not erase a known one: with percent -1 now and 80 stored, 80
        // stays. Without an earlier entry it remains -1.
        r.lastPercent = d.percent >= 0 ? d.percent : prev ? prev->lastPercent : -1;
        list << r;
        inList.insert(d.address);
    }
    for (const RememberedDevice& r : previous)
        if (!inList.contains(r.address)) {
            list << r;
            inList.insert(r.address);
        }
    std::stable_sort(list.begin(), list.end(), [](const RememberedDevice& a, const RememberedDevice& b) { return a.lastSeen > b.lastSeen; });
    if (list.size() > rememberedLimit)
        list.resize(rememberedLimit);
    return list;
}

QSet<QString> BluetoothDeviceStore::rememberedToShow(const QList<RememberedDevice>& remembered, const QSet<QString>& liveAddresses,
                                                     const QSet<QString>& liveNames)
{
    QSet<QString> names;
    for (const QString& n : liveNames)
        names.insert(nameKey(n));
    // Newest first matters here, because the first entry to claim a name is shown and later ones
    // with the same name are hidden.
    QList<RememberedDevice> sorted = remembered;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RememberedDevice& a, const RememberedDevice& b) { return a.lastSeen > b.lastSeen; });
    QSet<QString> show;
    for (const RememberedDevice& r : sorted) {
        if (liveAddresses.contains(r.address))
            continue;
        const QString key = nameKey(r.name);
        // A remembered device is also hidden when a live one bears its name, even under another
        // address. Two remembered entries named "Desk Mouse" likewise collapse into the one seen
        // last.
        if (names.contains(key))
            continue;
        names.insert(key);
        show.insert(r.address);
    }
    return show;
}

// Reads stored data strictly, because the preferences may hold anything. Empty or malformed JSON
// gives an empty list, and what is read passes through the same name and address cleaning as live
// devices.
QList<RememberedDevice> BluetoothDeviceStore::decodeRemembered(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<RememberedDevice> list;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QJsonValue address = o.value(QLatin1String("address")), name = o.value(QLatin1String("name")),
                         symbol = o.value(QLatin1String("symbol")), percent = o.value(QLatin1String("lastPercent")),
                         seen = o.value(QLatin1String("lastSeen"));
        // Every key is required; one bad entry makes the whole list unreadable.
        if (!v.isObject() || !address.isString() || !name.isString() || !symbol.isString() || !percent.isDouble() || !seen.isDouble()
            || !std::isfinite(seen.toDouble()) || std::abs(seen.toDouble()) > 1e11)
            return {};
        const double p = percent.toDouble();
        const QString key = normalize(address.toString());
        // An address without a single hex digit drops just this entry; the others are kept.
        if (key.isEmpty())
            continue;
        // A level that is not a whole number from 0 to 100 becomes -1, unknown: 55 stays, 55.5 and
        // 101 do not. The bound of 1e11 seconds checked above keeps the product with 1000 at or
        // below 1e14, well inside a qint64.
        list << RememberedDevice{key, cleanName(name.toString()), symbol.toString().left(64),
                                 (p >= 0 && p <= 100 && p == std::floor(p)) ? int(p) : -1,
                                 kReferenceDate.addMSecs(qint64(std::llround(seen.toDouble() * 1000)))};
    }
    std::stable_sort(list.begin(), list.end(), [](const RememberedDevice& a, const RememberedDevice& b) { return a.lastSeen > b.lastSeen; });
    if (list.size() > rememberedLimit)
        list.resize(rememberedLimit);
    return list;
}

QByteArray BluetoothDeviceStore::encodeRemembered(const QList<RememberedDevice>& list)
{
    QJsonArray array;
    // Writes the same five keys that decodeRemembered demands, so a key renamed on one side alone
    // makes the stored list unreadable. Dates keep their milliseconds as a fraction of a second.
    for (const RememberedDevice& r : list)
        array.append(QJsonObject{{QStringLiteral("address"), r.address},
                                 {QStringLiteral("name"), r.name},
                                 {QStringLiteral("symbol"), r.symbol},
                                 {QStringLiteral("lastPercent"), r.lastPercent},
                                 {QStringLiteral("lastSeen"), kReferenceDate.msecsTo(r.lastSeen) / 1000.0}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Pure function of its arguments: paired devices come first, then remembered ones not covered by
// them, with the next remembered list alongside. Nothing is stored or announced here; rescan does
// that.
BluetoothDeviceStore::Scan BluetoothDeviceStore::scan(const QList<platform::BluezDevice>& live,
                                                      const QList<RememberedDevice>& remembered,
                                                      const QHash<QString, int>& bleByName, const QDateTime& now)
{
    // Battery1 by address, and by name.
    QHash<QString, int> byAddress, byProduct;
    // Runs over unpaired devices too, so a battery reported under one of them can still reach a
    // paired device of the same name through byProduct. The first reading for an address or name
    // is kept.
    for (const platform::BluezDevice& d : live) {
        if (!d.battery)
            continue;
        const QString a = normalize(d.address);
        if (!a.isEmpty() && !byAddress.contains(a))
            byAddress.insert(a, *d.battery);
        const QString n = nameKey(cleanName(d.alias));
        if (!n.isEmpty() && !byProduct.contains(n))
            byProduct.insert(n, *d.battery);
    }
    Scan out;
    QSet<QString> seen, liveNames;
    for (const platform::BluezDevice& d : live) {
        if (!d.paired)
            continue;
        const QString address = normalize(d.address);
        if (address.isEmpty() || seen.contains(address))
            continue;
        seen.insert(address);
        const RememberedDevice* entry = nullptr;
        for (const RememberedDevice& r : remembered)
            if (r.address == address) {
                entry = &r;
                break;
            }
        QString name = cleanName(d.alias);
        if (name.isEmpty())
            name = entry ? entry->name : L(QStringLiteral("bt.unnamed"), QStringLiteral("Bluetooth Device"));
        BTDevice dev;
        dev.address = address;
        dev.name = name;
        dev.isConnected = d.connected;
        const QString minor = minorTypeForIcon(d.icon);
        // The name is asked ahead of the icon, because an audio icon would settle on the plain
        // headphones symbol first.
        if (name.toLower().contains(QLatin1String("airpods")))
            dev.symbol = QStringLiteral("airpodspro");
        else if (const auto s = minor.isEmpty() ? std::nullopt : symbolForMinorType(minor))
            dev.symbol = *s;
        else
            dev.symbol = symbolForName(name, (d.deviceClass >> 8) & 0x1f, (d.deviceClass >> 2) & 0x3f);
        if (d.connected) {
            // Sources in order: the separately read levels by name, then Battery1 at this address,
            // then Battery1 under the same name, else -1. Devices that are not connected skip this
            // and get no level.
            if (const auto p = blePercent(bleByName, name))
                dev.percent = *p;
            else if (byAddress.contains(address))
                dev.percent = byAddress.value(address);
            else
                dev.percent = byProduct.value(nameKey(name), -1);
            dev.lastSeen = now;
        } else if (entry) {
            // A paired device that is away keeps the date it was last seen connected, since only
            // connected devices are dated now.
            dev.lastSeen = entry->lastSeen;
        }
        liveNames.insert(name);
        out.devices << dev;
    }
    // seen holds paired devices whether connected or not, so a paired device that is away is not
    // listed a second time from the remembered list.
    const QSet<QString> show = rememberedToShow(remembered, seen, liveNames);
    for (const RememberedDevice& r : remembered)
        if (show.contains(r.address))
            out.devices << BTDevice{r.address, r.name, r.symbol, -1, false, r.lastSeen};
    QList<BTDevice> connected;
    for (const BTDevice& d : out.devices)
        if (d.isConnected)
            connected << d;
    // Only connected devices enter or renew the remembered list; one that is paired but away just
    // keeps its earlier entry.
    out.remembered = remember(connected, remembered, now);
    return out;
}

// --- the store ---

void BluetoothDeviceStore::refreshIfStale(const QDateTime& now, bool force)
{
    if (!client())
        return;
    // Until BlueZ answers only the remembered devices are known; the battery read still runs.
    if (force || !m_lastScan.isValid() || m_lastScan.secsTo(now) >= rescanSeconds)
        rescan(now);
    // Batteries have their own interval, which force does not shorten. The time is set before the
    // request, so further calls within the interval start no second read while the answer is
    // pending.
    if (!m_lastBatteryRead.isValid() || m_lastBatteryRead.secsTo(now) >= batterySeconds) {
        m_lastBatteryRead = now;
        QPointer<BluetoothDeviceStore> self(this);
        m_client->readBatteries([self](const QHash<QString, int>& levels) {
            if (self)
                self->applyBatteries(levels);
        });
    }
}

// Readings come keyed by BlueZ object path, while scan looks levels up by name, so each path is
// matched to its device and stored under that device's name key. Paths without a listed device or
// a usable name are skipped.
void BluetoothDeviceStore::applyBatteries(const QHash<QString, int>& byPath)
{
    ++m_passes;
    // Counts only: device names are personal.
    qCInfo(lcDevices, "battery pass #%d: %d reading(s)", m_passes, int(byPath.size()));
    if (byPath.isEmpty() || !m_client)
        return;
    int stored = 0;
    for (const platform::BluezDevice& d : m_client->devices()) {
        const auto it = byPath.constFind(d.path);
        if (it == byPath.cend())
            continue;
        const QString key = nameKey(cleanName(d.alias));
        if (key.isEmpty())
            continue;
        m_blePercentByName.insert(key, *it);
        ++stored;
    }
    // This scan starts no battery read of its own, because it calls rescan directly and not
    // refreshIfStale.
    if (stored > 0)
        rescan(QDateTime::currentDateTimeUtc());
}

void BluetoothDeviceStore::rescan(const QDateTime& now)
{
    ++m_rescans;
    m_lastScan = now;
    const QList<RememberedDevice> remembered = m_preferences ? decodeRemembered(m_preferences->dataValue(rememberedKey)) : QList<RememberedDevice>();
    // Returns before the preferences are written, so losing the adapter leaves the stored list as
    // it was.
    if (!authorized()) {
        // No adapter, or BlueZ away: nothing live, but the remembered devices stay listed as not connected.
        publish(scan({}, remembered, m_blePercentByName, now).devices, false);
        return;
    }
    const QList<platform::BluezDevice> live = m_client && m_client->answered() ? m_client->devices() : QList<platform::BluezDevice>();
    Scan s = scan(live, remembered, m_blePercentByName, now);
    // Written only on a difference, and before the early return below, since the remembered list
    // can change while the visible devices do not.
    if (m_preferences && s.remembered != remembered)
        m_preferences->setValue(rememberedKey, encodeRemembered(s.remembered));
    const bool on = m_client && m_client->answered() && m_client->hasAdapter() && m_client->powered();
    if (s.devices == m_devices && on == m_bluetoothOn)
        return;
    m_devices = std::move(s.devices);
    m_bluetoothOn = on;
    emit changed();
}

void BluetoothDeviceStore::publish(QList<BTDevice> devices, bool bluetoothOn)
{
    if (devices == m_devices && bluetoothOn == m_bluetoothOn)
        return;
    m_devices = std::move(devices);
    m_bluetoothOn = bluetoothOn;
    emit changed();
}

bool BluetoothDeviceStore::recentlyFailed(const QString& address, const QDateTime& now) const
{
    const auto it = m_failed.constFind(address);
    // A mark exactly failureSeconds old no longer counts. Marks are not removed when they age; the
    // next attempt for that address clears its own.
    return it != m_failed.cend() && it->msecsTo(now) < failureSeconds * 1000;
}

void BluetoothDeviceStore::scheduleFailureEnd()
{
    // One repaint when the newest mark that is still recent turns 6 s old, so
    // "Not reachable" ends even when nothing else changes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 next = -1;
    for (const QDateTime& at : std::as_const(m_failed)) {
        const qint64 left = failureSeconds * 1000 - at.msecsTo(now);
        // The smallest remaining time is taken. With failures 1 s and 4 s old and a limit of 6 s,
        // 5000 and 2000 ms are left, so the timer gets 2000 plus 1, just past the end of that
        // mark.
        if (left > 0 && (next < 0 || left < next))
            next = left;
    }
    if (next < 0)
        m_failureEnd.stop();
    else
        m_failureEnd.start(int(next) + 1);
}

void BluetoothDeviceStore::connectDevice(const QString& address, bool makeSoundOutput)
{
    // The mark set below blocks a second attempt for the same address until finishConnect removes
    // it, so every way out of the steps that follow has to end there while the store exists.
    if (address.isEmpty() || m_connecting.contains(address) || !client())
        return;
    m_connecting.insert(address);
    m_failed.remove(address);
    emit changed();
    // A missing adapter counts as off as well. powerOn then calls attempt straight away, and its
    // own check there reports the failure.
    const bool radioWasOff = !m_client->hasAdapter() || !m_client->powered();
    QPointer<BluetoothDeviceStore> self(this);
    auto attempt = [self, address, makeSoundOutput, radioWasOff] {
        if (!self || !self->m_client)
            return;
        platform::BluezClient* client = self->m_client;
        const QString path = client->pathOf(address);
        // Checked again because powerOn goes on to this step even when the radio refused or never
        // came up.
        if (!client->hasAdapter() || !client->powered() || path.isEmpty()) {
            self->finishConnect(address, false, radioWasOff);
            return;
        }
        auto connected = [self, address, makeSoundOutput, radioWasOff](bool ok) {
            if (!self)
                return;
            if (!ok || !makeSoundOutput) {
                self->finishConnect(address, ok, radioWasOff);
                return;
            }
            // Off the main thread: the sound server is asked and waited for.
            platform::runOffMainThread(
                self.data(),
                [address] {
                    // The output may appear only some time after the connection, hence the
                    // repeats: 19 waits between 20 tries and one at the end make 5 s, plus the
                    // time the queries take.
                    for (int i = 0; i < kSoundTries; ++i) {
                        if (i > 0)
                            QThread::msleep(kSoundWaitMs);
                        for (const auto& output : platform::DefaultAudioOutput::outputs()) {
                            // normalize also keeps stray hex letters around the address, so the
                            // test is contains: bluez_output.AA_BB_CC_DD_EE_FF.1 becomes
                            // beaabbccddeeff1. The address must already be in normalized form to
                            // be found.
                            if (normalize(output.uid).contains(address)) {
                                platform::DefaultAudioOutput::makeDefault(output.uid);
                                return true;
                            }
                        }
                    }
                    QThread::msleep(kSoundWaitMs);
                    return false;
                },
                [address, radioWasOff](BluetoothDeviceStore& store, bool) { store.finishConnect(address, true, radioWasOff); });
        };
        const auto devices = client->devices();
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const platform::BluezDevice& d) { return d.path == path; });
        // An already connected device skips the BlueZ call and goes straight to the sound step, so
        // connecting again can be used just to move the sound.
        if (it != devices.end() && it->connected) {
            connected(true);
            return;
        }
        client->connectDevice(path, [connected](bool ok, const QString&) { connected(ok); });
    };
    if (radioWasOff)
        powerOn(attempt, kConnectSettleMs);
    else
        attempt();
}

void BluetoothDeviceStore::finishConnect(const QString& address, bool ok, bool radioWasOff)
{
    m_connecting.remove(address);
    if (!ok) {
        m_failed.insert(address, QDateTime::currentDateTimeUtc());
        qCInfo(lcDevices, "connect failed for a device (radio was off: %d)", int(radioWasOff));
        scheduleFailureEnd();
    }
    // Sent before the forced scan because that scan stays silent when the device list is
    // unchanged, while the connecting and failed marks have just changed.
    emit changed();
    refreshIfStale(QDateTime::currentDateTimeUtc(), true);
}

void BluetoothDeviceStore::disconnectDevice(const QString& address)
{
    if (!client())
        return;
    const QString path = m_client->pathOf(address);
    if (path.isEmpty())
        return;
    for (const platform::BluezDevice& d : m_client->devices())
        if (d.path == path && !d.connected)
            return;
    QPointer<BluetoothDeviceStore> self(this);
    m_client->disconnectDevice(path, [self](bool, const QString&) {
        // An invalid date makes the next refreshIfStale scan at once instead of waiting out the
        // interval.
        if (self)
            self->m_lastScan = QDateTime();
    });
}

void BluetoothDeviceStore::turnBluetoothOn()
{
    if (!client() || (m_client->hasAdapter() && m_client->powered()))
        return;
    QPointer<BluetoothDeviceStore> self(this);
    powerOn(
        [self] {
            if (self)
                self->refreshIfStale(QDateTime::currentDateTimeUtc(), true);
        },
        0);
}

// Runs then on success, refusal and timeout alike, so the caller must check the radio itself. The
// extra wait applies only after polling; without an adapter or after a refused write, then runs
// immediately.
void BluetoothDeviceStore::powerOn(std::function<void()> then, int extraWaitMs)
{
    if (!m_client || !m_client->hasAdapter()) {
        then();
        return;
    }
    QPointer<BluetoothDeviceStore> self(this);
    // A radio blocked by rfkill refuses the write: the attempt goes on and fails.
    m_client->setPowered(true, [self, then, extraWaitMs](bool ok, const QString& error) {
        if (!self)
            return;
        if (!ok) {
            qCInfo(lcDevices, "powering Bluetooth on failed: %s", qPrintable(error));
            then();
            return;
        }
        self->pollPowered(kPowerPolls, then, extraWaitMs);
    });
}

void BluetoothDeviceStore::pollPowered(int left, std::function<void()> then, int extraWaitMs)
{
    QPointer<BluetoothDeviceStore> self(this);
    const auto finish = [self, then, extraWaitMs] {
        // The store is the timer's context object, so then is not called if the store is destroyed
        // during the wait.
        if (extraWaitMs > 0)
            QTimer::singleShot(extraWaitMs, self.data(), then);
        else
            then();
    };
    // Reached when the polls are used up, with the radio on or still off.
    if (left <= 0) {
        finish();
        return;
    }
    // A poll that finds the radio on passes without waiting.
    if (m_client && m_client->hasAdapter() && m_client->powered()) {
        // Counts the remaining polls down in one go: if the radio is found on with 30 left, the
        // calls nest to 0 and finish runs without another pause.
        pollPowered(left - 1, then, extraWaitMs);
        return;
    }
    QTimer::singleShot(kPowerPollMs, this, [self, left, then, extraWaitMs] {
        if (self)
            self->pollPowered(left - 1, then, extraWaitMs);
    });
}

} // namespace qv
