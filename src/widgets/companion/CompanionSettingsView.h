#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/common/SettingsBinding.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace qv {

class SegmentedSelector;
class SettingsToggle;

// The companion's settings: growth with focus, the animal, its name, an
// accessory, night sleep and hunger, and what it does.
class CompanionSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CompanionSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    SettingsToggle* growthToggle() const { return m_growth; }
    SettingsToggle* nightToggle() const { return m_night; }
    SettingsToggle* hungerToggle() const { return m_hunger; }
    SegmentedSelector* accessorySelector() const { return m_accessory; }
    QLineEdit* nameField() const { return m_name; }
    // The species tiles in grid order.
    const QList<QAbstractButton*>& speciesTiles() const { return m_tiles; }
    // Re-reads the stored species into the tiles.
    void refreshTiles();

private:
    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    SettingsToggle* m_growth = nullptr;
    SettingsToggle* m_night = nullptr;
    SettingsToggle* m_hunger = nullptr;
    SegmentedSelector* m_accessory = nullptr;
    QLineEdit* m_name = nullptr;
    QList<QAbstractButton*> m_tiles;
};

} // namespace qv
