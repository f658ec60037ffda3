#pragma once

#include "look/Theme.h"
#include "ui/general/GeneralPane.h"

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace qv {

// The five pages of Settings & Design, in tab order.
enum class SettingsPage { look, desktop, layouts, app, more };

namespace SettingsPages {

inline const QString pageKey = QStringLiteral("quorvane.settings.page");

QList<SettingsPage> all();
QString raw(SettingsPage page);
// Exactly the five raw values; anything else is no page.
std::optional<SettingsPage> fromRaw(const QString& text);
QString title(SettingsPage page);
QString symbol(SettingsPage page);

// QVX_SETTINGS_PAGE, read once per process; only captures follow it.
std::optional<SettingsPage> snapshotOverride();
std::optional<SettingsPage> overrideFrom(const QString& variable);

// The page shown: the stored one in the live window; in a capture the
// forced page, then the variable's, then the stored one. Default Look.
SettingsPage shown(bool embedInScroll, std::optional<SettingsPage> snapshotPage, std::optional<SettingsPage> override,
                   const QString& stored);

} // namespace SettingsPages

// What every page is made from.
struct SettingsPageContext {
    GeneralEnvironment general;
    Theme chrome;
    // Live window: pages may defer work until shown.
    bool lazy = false;
};

// One maker per page.
QWidget* makeSettingsPage(SettingsPage page, const SettingsPageContext& context);

} // namespace qv
