/*
 * Builds the timer's settings page and writes what the user picks into the widget instance's
 * stored settings. The stored settings are the one source of truth: a click on a chip or step
 * button stores the new value through the binding, and a refresh() then reads it back to set
 * checked chips, texts and enabled states. Chips are found and compared by object name, which
 * carries the value they stand for. The page runs no engine of its own and uses TimerEngine's
 * static helpers and keys for the duration.
 */
#include "widgets/timer/TimerSettingsView.h"

#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "platform/SoundPlayer.h"
#include "services/sound/WidgetSound.h"
#include "settings/Localization.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/timer/TimerEngine.h"
#include "widgets/timer/TimerOptions.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace qv {

TimerChip::TimerChip(const QString& value, const QString& title, const Theme& chrome, bool outlined, QWidget* parent)
    : QAbstractButton(parent)
    , m_chrome(chrome)
    , m_outlined(outlined)
{
    // The object name is the chip's identity: lookups and the checked state compare it, so it must
    // stay unique among its siblings and must not be translated.
    setObjectName(value);
    setText(title);
    // Qt toggles a checkable button before it emits clicked, so a click on the chosen chip
    // unchecks it until the owner's refresh() checks it again.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

// The weight follows the checked state, so the drawn font can be lighter than the bold one
// sizeHint() measures.
QFont TimerChip::titleFont() const
{
    QFont f = UI::font(10.5, isChecked() ? QFont::Bold : QFont::Medium);
    f.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    return f;
}

// Measured in bold whatever the state, so a chip does not outgrow its place when it becomes
// chosen. A title 30 wide gives 30 + 2 * 9 = 48 with an outline and 30 without.
QSize TimerChip::sizeHint() const
{
    // The preset chips have no padding: the caller gives them their size.
    const QFontMetricsF fm(UI::font(10.5, QFont::Bold));
    const double pad = m_outlined ? 9 : 0;
    return QSize(int(std::ceil(fm.horizontalAdvance(text()) + 2 * pad)), int(std::ceil(fm.height() + 8)));
}

void TimerChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A chip that cannot be chosen stands back; drawn so, not through an
    // effect, it also shows in a still of the page.
    if (!isEnabled())
        p.setOpacity(0.35);
    const bool on = isChecked();
    const QColor accent = m_chrome.accent.toQColor();
    const QColor fill = on ? TileTheme::withOpacity(accent, 0.18) : TileTheme::withOpacity(m_chrome.textPrimary.toQColor(), 0.06);
    const QRectF r = rect();
    PlateMaterial{InsettableShape::capsule(), QBrush(fill), true, 1, 1, devicePixelRatioF()}.paintIn(p, r);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the whole width of the 1-wide pen inside the widget, where it is
    // not clipped.
    if (m_outlined && on) {
        p.setPen(QPen(TileTheme::withOpacity(accent, 0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(InsettableShape::capsule().path(r.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    // The writing reads on its plate over the options' card, its sheen too
    // (a dark plate's lit top is its lightest part).
    const QColor ink = on ? m_chrome.labelInk(m_chrome.accent, false).toQColor() : m_chrome.textSecondary.toQColor();
    // The fill is translucent, so it is laid over the card's colour first: the ink has to be
    // judged against the colour the eye really sees.
    QColor ground = UI::over(UI::color(m_chrome.surfaceElevated), fill);
    if (ground.lightnessF() < 0.5)
        ground = UI::over(ground, QColor(255, 255, 255, 24));
    p.setPen(UI::readableInk(ink, m_chrome, ground));
    p.setFont(titleFont());
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// The option is held by reference, not copied, so it must outlive the grid; the binding is copied.
TimerChipGrid::TimerChipGrid(const WidgetOption& option, const WidgetInstanceBinding& instance, qreal minimumColumn,
                             const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_option(option)
    , m_instance(instance)
{
    setObjectName(option.key);
    auto* grid = new AdaptiveGridLayout(minimumColumn, 6, 6, this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const WidgetOptionValue& v : option.values) {
        auto* chip = new TimerChip(v.value, L(v.labelKey, v.label), chrome, true, this);
        // The value is captured by copy because `v` is gone when the click comes. The value is
        // stored before refresh() and chosen(), so both find the new one; chosen() also fires when
        // the chip was already the chosen one.
        connect(chip, &QAbstractButton::clicked, this, [this, value = v.value] {
            bind(m_instance, m_option).set(value);
            refresh();
            emit chosen(value);
        });
        grid->addWidget(chip);
        m_chips << chip;
    }
    refresh();
}

// A binding without a getter is read as an empty instance. The copy lives on this stack frame,
// long enough for read() to use its address.
QString TimerChipGrid::selectedValue() const
{
    const WidgetInstance instance = m_instance.get ? m_instance.get() : WidgetInstance();
    return TimerOptions::read(m_option, &instance);
}

// Null when no chip carries the value.
QAbstractButton* TimerChipGrid::button(const QString& value) const
{
    for (TimerChip* chip : m_chips)
        if (chip->objectName() == value)
            return chip;
    return nullptr;
}

// Checks the chips from the store, not from the click. setChecked() does not emit clicked, so
// nothing is written back.
void TimerChipGrid::refresh()
{
    const QString selected = selectedValue();
    for (TimerChip* chip : m_chips)
        chip->setChecked(chip->objectName() == selected);
}

namespace {

QLabel* heading(const QString& text, const Theme& chrome, QWidget* parent)
{
    return UI::label(text, UI::Text::row(), chrome.textPrimary.toQColor(), parent);
}

// The symbol's name is kept as the object name, from which refresh() draws the icon; the button
// has no picture until then. The accessible name stands in for the text it lacks.
QToolButton* stepButton(const QString& symbol, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(symbol);
    b->setAccessibleName(name);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return b;
}

} // namespace

// `player` is not owned and must outlive the page. The binding needs a working getter and setter,
// since this class calls them without a check.
TimerSettingsView::TimerSettingsView(const WidgetInstanceBinding& instance, platform::SoundPlayer* player, const Theme& chrome,
                                     QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_player(player ? player : &platform::SoundPlayer::system())
    , m_chrome(chrome)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    stack->addWidget(heading(L(QStringLiteral("timer.duration"), QStringLiteral("Duration")), chrome, this));
    auto* durationRow = new QWidget(this);
    auto* duration = new QHBoxLayout(durationRow);
    duration->setContentsMargins(0, 0, 0, 0);
    duration->setSpacing(8);
    m_minus = stepButton(QStringLiteral("minus"), L(QStringLiteral("controls.decrease"), QStringLiteral("Decrease")),
                         durationRow);
    QFont value = UI::font(13, QFont::DemiBold);
    value.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    m_minutesText = UI::label(QString(), value, chrome.textPrimary.toQColor(), durationRow);
    m_minutesText->setMinimumWidth(62);
    m_minutesText->setAlignment(Qt::AlignCenter);
    m_plus = stepButton(QStringLiteral("plus"), L(QStringLiteral("controls.increase"), QStringLiteral("Increase")),
                        durationRow);
    duration->addWidget(m_minus);
    duration->addWidget(m_minutesText);
    duration->addWidget(m_plus);
    duration->addStretch(1);
    duration->addSpacing(8);
    // The title uses the locale's digits, while the object name takes plain ones, so
    // presetButton() and refresh() find a chip in any language.
    for (qint64 m : TimerEngine::presets()) {
        // Only the duration: the tile's own chips start the timer.
        auto* chip = new TimerChip(QStringLiteral("preset.%1").arg(m), Localization::locale().toString(m), chrome, false,
                                   durationRow);
        // The title is a bare number, so the unit is given to screen readers here.
        chip->setAccessibleName(L(QStringLiteral("timer.minutesValue"), QStringLiteral("%1 min"), m));
        chip->setFixedSize(24, 18);
        connect(chip, &QAbstractButton::clicked, this, [this, m] { setMinutes(m); });
        m_presets << chip;
        duration->addWidget(chip);
    }
    stack->addWidget(durationRow);
    // The steppers read the stored duration at the moment of the click, so they step from the
    // current value, and leave the limits to setMinutes().
    connect(m_minus, &QToolButton::clicked, this,
            [this] { setMinutes(TimerEngine::minutesFrom(m_instance.get().settings) - 1); });
    connect(m_plus, &QToolButton::clicked, this,
            [this] { setMinutes(TimerEngine::minutesFrom(m_instance.get().settings) + 1); });

    stack->addWidget(heading(L(TimerOptions::label().labelKey, TimerOptions::label().label), chrome, this));
    m_label = new QLineEdit(this);
    m_label->setFont(UI::font(12));
    m_label->setPlaceholderText(L(QStringLiteral("timer.label.placeholder"), QStringLiteral("Tea, break, laundry\u2026")));
    // The text is set before the connection, and textEdited reports the user's typing, not
    // setText(). Each edit is stored at once; refresh() leaves this field alone, so the cursor is
    // not disturbed.
    m_label->setText(bind(m_instance, TimerOptions::label()).get());
    connect(m_label, &QLineEdit::textEdited, this,
            [this](const QString& text) { bind(m_instance, TimerOptions::label()).set(text); });
    stack->addWidget(m_label);
    stack->addWidget(optionHint(L(QStringLiteral("timer.label.note"),
                                  QStringLiteral("Shown on the large size. Useful when several timers share a desktop.")),
                                chrome, this));

    stack->addWidget(heading(L(TimerOptions::sound().labelKey, TimerOptions::sound().label), chrome, this));
    m_sound = new TimerChipGrid(TimerOptions::sound(), m_instance, 72, chrome, this);
    // The grid has stored the sound and checked its chip by now; this refresh() is for the length
    // chips, which depend on the sound.
    connect(m_sound, &TimerChipGrid::chosen, this, [this](const QString& sound) {
        refresh();
        // A preview: plays once, nothing for "none" or while silenced.
        WidgetSound::resolve(sound, WidgetSound::none).play(*m_player);
    });
    stack->addWidget(m_sound);
    stack->addWidget(heading(L(TimerOptions::alarm().labelKey, TimerOptions::alarm().label), chrome, this));
    // Needs no handler for chosen(): the grid updates itself, and nothing else on the page depends
    // on the length.
    m_length = new TimerChipGrid(TimerOptions::alarm(), m_instance, 104, chrome, this);
    stack->addWidget(m_length);
    stack->addWidget(optionHint(L(QStringLiteral("timer.sound.note"),
                                  QStringLiteral("Any click on the timer stops the alarm. It plays at your "
                                                 "computer\u2019s volume, and Do Not Disturb does not silence it.")),
                                chrome, this));
    // Must come last, as it uses the labels, buttons and grids made above.
    refresh();
}

// Null when the duration is not one of the presets.
QAbstractButton* TimerSettingsView::presetButton(qint64 minutes) const
{
    for (TimerChip* chip : m_presets)
        if (chip->objectName() == QStringLiteral("preset.%1").arg(minutes))
            return chip;
    return nullptr;
}

// Changes a copy of the whole instance and stores it back, so the other settings survive. The
// minutes are held within 1 to 120: 0 becomes 1 and 121 becomes 120. With no end time stored, the
// remainder is set too, in seconds: 25 minutes store 1500. The store comes before refresh(), which
// reads it again.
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
    const QColor secondary = m_chrome.textSecondary.toQColor();
    // The same limits as the clamp in setMinutes(): at 1 minus goes dim, at 120 plus does.
    m_minus->setEnabled(minutes >= 2);
    m_plus->setEnabled(minutes < 120);
    // The icon's opacity depends on the enabled state, so this has to follow the two setEnabled()
    // calls.
    for (QToolButton* b : {m_minus, m_plus})
        b->setIcon(settingsSymbolIcon(b->objectName(), TileTheme::withOpacity(secondary, b->isEnabled() ? 1 : 0.3), 10));
    // A duration between the presets leaves them all unchecked.
    for (TimerChip* chip : m_presets)
        chip->setChecked(chip->objectName() == QStringLiteral("preset.%1").arg(minutes));
    m_sound->refresh();
    m_length->refresh();
    // Without a sound there is no length to choose. Disabling the grid disables its chips with it,
    // and they paint themselves faded.
    const bool silent = TimerOptions::read(TimerOptions::sound(), &instance) == QLatin1String("none");
    m_length->setEnabled(!silent);
}

} // namespace qv
