/*
 * Builds a settings group of four switch rows from one local table, where each entry pairs its
 * texts with a binding that reads and writes the stored value. Clicks go through the binding
 * straight into AppSettings or its Preferences, so the group holds no copy of the state. Changes
 * made elsewhere come back as signals from those two objects and end in one refresh of the rows.
 */
#include "ui/appearance/MovingSettingsGroup.h"

#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/appearance/AppearanceModel.h"
#include "ui/kit/SettingsToggle.h"

namespace qv {

MovingSettingsGroup::MovingSettingsGroup(AppSettings& settings, const Theme& chrome, QWidget* parent)
    : SettingsGroup(L(QStringLiteral("more.group.behaviour"), QStringLiteral("Moving and quitting")), std::nullopt, chrome,
                    parent)
    , m_settings(&settings)
{
    setObjectName(QStringLiteral("movingSettingsGroup"));
    // The bindings below keep this bare pointer and not m_settings, so the settings object has to
    // outlive the rows.
    AppSettings* s = &settings;
    // Makes the binding of a snap switch. The key is captured by value because the binding is used
    // long after this constructor returns. Reading goes through snapSwitch, while writing stores
    // the plain bool under the same key.
    const auto stored = [s](const QString& key) {
        return Binding<bool>{[s, key] { return AppearanceModel::snapSwitch(s->preferences(), key); },
                             [s, key](const bool& on) { s->preferences().setValue(key, on); }};
    };
    struct Row {
        const char* name;
        QString title;
        QString subtitle;
        Binding<bool> binding;
    };
    // The order here is the order on screen and the order rows() returns.
    const QList<Row> rows{
        {"desktopSnapRow",
         L(QStringLiteral("appearance.desktopSnap"), QStringLiteral("Align desktop widgets to each other")),
         L(QStringLiteral("appearance.desktopSnap.note"),
           QStringLiteral("A widget you drag lines up with its neighbours and the edges of the screen when it comes "
                          "close. Switch it off to place widgets exactly where you drop them.")),
         stored(AppearanceModel::desktopSnapKey)},
        {"lockGridRow", L(QStringLiteral("appearance.lockGrid"), QStringLiteral("Snap lock screen widgets to a grid")),
         L(QStringLiteral("lock.snapToGrid.help"),
           QStringLiteral("Widgets snap to a grid of one widget cell. Switch it off to put a widget anywhere the shaded "
                          "areas leave free; it still lines up with the ones next to it.")),
         stored(AppearanceModel::lockSnapKey)},
        {"moveNeedsShiftRow", L(QStringLiteral("general.move.toggle"), QStringLiteral("Hold Shift to move widgets")),
         L(QStringLiteral("general.move.note.short"),
           QStringLiteral("Without Shift a widget stays put when you drag it. Clicks still work.")),
         Binding<bool>{[s] { return s->moveNeedsShift(); }, [s](const bool& on) { s->setMoveNeedsShift(on); }}},
        {"keepOnQuitRow",
         L(QStringLiteral("general.keepOnQuit.toggle"), QStringLiteral("Keep widgets when quitting with Ctrl+Q")),
         L(QStringLiteral("general.keepOnQuit.note"),
           QStringLiteral("Ctrl+Q then closes only the window; the widgets and the tray icon stay. Quit in the tray "
                          "menu ends everything.")),
         Binding<bool>{[s] { return keepOnQuitShown(s->keepWidgetsOnQuit()); },
                       [s](const bool& on) { s->setKeepWidgetsOnQuit(on); }}},
    };
    // The fourth argument is true while another row follows: with four rows, 0 to 2 pass true and
    // row 3 passes false.
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new SettingsToggleRow(rows[i].title, rows[i].subtitle, rows[i].binding, i + 1 < rows.size(), chrome);
        row->setObjectName(QString::fromLatin1(rows[i].name));
        addRow(row);
        m_rows << row;
    }
    connect(s, &AppSettings::moveNeedsShiftChanged, this, &MovingSettingsGroup::refresh);
    connect(s, &AppSettings::keepWidgetsOnQuitChanged, this, &MovingSettingsGroup::refresh);
    // Preferences reports changes by key, so the filter lets through just the two keys shown here.
    connect(&s->preferences(), &Preferences::changed, this, [this](const QString& key) {
        if (key == AppearanceModel::desktopSnapKey || key == AppearanceModel::lockSnapKey)
            refresh();
    });
}

void MovingSettingsGroup::refresh()
{
    // Refreshes all the toggles whichever value changed, so a new row needs a signal connected
    // above but no code here.
    for (SettingsToggleRow* row : m_rows)
        row->toggle()->refresh();
}

} // namespace qv
