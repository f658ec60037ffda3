/*
 * Follows two desktop settings and reduces them to one flag. Start-up reads and change signals
 * both end in take, which stores the value for its key and has decide work out the flag again from
 * both. Answers may therefore come in any order, and the flag stays false until one says
 * otherwise.
 */
#include "TransparencyPreference.h"

#include "platform/PortalValue.h"


namespace qv::platform {

namespace {

TransparencyPreference* g_installedTransparency = nullptr;

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

TransparencyPreference& TransparencyPreference::current()
{
    if (g_installedTransparency)
        return *g_installedTransparency;
    static TransparencyPreference* own = new TransparencyPreference(QDBusConnection::sessionBus());
    return *own;
}

void TransparencyPreference::setCurrent(TransparencyPreference* preference) { g_installedTransparency = preference; }

TransparencyPreference::TransparencyPreference(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Without a bus both settings stay unknown and the flag keeps its default.
    if (!m_bus->isConnected())
        return;
    qRegisterMetaType<QDBusVariant>();
    // Connected before the reads are sent, so a change made while they are under way is not
    // missed.
    m_bus->connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                   SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QString::fromLatin1(appearanceNamespace), QString::fromLatin1(contrastKey));
    read(QString::fromLatin1(a11yNamespace), QString::fromLatin1(highContrastKey));
}

void TransparencyPreference::setReduceTransparency(bool reduce)
{
    // Listeners hear only real changes. A value set by hand lasts until the next portal value for
    // either key.
    if (reduce == m_reduce)
        return;
    m_reduce = reduce;
    emit reduceTransparencyChanged(reduce);
}

void TransparencyPreference::read(const QString& ns, const QString& key)
{
    readPortalSetting(*m_bus, ns, key, this, [this, ns, key](const QVariant& value) { take(ns, key, value); });
}

void TransparencyPreference::settingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    take(ns, key, value.variant());
}

void TransparencyPreference::take(const QString& ns, const QString& key, const QVariant& raw)
{
    const QVariant value = portalValue(raw);
    if (ns == QLatin1String(appearanceNamespace) && key == QLatin1String(contrastKey)) {
        // 0 no preference, 1 high contrast.
        bool ok = false;
        const uint v = value.toUInt(&ok);
        // A value that is not a number clears the key, so an earlier high contrast does not
        // linger.
        m_contrast = ok ? std::optional<bool>(v == 1) : std::nullopt;
    } else if (ns == QLatin1String(a11yNamespace) && key == QLatin1String(highContrastKey)) {
        // The type is checked because toBool would also convert numbers and strings.
        m_highContrast = value.typeId() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt;
    } else {
        // The signal carries other settings as well; they leave the flag alone.
        return;
    }
    decide();
}

void TransparencyPreference::decide()
{
    // Only a high contrast settles it here. Contrast 0 with GNOME's switch on still gives true,
    // and contrast 1 with the switch off gives true as well.
    if (m_contrast && *m_contrast)
        setReduceTransparency(true);
    else if (m_highContrast)
        setReduceTransparency(*m_highContrast);
    else
        setReduceTransparency(m_contrast.value_or(false));
}

} // namespace qv::platform
