#include "desktop/WidgetDesktopRoot.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopPanel.h"
#include "desktop/DesktopRootRules.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PanelState.h"
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QVBoxLayout>

namespace qv {

WidgetDesktopRoot::WidgetDesktopRoot(DesktopController& controller, const QUuid& id, PanelState& state,
                                     QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_id(id)
    , m_state(&state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    const int m = int(PanelGeometry::margin);
    layout->setContentsMargins(m, m, m, m);
    const GridLayout& grid = controller.grid().layout();
    const int index = grid.indexOf(id);
    const WidgetInstance instance = index >= 0 ? grid.instances[index] : WidgetInstance{};
    m_host = new WidgetHostView(instance, false, environment(), this);
    layout->addWidget(m_host);

    connect(&controller.grid(), &GridStore::layoutChanged, this, &WidgetDesktopRoot::refresh);
    for (auto signal : {&PanelState::occludedChanged, &PanelState::hoveringChanged, &PanelState::isKeyChanged})
        connect(&state, signal, this, &WidgetDesktopRoot::refresh);
    AppSettings& settings = controller.settings();
    connect(&settings, &AppSettings::effectiveEnergyModeChanged, this, &WidgetDesktopRoot::refresh);
    connect(&settings, &AppSettings::animatesWhenCoveredChanged, this, &WidgetDesktopRoot::refresh);
    connect(&settings, &AppSettings::appActiveChanged, this, &WidgetDesktopRoot::refresh);
}

ViewEnvironment WidgetDesktopRoot::environment() const
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.themeStore = &m_controller.theme();
    env.tickerReference = &m_controller.ticker();
    const AppSettings& settings = m_controller.settings();
    DesktopRootRules::Inputs in;
    in.animatesWhenCovered = settings.animatesWhenCovered();
    in.appActive = settings.appActive();
    in.occluded = m_state && m_state->occluded();
    in.hovering = m_state && m_state->hovering();
    in.energy = settings.effectiveEnergyMode();
    env.animationPace = DesktopRootRules::pace(in);
    env.hardwareSamplingAllowed = DesktopRootRules::hardwareSamplingAllowed(in);
    env.allowsTransitions = DesktopRootRules::allowsTransitions(in);
    return env;
}

void WidgetDesktopRoot::refresh()
{
    const GridLayout& grid = m_controller.grid().layout();
    const int index = grid.indexOf(m_id);
    if (index < 0)
        return;
    if (!(m_host->instance() == grid.instances[index]))
        m_host->setInstance(grid.instances[index]);
    const ViewEnvironment env = environment();
    const ViewEnvironment& now = m_host->environment();
    if (env.animationPace != now.animationPace || env.hardwareSamplingAllowed != now.hardwareSamplingAllowed
        || env.allowsTransitions != now.allowsTransitions)
        m_host->setEnvironment(env);
}

PanelWindowPtr WidgetDesktopRoot::makePanel(DesktopController& controller, const WidgetInstance& instance,
                                            PanelState& state)
{
    auto* panel = new DesktopPanel;
    auto* root = new WidgetDesktopRoot(controller, instance.id, state);
    panel->setContent(root);
    panel->ownClickRegions().host = root->host();
    ThemeStore& theme = controller.theme();
    panel->setCornerRadius(theme.tileCorner());
    QObject::connect(&theme, &ThemeStore::tileCornerChanged, panel,
                     [panel, &theme] { panel->setCornerRadius(theme.tileCorner()); });
    return PanelWindowPtr(panel);
}

} // namespace qv
