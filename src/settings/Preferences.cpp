#include "Preferences.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcPreferences, "quorvane.preferences")

namespace qv {

namespace {

using json = nlohmann::ordered_json;

constexpr qint64 MaxPrefsBytes = 8 * 1024 * 1024;
const char* const DataMarker = "$data";

QVariant fromJson(const json& j)
{
    switch (j.type()) {
    case json::value_t::boolean:
        return j.get<bool>();
    case json::value_t::number_integer:
        return QVariant::fromValue<qlonglong>(j.get<qint64>());
    case json::value_t::number_unsigned:
        return QVariant::fromValue<qlonglong>(qint64(j.get<quint64>()));
    case json::value_t::number_float:
        return j.get<double>();
    case json::value_t::string:
        return QString::fromStdString(j.get<std::string>());
    case json::value_t::array: {
        QVariantList list;
        for (const auto& e : j)
            list.append(fromJson(e));
        return list;
    }
    case json::value_t::object: {
        if (j.size() == 1 && j.contains(DataMarker) && j[DataMarker].is_string())
            return QByteArray::fromBase64(QByteArray::fromStdString(j[DataMarker].get<std::string>()));
        QVariantMap map;
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

json toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::QByteArray:
        return json{{DataMarker, v.toByteArray().toBase64().toStdString()}};
    case QMetaType::QStringList: {
        json arr = json::array();
        for (const auto& s : v.toStringList())
            arr.push_back(s.toStdString());
        return arr;
    }
    case QMetaType::QVariantList: {
        json arr = json::array();
        for (const auto& e : v.toList())
            arr.push_back(toJson(e));
        return arr;
    }
    case QMetaType::QVariantMap: {
        json obj = json::object();
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[it.key().toStdString()] = toJson(it.value());
        return obj;
    }
    default:
        if (v.canConvert<QString>())
            return v.toString().toStdString();
        return nullptr;
    }
}

bool readFunc(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.read(MaxPrefsBytes + 1);
    if (bytes.size() > MaxPrefsBytes)
        return false;
    QVariantMap out;
    if (!Preferences::readJsonMap(bytes, out))
        return false;
    for (auto it = out.begin(); it != out.end(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeFunc(QIODevice& device, const QSettings::SettingsMap& map)
{
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    const QByteArray bytes = Preferences::writeJsonMap(out);
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readFunc, writeFunc);
    return format;
}

std::unique_ptr<Preferences>& standardSlot()
{
    static std::unique_ptr<Preferences> slot;
    return slot;
}

bool textIsTrue(const QString& s)
{
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

} // namespace

bool Preferences::readJsonMap(const QByteArray& bytes, QVariantMap& out)
{
    if (bytes.trimmed().isEmpty())
        return true;
    json doc;
    try {
        doc = json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const json::exception&) {
        return false;
    }
    if (!doc.is_object())
        return false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const QVariant v = fromJson(it.value());
        if (v.isValid())
            out.insert(QString::fromStdString(it.key()), v);
    }
    return true;
}

QByteArray Preferences::writeJsonMap(const QVariantMap& map)
{
    json doc = json::object();
    for (auto it = map.begin(); it != map.end(); ++it) {
        json value = toJson(it.value());
        if (!value.is_null())
            doc[it.key().toStdString()] = std::move(value);
    }
    return QByteArray::fromStdString(doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_path(filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    setAsideIfUnreadable();
    m_settings = std::make_unique<QSettings>(filePath, jsonFormat());
    m_settings->setFallbacksEnabled(false);
    m_seen = fileStamp();
}

QString Preferences::fileStamp() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    return QString::number(info.size()) + QLatin1Char('@')
        + QString::number(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

bool Preferences::setAsideIfUnreadable()
{
    QFile file(m_path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(MaxPrefsBytes + 1);
    file.close();
    QVariantMap probe;
    if (bytes.size() <= MaxPrefsBytes && readJsonMap(bytes, probe))
        return false;
    qCWarning(lcPreferences, "The preferences file could not be read; it was moved aside and defaults apply.");
    AppPaths::quarantineUnreadable(m_path);
    return true;
}

Preferences::~Preferences()
{
    if (m_settings)
        m_settings->sync();
}

QString Preferences::standardFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quorvane/defaults.json");
}

Preferences& Preferences::standard()
{
    auto& slot = standardSlot();
    if (!slot)
        slot = std::make_unique<Preferences>(standardFilePath());
    return *slot;
}

void Preferences::resetStandard()
{
    standardSlot().reset();
}

bool Preferences::contains(const QString& key) const
{
    if (m_overlayOn) {
        if (m_overlay.contains(key))
            return true;
        if (m_overlayRemoved.contains(key))
            return false;
    }
    return m_settings->contains(key);
}

QVariant Preferences::object(const QString& key) const
{
    if (m_overlayOn) {
        if (auto it = m_overlay.constFind(key); it != m_overlay.constEnd())
            return *it;
        if (m_overlayRemoved.contains(key))
            return {};
    }
    return m_settings->value(key);
}

std::optional<double> Preferences::numberObject(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool Preferences::holdsBool(const QString& key) const
{
    return object(key).typeId() == QMetaType::Bool;
}

bool Preferences::boolValue(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble() != 0;
    case QMetaType::QString:
        return textIsTrue(v.toString());
    default:
        return false;
    }
}

double Preferences::doubleValue(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::isfinite(d) ? d : 0;
    }
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    default:
        return 0;
    }
}

qint64 Preferences::integerValue(const QString& key) const
{
    const double d = doubleValue(key);
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint64(d);
}

QString Preferences::stringValue(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return {};
    }
}

QStringList Preferences::stringList(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        return {};
    QStringList out;
    for (const QVariant& e : v.toList()) {
        if (e.typeId() != QMetaType::QString)
            return {};
        out.append(e.toString());
    }
    return out;
}

QByteArray Preferences::dataValue(const QString& key) const
{
    const QVariant v = object(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) && !std::isfinite(value.toDouble()))
        return; // non-finite numbers are never stored
    if (m_overlayOn) {
        m_overlay.insert(key, value);
        m_overlayRemoved.remove(key);
    } else {
        m_settings->setValue(key, value);
    }
    emit changed(key);
}

void Preferences::remove(const QString& key)
{
    if (m_overlayOn) {
        m_overlay.remove(key);
        m_overlayRemoved.insert(key);
    } else {
        m_settings->remove(key);
    }
    emit changed(key);
}

QStringList Preferences::keys() const
{
    QStringList all = m_settings->allKeys();
    if (m_overlayOn) {
        all.removeIf([this](const QString& k) { return m_overlayRemoved.contains(k); });
        for (auto it = m_overlay.constBegin(); it != m_overlay.constEnd(); ++it)
            if (!all.contains(it.key()))
                all.append(it.key());
    }
    return all;
}

void Preferences::sync()
{
    // A file another program damaged since the last sync is moved aside first,
    // so that this sync writes a fresh one instead of over the damaged copy.
    if (fileStamp() != m_seen)
        setAsideIfUnreadable();
    m_settings->sync();
    m_seen = fileStamp();
    const QString before = m_lastError;
    switch (m_settings->status()) {
    case QSettings::NoError:
        m_lastError.clear();
        break;
    case QSettings::AccessError:
        m_lastError = QStringLiteral("The preferences cannot be saved: their folder is not writable.");
        break;
    case QSettings::FormatError:
        m_lastError = QStringLiteral("The preferences file was damaged by another program; it is left as it is.");
        break;
    }
    if (!m_lastError.isEmpty() && m_lastError != before)
        qCWarning(lcPreferences, "%s", qPrintable(m_lastError));
}

void Preferences::setVolatileOverlay(bool on)
{
    m_overlayOn = on;
    if (!on) {
        m_overlay.clear();
        m_overlayRemoved.clear();
    }
}

} // namespace qv
