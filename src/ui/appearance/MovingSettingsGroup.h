#pragma once

#include "look/Theme.h"
#include "ui/kit/SettingsRow.h"

#include <QPointer>

namespace qv {

class AppSettings;
class SettingsToggleRow;

// "Moving and quitting": aligning desktop widgets, the lock screen's grid,
// Shift to move and keeping the widgets on Ctrl+Q. The two snap switches are
// stored preferences of their own (on while absent); the rest are AppSettings'.
class MovingSettingsGroup : public SettingsGroup {
    Q_OBJECT
public:
    MovingSettingsGroup(AppSettings& settings, const Theme& chrome, QWidget* parent = nullptr);

    // Keep widgets on quit reads on only when the stored answer is yes, and
    // writing stores yes or no: it never goes back to asking.
    static bool keepOnQuitShown(std::optional<bool> stored) { return stored.value_or(false); }

    QList<SettingsToggleRow*> rows() const { return m_rows; }

private:
    void refresh();

    QPointer<AppSettings> m_settings;
    QList<SettingsToggleRow*> m_rows;
};

} // namespace qv
