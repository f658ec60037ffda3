/*
 * Builds the settings panel: a row with a switch for each tool, then the selectors for the
 * keep-awake length and the display. A switch reads through a binding that combines the instance's
 * stored list with m_available, and writes through toggle(), which stores the new list and
 * refreshes the switches. When there is a service, its change signal leads to showAvailability(),
 * which updates m_available, the switches and the detail lines together.
 */
#include "widgets/toolbox/ToolboxSettingsView.h"

#include "services/toolbox/ToolboxService.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsToggle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/toolbox/ToolboxOptions.h"
#include "widgets/toolbox/ToolboxWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

QFont textFont(int pixels, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// Plain text is forced so that a translation containing markup characters is shown literally
// instead of being detected as rich text. The label belongs to `parent`, which deletes it.
QLabel* label(const QString& text, const QFont& f, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace

ToolboxSettingsView::ToolboxSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    const QColor primary = chrome.textPrimary.toQColor(), accent = chrome.accent.toQColor();
    stack->addWidget(label(L(QStringLiteral("toolbox.settings.tools"), QStringLiteral("Tools on the widget")),
                           textFont(12, QFont::DemiBold), primary, this));
    // The live service comes first, then the one the toolboxTools function supplies if that is
    // set. With neither this is null: the switches then stay enabled and no availability is
    // followed.
    ToolboxService* service = instance.services.toolbox ? instance.services.toolbox
                                    : instance.services.toolboxTools ? instance.services.toolboxTools()
                                                                     : nullptr;
    for (ToolboxTool tool : ToolboxTools::all()) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(settingsSymbolIcon(ToolboxWidget::symbol(tool), accent, 14).pixmap(14, 14));
        symbol->setFixedWidth(18);
        symbol->setAlignment(Qt::AlignCenter);
        h->addWidget(symbol);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(label(ToolboxTools::title(tool), textFont(12, QFont::Medium), primary, row));
        QLabel* detail = optionHint(ToolboxTools::detail(tool), chrome, row);
        texts->addWidget(detail);
        // Kept by the tool's integer value, since showAvailability() later swaps this text for the
        // unavailable message and back.
        m_details.insert(int(tool), detail);
        h->addLayout(texts, 1);
        // A tool this desktop cannot do shows off: the tile leaves it out.
        Binding<bool> on{[this, tool]() -> bool {
                             // The local copy has to live through the whole expression, because
                             // tools() is handed a pointer into its settings.
                             const WidgetInstance i = m_instance.get();
                             return m_available.value(int(tool), true)
                                 && ToolboxWidget::tools(i.settings ? &*i.settings : nullptr).contains(tool);
                         },
                         [this, tool](const bool& v) { toggle(tool, v); }};
        auto* sw = new SettingsToggle(on, ToolboxTools::title(tool), accent, chrome, row);
        sw->setObjectName(QStringLiteral("tool-") + ToolboxTools::id(tool));
        h->addWidget(sw, 0, Qt::AlignVCenter);
        m_toggles.insert(int(tool), sw);
        stack->addWidget(row);
    }
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(chrome.separator.toQColor().name(QColor::HexArgb)));
    stack->addWidget(divider);
    // Taking addresses is fine here because the options are statics that outlive the panel.
    for (const WidgetOption* option : {&ToolboxOptions::awake(), &ToolboxOptions::display()}) {
        SegmentedSelector* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    if (service) {
        // The desktop's tools are found out off the main thread: follow the answer.
        connect(service, &ToolboxService::changed, this, [this, service] { showAvailability(service); });
        // The signal is connected before the search starts, so an answer that comes at once is not
        // missed. The direct call after it shows what the service already knows without waiting
        // for a signal.
        service->findTools();
        showAvailability(service);
    }
    stack->addWidget(optionHint(L(QStringLiteral("toolbox.settings.note"),
                                  QStringLiteral("Off lets the display sleep while the computer itself stays awake, for downloads "
                                                 "and long exports. Tools this desktop cannot do are left off the widget.")),
                                chrome, this));
}

// Needs the rows to exist, as it looks up each tool's switch and label without a null check; the
// constructor calls it only after its loop over the same list.
void ToolboxSettingsView::showAvailability(const ToolboxService* service)
{
    for (ToolboxTool tool : ToolboxTools::all()) {
        const bool available = service->isAvailable(tool);
        // Stored before refresh(), because the switch's binding reads m_available: the other way
        // round, the switch would show the previous answer.
        m_available.insert(int(tool), available);
        m_toggles.value(int(tool))->setEnabled(available);
        m_toggles.value(int(tool))->refresh();
        m_details.value(int(tool))->setText(available ? ToolboxTools::detail(tool)
                                                      : L(QStringLiteral("toolbox.unavailable"), QStringLiteral("Not available on this desktop")));
    }
}

// Works on a copy of the instance and writes it back whole, so other settings in it are carried
// along unchanged.
void ToolboxSettingsView::toggle(ToolboxTool tool, bool on)
{
    WidgetInstance i = m_instance.get();
    const std::optional<QString> next = ToolboxWidget::toggled(i.settings ? &*i.settings : nullptr, tool, on);
    // No value means the list needs no change, so nothing is stored and the switches are not
    // refreshed.
    if (!next)
        return;
    // An instance without settings of its own gets an empty set first, since the insert below
    // needs one to write into.
    if (!i.settings)
        i.settings.emplace();
    i.settings->insert(ToolboxOptions::tools().key, *next);
    m_instance.set(i);
    // Refreshes the whole set and not just the switch that was clicked, as they all read the same
    // stored list.
    for (SettingsToggle* t : std::as_const(m_toggles))
        t->refresh();
}

} // namespace qv
