/*
 * Turns sysfs files into temperatures and fan speeds in two stages. The first read() walks the
 * chips and batteries and keeps the paths it finds with their group and scale; that read and the
 * later ones then open those paths and convert what they hold. A chip that appears after the first
 * read is therefore not picked up, while one that vanishes just drops out of the reading.
 */
#include "platform/HwmonSensors.h"

#include "platform/Sysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcHwmon, "qv.sensors", QtInfoMsg)

constexpr int kFansPerChip = 9;
// Speeds and maxima above this are dropped as unusable; 30000 itself still passes.
constexpr double kFanLimit = 30000;

// The first 64 bytes of a regular file: a FIFO or a folder named like an
// attribute would block or mislead the read.
std::optional<QByteArray> smallFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(64);
}

QString textOf(const QString& path)
{
    const auto bytes = smallFile(path);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

// Sorted as text, so hwmon10 comes before hwmon2; fan ids follow this order.
QStringList folders(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// temp1_input, temp2_input, … in numeric order.
QStringList numbered(const QDir& dir, const QString& prefix, const QString& suffix)
{
    // The number leads the pair so that sorting puts temp2_input before temp10_input, which
    // sorting by name would not.
    QList<std::pair<int, QString>> found;
    const QRegularExpression re(QStringLiteral("^%1(\\d{1,3})%2$").arg(prefix, suffix));
    for (const QString& name : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        const auto m = re.match(name);
        if (m.hasMatch())
            found.push_back({m.captured(1).toInt(), name});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found)
        out << f.second;
    return out;
}

// A chip's name as it may appear in a log line: printable, short.
QString loggable(QString name)
{
    name = name.left(40);
    for (QChar& c : name)
        if (!c.isPrint())
            c = u'?';
    return name;
}

} // namespace

HwmonSensors::HwmonSensors(QString root)
    : m_root(std::move(root))
{
}

HwmonSensors& HwmonSensors::shared()
{
    // The object is not deleted, so it can still be read while other statics are destroyed at
    // exit.
    static HwmonSensors* sensors = new HwmonSensors(Sysfs::root());
    return *sensors;
}

std::optional<HwmonSensors::Group> HwmonSensors::classify(const QString& chipName)
{
    // Names must match exactly, in this case, once the line end is trimmed.
    static const QStringList soc = {QStringLiteral("coretemp"), QStringLiteral("k10temp"), QStringLiteral("zenpower"),
                                    QStringLiteral("cpu_thermal")};
    static const QStringList storage = {QStringLiteral("nvme"), QStringLiteral("drivetemp")};
    const QString name = chipName.trimmed();
    if (soc.contains(name))
        return Group::soc;
    if (storage.contains(name))
        return Group::storage;
    return std::nullopt;
}

std::optional<qint64> HwmonSensors::wholeNumber(const QString& path)
{
    const auto bytes = smallFile(path);
    if (!bytes)
        return std::nullopt;
    // Fifteen digits fit a qint64, so the conversion below cannot overflow. "45000\n" is trimmed
    // and read as 45000.
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d{1,15}$"));
    const QString text = QString::fromLatin1(*bytes).trimmed();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// Runs with m_mutex held by read(). The flag is set first, so a tree without sensors is not walked
// again either.
void HwmonSensors::discover()
{
    m_discovered = true;
    const QString hwmon = m_root + QStringLiteral("/class/hwmon");
    int chips = 0;
    int fanId = 0;
    for (const QString& entry : folders(hwmon)) {
        const QDir chip(hwmon + u'/' + entry);
        const QString name = textOf(chip.filePath(QStringLiteral("name")));
        const auto group = classify(name);
        int used = 0;
        if (group) {
            for (const QString& input : numbered(chip, QStringLiteral("temp"), QStringLiteral("_input"))) {
                // These files hold thousandths of a degree: 45000 times 0.001 is 45 °C.
                m_temperatures.push_back({*group, chip.filePath(input), 0.001});
                const QString label = textOf(chip.filePath(QString(input).replace(QStringLiteral("_input"), QStringLiteral("_label"))));
                qCDebug(lcHwmon) << "temperature" << loggable(name) << input << loggable(label);
                ++used;
            }
        }
        // Fans are taken from every chip, also from those classify() does not know.
        const QStringList fans = numbered(chip, QStringLiteral("fan"), QStringLiteral("_input"));
        for (int i = 0; i < fans.size() && i < kFansPerChip; ++i) {
            const QString input = chip.filePath(fans[i]);
            // fan1_input is paired with fan1_max. That file need not exist; read() then leaves the
            // maximum unset.
            m_fans.push_back({fanId++, input, QString(input).replace(QStringLiteral("_input"), QStringLiteral("_max"))});
            ++used;
        }
        if (used)
            ++chips;
    }
    const QString supplies = m_root + QStringLiteral("/class/power_supply");
    for (const QString& entry : folders(supplies)) {
        if (!entry.startsWith(QStringLiteral("BAT")))
            continue;
        const QString temp = supplies + u'/' + entry + QStringLiteral("/temp");
        // A battery's temperature is in tenths of a degree: 305 becomes 30.5 °C.
        if (QFileInfo(temp).isFile())
            m_temperatures.push_back({Group::battery, temp, 0.1});
    }
    qCInfo(lcHwmon) << "sensors:" << chips << "chips," << m_temperatures.size() << "temperatures," << m_fans.size() << "fans";
}

HwmonSensors::Reading HwmonSensors::read()
{
    QMutexLocker lock(&m_mutex);
    if (!m_discovered)
        discover();
    Reading r;
    qCDebug(lcHwmon) << "sensors: read";
    for (const Source& s : m_temperatures) {
        // A file gone or garbled since discovery is left out, never read as 0.
        if (const auto v = wholeNumber(s.path))
            r.temperatures.push_back({s.group, double(*v) * s.scale});
    }
    r.fanInputsFound = !m_fans.isEmpty();
    for (const FanSource& f : m_fans) {
        const auto rpm = wholeNumber(f.input);
        if (!rpm || *rpm < 0 || *rpm > kFanLimit)
            continue;
        Fan fan{f.id, double(*rpm), std::nullopt};
        // A maximum of 0 counts as none, unlike a speed of 0, which is a fan standing still.
        if (const auto m = wholeNumber(f.maximum); m && *m >= 1 && *m <= kFanLimit)
            fan.maximum = double(*m);
        r.fans.push_back(fan);
    }
    return r;
}

} // namespace qv::platform
