/*
 * Supplies the About page with its texts and addresses and opens links for it. The website, opener
 * and version come from an Environment passed in, so they can be replaced without touching the
 * desktop; standard() gives the usual one. Addresses may be absent, and open() is the one gate
 * they pass on their way to the opener.
 */
#include "ui/about/AboutModel.h"

#include "services/updates/MakerWebsite.h"
#include "settings/Localization.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace qv {

// The pane shows the entries in this order. Names stay untranslated, while descriptions go through
// L() on each call. An entry naming several services still has a single address.
QList<AboutModel::Credit> AboutModel::credits()
{
    return {
        {QStringLiteral("Open-Meteo"),
         L(QStringLiteral("about.credit.weather"),
           QStringLiteral("Weather forecasts and air quality. Data licensed under CC BY 4.0.")),
         QUrl(QStringLiteral("https://open-meteo.com"))},
        {QStringLiteral("ipapi.co · ipwho.is · ipinfo.io"),
         L(QStringLiteral("about.credit.ip"),
           QStringLiteral("Approximate location lookup when no location service can deliver one.")),
         QUrl(QStringLiteral("https://ipapi.co"))},
        {QStringLiteral("National Weather Service · Deutscher Wetterdienst"),
         L(QStringLiteral("about.credit.warnings"), QStringLiteral("Official weather warnings for the United States and Germany.")),
         QUrl(QStringLiteral("https://www.weather.gov"))},
        {QStringLiteral("Material Design Icons"),
         L(QStringLiteral("about.credit.icons"), QStringLiteral("The symbols throughout the app. Apache License 2.0.")),
         QUrl(QStringLiteral("https://github.com/google/material-design-icons"))},
    };
}

AboutModel::Environment AboutModel::standard()
{
    Environment env;
    env.website = MakerWebsite::base();
    // The result of openUrl is dropped, so a browser that fails to start goes unnoticed here.
    env.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return env;
}

AboutModel::AboutModel(Environment environment)
    : m_env(std::move(environment))
{
}

QString AboutModel::version() const
{
    // standard() leaves the version empty and so gets the application's; an Environment with "3.0"
    // would show that instead.
    return m_env.version.isEmpty() ? QCoreApplication::applicationVersion() : m_env.version;
}

QString AboutModel::versionLine() const { return L(QStringLiteral("about.version"), QStringLiteral("Version %1")).arg(version()); }

std::optional<QUrl> AboutModel::partnerURL() const { return MakerWebsite::page(m_env.website, QStringLiteral("/partners")); }

QList<AboutModel::Link> AboutModel::links() const
{
    // The last value of each entry becomes the button's object name in AboutPane::linkRow, so
    // renaming one affects lookups by name.
    return {
        {L(QStringLiteral("about.link.support"), QStringLiteral("Help & Support")), QStringLiteral("questionmark.circle.fill"),
         MakerWebsite::page(m_env.website, QStringLiteral("/support")), QStringLiteral("linkSupport")},
        {L(QStringLiteral("about.link.website"), QStringLiteral("Website")), QStringLiteral("globe"),
         MakerWebsite::page(m_env.website, QString()), QStringLiteral("linkWebsite")},
        {L(QStringLiteral("about.link.privacy"), QStringLiteral("Privacy Policy")), QStringLiteral("hand.raised.fill"),
         MakerWebsite::page(m_env.website, QStringLiteral("/privacy")), QStringLiteral("linkPrivacy")},
    };
}

bool AboutModel::open(const std::optional<QUrl>& url) const
{
    // The opener is checked too, because calling an empty std::function throws.
    if (!url || !url->isValid() || !m_env.openURL)
        return false;
    m_env.openURL(*url);
    // True means the address was handed over, not that a page appeared.
    return true;
}

} // namespace qv
