/*
 * Builds the settings panel for a speed test widget: a row with the schedule selector, a gap, then
 * a hint that says what a test does and which host it contacts. The selector is built from the
 * schedule option and the widget instance. The hint's wording comes from noteText(), a static
 * function that depends on the preferences it is given and needs no panel.
 */
#include "widgets/speedtest/SpeedTestSettings.h"

#include "services/speedtest/SpeedTestService.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/speedtest/SpeedTestOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

SpeedTestSettings::SpeedTestSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const WidgetOption& schedule = SpeedTestOptions::schedule();
    m_schedule = optionSelector(schedule, instance, chrome, this);
    stack->addWidget(new OptionRow(L(schedule.labelKey, schedule.label), m_schedule, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    // The hint is worded once, while the panel is built, from the standard preferences.
    m_note = optionHint(noteText(Preferences::standard()), chrome, this);
    m_note->setObjectName(QStringLiteral("note"));
    stack->addWidget(m_note);
    stack->addStretch(1);
}

QString SpeedTestSettings::noteText(const Preferences& preferences)
{
    const QUrl server = SpeedTestService::server(preferences);
    // This check must come first: an empty URL has no host, so the sentence below would name
    // nothing.
    if (server.isEmpty())
        return L(QStringLiteral("speedtest.note.refused"),
                 QStringLiteral("No test runs: the test server setting is not an https address."));
    // The host the tests go to, as configured; never a provider's name.
    return L(QStringLiteral("speedtest.note"),
             QStringLiteral("Tests against %@. A test runs for about 15 seconds and can move a few hundred megabytes on "
                            "a fast line, so it only runs when you start it or on the schedule above. Results stay on "
                            "this computer."),
             server.host());
}

} // namespace qv
