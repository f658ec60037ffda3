/*
 * Builds the settings pane in its constructor: a labelled on/off selector, a hint under it and
 * empty space below. The selector reads and writes the option through two closures over one
 * binding, made for the given widget instance.
 */
#include "widgets/activity/ActivitySettingsView.h"
#include "widgets/activity/ActivityOptions.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ActivitySettingsView::ActivitySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // With no automatic spacing, the only fixed gap this layout adds is the hintGap before the
    // note.
    stack->setSpacing(0);
    const WidgetOption& option = ActivityOptions::processes();
    // The closures below copy this local, since they are called after the constructor has
    // returned.
    const SettingsBinding binding = bind(instance, option);
    // Any stored text other than "on" hides the list, so it reads as Off; nothing is written until a click.
    m_processes = new SettingsSegmented(
        {QStringLiteral("on"), QStringLiteral("off")},
        [](const QString& v) {
            // Only the labels are translated; the values compared and stored stay "on" and "off"
            // in every language.
            return v == QLatin1String("on") ? L(QStringLiteral("common.on"), QStringLiteral("On"))
                                            : L(QStringLiteral("common.off"), QStringLiteral("Off"));
        },
        {[binding] { return binding.get() == QLatin1String("on") ? QStringLiteral("on") : QStringLiteral("off"); },
         [binding](const QString& v) { binding.set(v); }},
        chrome, false, this);
    m_processes->setObjectName(option.key);
    stack->addWidget(new OptionRow(L(option.labelKey, option.label), m_processes, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(
        L(QStringLiteral("activity.note2"),
          QStringLiteral("Measured every two seconds while the tile animates and every five at rest, only while it is "
                         "visible. Programs with several processes are added up, like a browser and its helpers. Only "
                         "names and sizes are read.")),
        chrome, this));
    // Takes the spare height, so the row and note stay at the top.
    stack->addStretch(1);
}

} // namespace qv
