/*
 * Builds the calendar's settings column and keeps its source row in step with the access status.
 * The constructor lays out the fixed rows once, while rebuildSource() replaces the control in the
 * source row: a picker with full access, otherwise a button that asks for access or opens the
 * privacy settings. Service signals and showEvent() trigger that replacement. The chosen values
 * live in the instance's settings, read and written through bind(), so the view holds no copy of
 * them.
 */
#include "widgets/calendar/CalendarSettingsView.h"

#include "platform/CalendarDayOpener.h"
#include "services/calendar/CalendarService.h"
#include "settings/Localization.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"
#include "widgets/calendar/CalendarOptions.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

// A service or openApp passed in takes the place of the instance's own service or the shared
// opener. The service may be null in both places; the view then still builds, with the "allow"
// button in the source row.
CalendarSettingsView::CalendarSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                           CalendarService* service, std::function<void()> openApp, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
    , m_service(service ? service : instance.services.calendar)
    , m_openApp(openApp ? std::move(openApp) : std::function<void()>([] { platform::CalendarDayOpener::shared().openApp(); }))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_sourceHolder = new QWidget(this);
    m_sourceLayout = new QHBoxLayout(m_sourceHolder);
    m_sourceLayout->setContentsMargins(0, 0, 0, 0);
    // Needs m_sourceHolder and m_sourceLayout, so it must come after both are made.
    rebuildSource();
    stack->addWidget(new OptionRow(L(QStringLiteral("cal.sources"), QStringLiteral("Calendar source")), m_sourceHolder, chrome, this));
    stack->addSpacing(OptionStack::rowGap);

    auto* open = new KitButton(L(QStringLiteral("cal.sources.open"), QStringLiteral("Open Calendar")), SettingsButtonStyle{}, chrome, this);
    open->setObjectName(QStringLiteral("openCalendar"));
    connect(open, &QPushButton::clicked, this, [this] { m_openApp(); });
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(open);
    openRow->addStretch(1);
    stack->addLayout(openRow);
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("cal.sources.help"),
                                  QStringLiteral("Add accounts in your desktop's online-accounts settings. Then select a calendar here.")),
                                chrome, this));

    // A null noteKey means the row gets no hint. The view's note contains a multiplication sign,
    // so notes are read as UTF-8, while the keys are plain ASCII.
    const struct {
        const WidgetOption& option;
        const char* noteKey;
        const char* note;
    } rows[] = {
        {CalendarOptions::view(), "cal.view.note", "Agenda lists what is coming up, day by day. The tall 1\u00D72 size is always an agenda."},
        {CalendarOptions::weekStart(), nullptr, nullptr},
    };
    for (const auto& row : rows) {
        stack->addSpacing(OptionStack::rowGap);
        SegmentedSelector* selector = optionSelector(row.option, instance, chrome, this);
        m_selectors.append(selector);
        stack->addWidget(new OptionRow(L(row.option.labelKey, row.option.label), selector, chrome, this));
        if (row.noteKey) {
            stack->addSpacing(OptionStack::hintGap);
            stack->addWidget(optionHint(L(QString::fromLatin1(row.noteKey), QString::fromUtf8(row.note)), chrome, this));
        }
    }
    stack->addStretch(1);

    if (m_service) {
        connect(m_service, &CalendarService::calendarsChanged, this, &CalendarSettingsView::rebuildSource);
        connect(m_service, &CalendarService::readingsChanged, this, [this] {
            // A status decided meanwhile turns the buttons into the picker.
            const QString before = m_control;
            const int status = m_service->cachedStatus();
            const QString now = status == CalendarAccess::fullAccess ? QStringLiteral("picker")
                : m_service->accessBlocked()                        ? QStringLiteral("permissions")
                                                                    : QStringLiteral("allow");
            if (now != before)
                rebuildSource();
        });
    }
}

QString CalendarSettingsView::selected() const { return bind(m_instance, CalendarOptions::calendar()).get(); }

// The first entry, with an empty id, stands for all calendars and is there even without a service,
// so the list is never empty.
QList<QPair<QString, QString>> CalendarSettingsView::choices() const
{
    QList<QPair<QString, QString>> out{{L(QStringLiteral("cal.sources.all"), QStringLiteral("All connected calendars")), QString()}};
    bool found = false;
    const QString stored = selected();
    if (m_service)
        for (const CalendarList& c : m_service->calendars()) {
            out.append({c.sourceTitle.isEmpty() ? c.title : c.sourceTitle + QStringLiteral(" \u00b7 ") + c.title, c.id});
            found = found || c.id == stored;
        }
    // A stored id that the service does not list keeps an entry of its own. Without it the picker
    // would show "All connected calendars" while the tile still filters by the stored id.
    if (!stored.isEmpty() && !found)
        out.append({L(QStringLiteral("cal.sources.missing"), QStringLiteral("Calendar unavailable")), stored});
    return out;
}

// Looks the stored id up in a fresh choices() list, so a calendar renamed in the service shows its
// new title at the next call.
QString CalendarSettingsView::pickerLabel() const
{
    const QString stored = selected();
    for (const auto& [label, value] : choices())
        if (value == stored)
            return label;
    return choices().constFirst().first;
}

// Safe to call repeatedly: it first clears what the last call left, then chooses the control from
// the cached status. It also sets m_control, which the readingsChanged handler compares against.
void CalendarSettingsView::rebuildSource()
{
    if (m_sourceControl) {
        // The old control may be the very button whose click led here, so it is deleted later,
        // from the event loop. Hiding it now keeps it from showing beside its successor until
        // then.
        m_sourceControl->hide();
        m_sourceControl->deleteLater();
    }
    m_sourceControl = nullptr;
    // picker() must not hand out the menu that is about to be deleted; it stays null while a
    // button is shown.
    m_menu = nullptr;
    // takeAt() passes ownership of the layout item to the caller. Deleting the item leaves its
    // widget alone, and the loop also removes the stretch added last time, which would otherwise
    // pile up.
    while (QLayoutItem* item = m_sourceLayout->takeAt(0))
        delete item;
    // Without a service the status counts as undecided, which leads to the "allow" button.
    const int status = m_service ? m_service->cachedStatus() : int(CalendarAccess::notDetermined);
    if (status == CalendarAccess::fullAccess) {
        m_control = QStringLiteral("picker");
        auto* label = new QWidget;
        auto* row = new QHBoxLayout(label);
        row->setContentsMargins(10, 5, 10, 5);
        row->setSpacing(5);
        QLabel* text = UI::label(pickerLabel(), UI::font(12.5), UI::color(m_chrome.textPrimary), label);
        // Calendar titles come from outside, and QLabel would otherwise render a title that looks
        // like HTML as rich text.
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("calendarLabel"));
        row->addWidget(text);
        row->addWidget(new SymbolMark(QStringLiteral("arrow.up.arrow.down"), UI::color(m_chrome.textPrimary), QSize(10, 10), 8));
        QList<InlineMenuItem> items;
        for (const auto& [title, value] : choices()) {
            InlineMenuItem item;
            item.title = title;
            item.symbol = value.isEmpty() ? QStringLiteral("square.grid.2x2") : QStringLiteral("calendar");
            // Stores the choice and changes the label in place, with no rebuild while the menu is
            // handling the click. The label text belongs to the same control as the item, and
            // value is copied because the loop variable is gone by then.
            item.action = [this, value, text] {
                bind(m_instance, CalendarOptions::calendar()).set(value);
                text->setText(pickerLabel());
            };
            items.append(item);
        }
        m_menu = new InlineMenu(items, 240, label, m_chrome, m_sourceHolder);
        m_menu->setObjectName(QStringLiteral("calendar"));
        m_sourceControl = m_menu;
    } else {
        const bool blocked = m_service && m_service->accessBlocked();
        m_control = blocked ? QStringLiteral("permissions") : QStringLiteral("allow");
        auto* button = new KitButton(blocked ? L(QStringLiteral("cal.sources.permissions"), QStringLiteral("Calendar permissions"))
                                             : L(QStringLiteral("cal.sources.allow"), QStringLiteral("Allow Calendar Access")),
                                     SettingsButtonStyle{}, m_chrome, m_sourceHolder);
        button->setObjectName(m_control);
        // The button keeps the action it was built with; a change from "allow" to "permissions"
        // makes a new button. The service is checked at the click because the QPointer may have
        // become null since.
        connect(button, &QPushButton::clicked, this, [this, blocked] {
            if (!m_service)
                return;
            if (blocked)
                m_service->openPrivacySettings();
            else
                m_service->allowAccess();
        });
        m_sourceControl = button;
    }
    m_sourceLayout->addWidget(m_sourceControl);
    m_sourceLayout->addStretch(1);
}

// Access or accounts may have changed while the page was hidden. The row is rebuilt straight after
// the refresh, so it is current even if no signal follows.
void CalendarSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_service)
        return;
    // The live status, not the cached one.
    m_service->refreshCalendarList();
    rebuildSource();
}

} // namespace qv
