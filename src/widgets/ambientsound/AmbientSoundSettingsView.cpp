/*
 * Lets the user choose the sound and sleep timer of the player, not of a single tile. Both
 * selectors read and write the service through their bindings, so the view holds no copy of either
 * value. The service's changed signal leads to refresh(), which rereads both and shows or hides
 * the failure line. Without a service the view still builds, shows rain and 0 minutes, and ignores
 * choices.
 */
#include "widgets/ambientsound/AmbientSoundSettingsView.h"

#include "services/audio/AmbientSoundService.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/ambientsound/AmbientSoundWidget.h"

#include <QLabel>

namespace qv {

AmbientSoundSettingsView::AmbientSoundSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                   QWidget* parent)
    : QWidget(parent)
{
    // The accessor itself can be empty, so it is tested before the call; m_service is tested again
    // wherever it is used.
    if (instance.services.ambientSound)
        m_service = instance.services.ambientSound();
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    QStringList keys;
    // The selector works on keys and looks titles up only for display, so a translated title never
    // affects the choice.
    for (AmbientSound s : AmbientSound::allCases())
        keys << s.key();
    m_sound = new SegmentedSelector(
        keys, [](const QString& key) { return AmbientSound::fromKey(key).title(); },
        Binding<QString>{[this] { return m_service ? m_service->sound().key() : AmbientSound(AmbientSound::rain).key(); },
                         [this](const QString& key) {
                             if (m_service)
                                 m_service->select(AmbientSound::fromKey(key));
                         }},
        chrome, {}, {}, this);
    m_sound->setProperty(SegmentedSelector::sharedChoiceProperty, true);
    stack->addWidget(new OptionRow(L(QStringLiteral("ambient.sound"), QStringLiteral("Sound")), m_sound, chrome, this));

    QStringList presets;
    // Minutes travel through the selector as decimal text: 15 becomes "15" and toInt() turns it
    // back for the label and the service.
    for (int m : AmbientSoundService::timerPresets())
        presets << QString::number(m);
    m_timer = new SegmentedSelector(
        presets, [](const QString& m) { return AmbientSoundWidget::timerLabel(m.toInt()); },
        Binding<QString>{[this] { return QString::number(m_service ? m_service->timerMinutes() : 0); },
                         [this](const QString& m) {
                             if (m_service)
                                 m_service->setTimer(m.toInt());
                         }},
        chrome, {}, {}, this);
    m_timer->setProperty(SegmentedSelector::sharedChoiceProperty, true);
    stack->addWidget(new OptionRow(L(QStringLiteral("ambient.timer"), QStringLiteral("Sleep timer")), m_timer, chrome, this));

    m_failure = UI::label(L(QStringLiteral("ambient.failed"),
                            QStringLiteral("The sound could not start. Check the output device in the system's sound settings.")),
                          UI::font(10, QFont::Medium), QColor::fromRgbF(1.0f, 0.58f, 0.0f), this, true);
    m_failure->setObjectName(QStringLiteral("failure"));
    stack->addWidget(m_failure);
    stack->addWidget(optionHint(L(QStringLiteral("ambient.note"),
                                  QStringLiteral("The sounds are generated on this computer from noise, so nothing is "
                                                 "downloaded and no permission is needed. Playback stops when the "
                                                 "computer goes to sleep.")),
                                chrome, this));
    // With this view as the context object, the connection ends when the view is destroyed and the
    // lambda cannot run on a dead view.
    if (m_service)
        connect(m_service, &AmbientSoundService::changed, this, [this] { refresh(); });
    // Sets the failure line's first state, as a start may have failed before this view opened. It
    // has to come after both selectors and the label exist, because refresh() uses all three
    // unchecked.
    refresh();
}

void AmbientSoundSettingsView::refresh()
{
    m_sound->refresh();
    m_timer->refresh();
    m_failure->setVisible(m_service && m_service->failed());
}

} // namespace qv
