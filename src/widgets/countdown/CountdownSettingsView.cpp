/*
 * Builds the countdown's settings form and writes its edits back through the instance binding. The
 * name goes through a SettingsBinding for its one option, while the date goes through
 * writeTarget(), which stores target and created together. Both fields are filled from the
 * settings once, in the constructor; nothing here refreshes them if the settings change elsewhere.
 */
#include "widgets/countdown/CountdownSettingsView.h"
#include "widgets/countdown/CountdownOptions.h"

#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/countdown/CountdownModel.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

// `type` is the Qt class name used as the style sheet selector; %1 stands for it in both rules.
// Plate and border are written as #AARRGGBB because the plain name() would drop their alpha.
QString fieldStyle(const char* type, const Theme& chrome)
{
    QColor plate = chrome.textPrimary.toQColor();
    plate.setAlphaF(0.05);
    // The date field's button is the field's own end, not a raised native box.
    return QStringLiteral("%1 { color: %2; background: %3; border: 1px solid %4; border-radius: 8px; "
                          "padding: 6px 10px; }"
                          "%1::drop-down { border: none; width: 26px; subcontrol-origin: padding; "
                          "subcontrol-position: center right; }")
        .arg(QString::fromLatin1(type), chrome.textPrimary.toQColor().name(), plate.name(QColor::HexArgb),
             chrome.separator.toQColor().name(QColor::HexArgb));
}

} // namespace

QDateTime CountdownSettingsView::shownTarget(const WidgetInstance& instance)
{
    // Missing and unparsable text both fall through to the next new year, so the picker gets a
    // date either way.
    if (const auto text = CountdownOptions::target().stored(&instance))
        if (const auto d = CountdownModel::parse(*text))
            return *d;
    return CountdownModel::nextNewYear(SnapshotClock::systemNow());
}

void CountdownSettingsView::writeTarget(const WidgetInstanceBinding& instance, const QDateTime& target)
{
    WidgetInstance i = instance.get();
    // Starting from the existing map keeps the title and other settings, since the whole map is
    // replaced below.
    WidgetSettings map = i.settings.value_or(WidgetSettings());
    map.insert(CountdownOptions::target().key, CountdownModel::iso(target));
    // Runs for each change the picker reports, so stepping the date several times moves the start
    // of the progress each time.
    map.insert(CountdownOptions::created().key, CountdownModel::iso(SnapshotClock::systemNow()));
    i.settings = std::move(map);
    instance.set(i);
}

CountdownSettingsView::CountdownSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                             QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    stack->addWidget(UI::label(L(QStringLiteral("countdown.name"), QStringLiteral("Name")), UI::font(15), chrome.textPrimary.toQColor(), this));
    stack->addSpacing(6);
    m_name = new QLineEdit(this);
    m_name->setObjectName(CountdownOptions::title().key);
    m_name->setPlaceholderText(L(QStringLiteral("countdown.name.placeholder"), QStringLiteral("New Year")));
    m_name->setStyleSheet(fieldStyle("QLineEdit", chrome));
    const SettingsBinding title = bind(instance, CountdownOptions::title());
    m_name->setText(title.get());
    // textEdited, unlike textChanged, is not emitted by setText(), so filling the field writes
    // nothing. The binding is captured by value because the local one ends with the constructor.
    connect(m_name, &QLineEdit::textEdited, this, [title](const QString& text) { title.set(text); });
    stack->addWidget(m_name);

    stack->addSpacing(16);
    stack->addWidget(
        UI::label(L(QStringLiteral("countdown.target"), QStringLiteral("Target date")), UI::font(15), chrome.textPrimary.toQColor(), this));
    stack->addSpacing(6);
    // The picker works in local time; CountdownModel::iso() converts its value back to UTC when it
    // is stored.
    m_picker = new QDateTimeEdit(shownTarget(instance.get()).toLocalTime(), this);
    m_picker->setObjectName(CountdownOptions::target().key);
    m_picker->setAccessibleName(L(QStringLiteral("countdown.target"), QStringLiteral("Target date")));
    m_picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd  HH:mm"));
    m_picker->setCalendarPopup(true);
    m_picker->setStyleSheet(fieldStyle("QDateTimeEdit", chrome));
    // calendarWidget() is null unless the popup is enabled and the display format has a date
    // section, so both are set earlier.
    if (QWidget* calendar = m_picker->calendarWidget())
        UI::applyChrome(calendar, chrome, true);
    // Connected after the stored value is shown, so only the user's changes write.
    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this,
            [instance](const QDateTime& d) { writeTarget(instance, d); });
    stack->addWidget(m_picker);

    stack->addSpacing(4);
    auto* hint = optionHint(
        L(QStringLiteral("countdown.note"),
          QStringLiteral("Progress on the larger sizes measures from the moment you set the date.")),
        chrome, this);
    stack->addWidget(hint);
    stack->addStretch(1);
}

} // namespace qv
