/*
 * Builds the switch that moves the widgets into their own process and the row under it that offers
 * a restart. A flip writes the preference at once and shows the row while the stored choice
 * differs from `running`; the button hands the restart to the shared AgentLink.
 */
#include "AgentModeRow.h"

#include "GeneralModel.h"
#include "services/agentlink/AgentLink.h"
#include "services/agentlink/AgentMode.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"

#include <QVBoxLayout>

namespace qv {

AgentModeRow::AgentModeRow(Preferences& preferences, bool running, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("agentModeRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The switch starts from the stored choice as read when the row is made.
    auto on = std::make_shared<bool>(AgentMode::isEnabled(preferences));
    // Both bindings outlive this constructor, so they hold a pointer to the preferences; the store
    // has to live as long as the row.
    Preferences* prefs = &preferences;
    auto* toggle = new SettingsToggleRow(
        L(QStringLiteral("agent.toggle"), QStringLiteral("Widgets in their own background process")),
        L(QStringLiteral("agent.note"),
          QStringLiteral("The widgets keep running on their own. This window becomes a separate process that frees "
                         "all of its memory when you close it, and a problem in the window can no longer take the "
                         "widgets with it.")),
        {[on] { return *on; },
         [this, on, prefs, running](const bool& v) {
             *on = v;
             AgentMode::setEnabled(*prefs, v);
             // `m_restart` is created further down. That works because this setter runs on a flip,
             // after the constructor has finished.
             m_restart->setVisible(GeneralModel::agentRestartShown(v, running));
         }},
        true, chrome, this);
    toggle->setObjectName(QStringLiteral("agentMode"));
    column->addWidget(toggle);
    auto* restartAll = new KitButton(L(QStringLiteral("agent.restart"), QStringLiteral("Restart Now")),
                                     SettingsButtonStyle{false}, chrome);
    restartAll->setObjectName(QStringLiteral("agentRestartNow"));
    connect(restartAll, &QPushButton::clicked, this, [] { AgentLink::shared().restartAll(); });
    m_restart = new SettingsRow(L(QStringLiteral("agent.restart.note"), QStringLiteral("Takes effect after a restart.")),
                                std::nullopt, true, restartAll, chrome, this);
    m_restart->setObjectName(QStringLiteral("agentRestart"));
    // Sets the first state by the same rule as a flip: stored on with `running` false shows the
    // row, and switching back off hides it again.
    m_restart->setVisible(GeneralModel::agentRestartShown(*on, running));
    column->addWidget(m_restart);
}

} // namespace qv
