#include "widgets/timer/TimerSettingsView.h"

#include "platform/SoundPlayer.h"
#include "services/sound/WidgetSound.h"
#include "settings/Localization.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/timer/TimerEngine.h"
#include "widgets/timer/TimerOptions.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

QLabel* timerText(const QString& text, double pixels, const QColor& color, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

} // namespace

TimerSettingsView::TimerSettingsView(const WidgetInstanceBinding& instance, platform::SoundPlayer* player, const Theme& chrome,
                                     QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_player(player ? player : &platform::SoundPlayer::system())
{
    const QColor primary = chrome.textPrimary.toQColor();
    const QColor secondary = chrome.textSecondary.toQColor();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    stack->addWidget(timerText(L(QStringLiteral("timer.duration"), QStringLiteral("Duration")), 15, primary, this));
    auto* duration = new QHBoxLayout;
    m_minus = new QToolButton(this);
    m_minus->setText(QStringLiteral("\u2212"));
    m_minutesText = timerText(QString(), 13, primary, this, true);
    m_plus = new QToolButton(this);
    m_plus->setText(QStringLiteral("+"));
    duration->addWidget(m_minus);
    duration->addWidget(m_minutesText);
    duration->addWidget(m_plus);
    duration->addSpacing(10);
    for (qint64 m : TimerEngine::presets()) {
        auto* chip = new QToolButton(this);
        chip->setText(QString::number(m));
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("preset.%1").arg(m));
        connect(chip, &QToolButton::clicked, this, [this, m] { setMinutes(m); });
        m_presets << chip;
        duration->addWidget(chip);
    }
    duration->addStretch(1);
    stack->addLayout(duration);
    connect(m_minus, &QToolButton::clicked, this,
            [this] { setMinutes(TimerEngine::minutesFrom(m_instance.get().settings) - 1); });
    connect(m_plus, &QToolButton::clicked, this,
            [this] { setMinutes(TimerEngine::minutesFrom(m_instance.get().settings) + 1); });

    stack->addWidget(timerText(L(TimerOptions::label().labelKey, TimerOptions::label().label), 15, primary, this));
    m_label = new QLineEdit(this);
    m_label->setPlaceholderText(L(QStringLiteral("timer.label.placeholder"), QStringLiteral("Tea, break, laundry\u2026")));
    m_label->setText(bind(m_instance, TimerOptions::label()).get());
    connect(m_label, &QLineEdit::textEdited, this,
            [this](const QString& text) { bind(m_instance, TimerOptions::label()).set(text); });
    stack->addWidget(m_label);
    stack->addWidget(timerText(L(QStringLiteral("timer.label.note"),
                                 QStringLiteral("Shown on the large size. Useful when several timers share a desktop.")),
                               12, secondary, this));

    stack->addWidget(timerText(L(TimerOptions::sound().labelKey, TimerOptions::sound().label), 15, primary, this));
    m_sound = optionSelector(TimerOptions::sound(), m_instance, chrome, this);
    connect(m_sound, &SegmentedSelector::chosen, this, [this](const QString& sound) {
        refresh();
        // A preview: plays once, nothing for "none" or while silenced.
        WidgetSound::resolve(sound, WidgetSound::none).play(*m_player);
    });
    stack->addWidget(m_sound);
    stack->addWidget(timerText(L(TimerOptions::alarm().labelKey, TimerOptions::alarm().label), 15, primary, this));
    m_length = optionSelector(TimerOptions::alarm(), m_instance, chrome, this);
    m_length->setGraphicsEffect(new QGraphicsOpacityEffect(m_length));
    stack->addWidget(m_length);
    stack->addWidget(timerText(L(QStringLiteral("timer.sound.note"),
                                 QStringLiteral("Any click on the timer stops the alarm. It plays at your "
                                                "computer\u2019s volume, and Do Not Disturb does not silence it.")),
                               12, secondary, this));
    stack->addStretch(1);
    refresh();
}

QToolButton* TimerSettingsView::presetButton(qint64 minutes) const
{
    return findChild<QToolButton*>(QStringLiteral("preset.%1").arg(minutes));
}

void TimerSettingsView::setMinutes(qint64 minutes)
{
    WidgetInstance instance = m_instance.get();
    WidgetSettings s = instance.settings.value_or(WidgetSettings());
    const qint64 m = std::clamp<qint64>(minutes, 1, 120);
    s.insert(TimerEngine::minutesKey, QString::number(m));
    // Only a timer that is not running restarts from the new duration.
    if (!s.contains(TimerEngine::endsAtKey))
        s.insert(TimerEngine::pausedKey, TimerEngine::doubleText(double(m) * 60));
    instance.settings = s;
    m_instance.set(instance);
    refresh();
}

void TimerSettingsView::refresh()
{
    const WidgetInstance instance = m_instance.get();
    const qint64 minutes = TimerEngine::minutesFrom(instance.settings);
    m_minutesText->setText(L(QStringLiteral("timer.minutesValue"), QStringLiteral("%1 min"), minutes));
    m_minus->setEnabled(minutes >= 2);
    m_plus->setEnabled(minutes < 120);
    for (auto* chip : m_presets)
        chip->setChecked(chip->objectName() == QStringLiteral("preset.%1").arg(minutes));
    m_sound->refresh();
    m_length->refresh();
    const bool silent = TimerOptions::read(TimerOptions::sound(), &instance) == QLatin1String("none");
    m_length->setEnabled(!silent);
    static_cast<QGraphicsOpacityEffect*>(m_length->graphicsEffect())->setOpacity(silent ? 0.35 : 1);
}

} // namespace qv
