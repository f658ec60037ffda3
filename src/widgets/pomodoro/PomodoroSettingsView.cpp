/*
 * Builds the settings panel from a table of steppers followed by two choice rows. A click on a
 * stepper works out the new value from the current plan, writes it through the instance binding
 * and calls refresh(), which reads the settings again and updates the whole panel. The widgets
 * hold no values of their own. The stepper widgets are found by object names made from the option
 * key and a suffix, so the constructor and the lookup methods must use the same names.
 */
#include "widgets/pomodoro/PomodoroSettingsView.h"
#include "widgets/pomodoro/PomodoroOptions.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/pomodoro/PomodoroPlan.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// One stepper row: the setting it writes, whether its number is shown with a minutes unit, and how
// to read the effective value from a plan.
struct PomodoroStepper {
    // A function, not a reference, so the option is built when the row is used and not while the
    // table is being initialised.
    const WidgetOption& (*option)();
    bool minutes;
    qint64 (*read)(const PomodoroPlan&);
};

// The order here is the order of the rows. A setting added to the table also needs both bounds,
// which the steppers and refresh() dereference.
const PomodoroStepper pomodoroSteppers[] = {
    {&PomodoroOptions::work, true, [](const PomodoroPlan& p) { return p.workMinutes; }},
    {&PomodoroOptions::shortBreak, true, [](const PomodoroPlan& p) { return p.shortBreakMinutes; }},
    {&PomodoroOptions::longBreak, true, [](const PomodoroPlan& p) { return p.longBreakMinutes; }},
    {&PomodoroOptions::rounds, false, [](const PomodoroPlan& p) { return p.roundsBeforeLongBreak; }},
};

} // namespace

PomodoroSettingsView::PomodoroSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                           QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    const QColor ink = chrome.textPrimary.toQColor();
    for (const PomodoroStepper& s : pomodoroSteppers) {
        const WidgetOption& option = s.option();
        const QString key = option.key;
        auto* row = new QHBoxLayout;
        row->addWidget(UI::label(L(option.labelKey, option.label), UI::font(12), ink, this));
        row->addStretch(1);
        auto* minus = new QToolButton(this);
        minus->setText(QStringLiteral("\u2212"));
        // The suffixes here must match those in minus(), value() and plus(), or refresh() would
        // get a null widget and dereference it.
        minus->setObjectName(key + QStringLiteral("-minus"));
        auto* value = UI::label(QString(), UI::font(12), ink, this);
        value->setObjectName(key + QStringLiteral("-value"));
        // Room kept for the text, so that the buttons beside it don't shift as a number goes from
        // one digit to two.
        value->setMinimumWidth(52);
        value->setAlignment(Qt::AlignCenter);
        auto* plus = new QToolButton(this);
        plus->setText(QStringLiteral("+"));
        plus->setObjectName(key + QStringLiteral("-plus"));
        row->addWidget(minus);
        row->addWidget(value);
        row->addWidget(plus);
        // The row layout had no parent until now; adding it hands its ownership to the stack.
        stack->addLayout(row);
        // Each step starts from the value shown: the clamped plan, not the raw text.
        const PomodoroStepper* stepper = &s;
        // Captures a pointer into the static table, which outlives the loop and the view, so
        // clicks long after the constructor still find their row.
        auto step = [this, stepper](qint64 by) {
            const WidgetOption& option = stepper->option();
            // Read again on each click. A stored 500 shows as 120, so one step down writes 119,
            // not 499.
            const qint64 shown = stepper->read(PomodoroPlan(m_instance.get().settings));
            const qint64 lo = qint64(*option.minimum), hi = qint64(*option.maximum);
            bind(m_instance, option).set(QString::number(std::clamp(shown + by, lo, hi)));
            refresh();
        };
        // With the view as context, the connection ends when the view is destroyed, and the
        // captured pointer to it is not used afterwards.
        connect(minus, &QToolButton::clicked, this, [step] { step(-1); });
        connect(plus, &QToolButton::clicked, this, [step] { step(+1); });
    }
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(127,127,127,64);"));
    stack->addWidget(divider);
    for (const WidgetOption* option : {&PomodoroPlan::autoOption(), &PomodoroPlan::soundOption()}) {
        auto* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    stack->addStretch(1);
    // The value labels were created empty and the buttons enabled; this gives them their first
    // text and state.
    refresh();
}

void PomodoroSettingsView::refresh()
{
    // One plan serves all the rows, so they show the same state of the settings.
    const PomodoroPlan plan(m_instance.get().settings);
    for (const PomodoroStepper& s : pomodoroSteppers) {
        const WidgetOption& option = s.option();
        const QString& key = option.key;
        const qint64 v = s.read(plan);
        value(key)->setText(s.minutes ? QStringLiteral("%1 %2").arg(v).arg(L(QStringLiteral("unit.min"), QStringLiteral("min")))
                                      : QString::number(v));
        // At a bound the button that would go past it is disabled: at 120 minutes only the minus
        // button works.
        minus(key)->setEnabled(v > qint64(*option.minimum));
        plus(key)->setEnabled(v < qint64(*option.maximum));
    }
    // The selectors keep their own display, so they have to be told to read the settings again
    // too.
    for (auto* s : m_selectors)
        s->refresh();
}

// Gives null for a key without a stepper, such as the sound option; callers must pass a key from
// the table.
QAbstractButton* PomodoroSettingsView::minus(const QString& key) const
{
    return findChild<QAbstractButton*>(key + QStringLiteral("-minus"));
}

QAbstractButton* PomodoroSettingsView::plus(const QString& key) const
{
    return findChild<QAbstractButton*>(key + QStringLiteral("-plus"));
}

QLabel* PomodoroSettingsView::value(const QString& key) const
{
    return findChild<QLabel*>(key + QStringLiteral("-value"));
}

SegmentedSelector* PomodoroSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

} // namespace qv
