/*
 * Builds the settings page of a Reminders tile: which lists to show, their order, and a switch for
 * completed reminders. The controls write to the widget instance through bindings, so there is no
 * separate step to apply them. The list picker is the part that changes after construction:
 * rebuildPicker() empties and refills it when a scope is chosen, when the service reports changed
 * lists and after a row is clicked. Showing the page makes the service reload its lists, or
 * discard private data when access is not full.
 */
#include "widgets/reminders/RemindersSettingsView.h"

#include "kit/Symbol3D.h"
#include "parts/PlateMaterial.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "services/reminders/RemindersService.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/reminders/RemindersOptions.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// Shared by sizeHint() and paintEvent(), so the height a row asks for matches the text it draws.
QFont titleFont()
{
    QFont f;
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

ReminderListRow::ReminderListRow(const QString& id, const QString& title, const QColor& color, bool selected,
                                 const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_id(id)
    , m_title(title)
    , m_color(color)
    , m_selected(selected)
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("list.") + id);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setCheckable(false);
}

QSize ReminderListRow::sizeHint() const
{
    // Six pixels above and below the text, rounded up so that a fractional font height is not cut:
    // 13.4 + 12 = 25.4 gives 26.
    return {200, int(std::ceil(QFontMetricsF(titleFont()).height() + 12))};
}

void ReminderListRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_chrome.accent.toQColor();
    const QColor fill = TileTheme::withOpacity(m_selected ? accent : m_chrome.textPrimary.toQColor(), m_selected ? 0.12 : 0.04);
    PlateMaterial{InsettableShape::rounded(7), QBrush(fill), true, 2, 1, devicePixelRatioF()}.paint(p, QSizeF(size()));
    const double mid = height() / 2.0;
    Sphere3D::paint(p, QRectF(8, mid - 5, 10, 10), QBrush(m_color));
    // A selected row gives up 19 pixels on the right: 11 for the check mark and 8 for the gap
    // before it.
    const double check = m_selected ? 11 + 8 : 0;
    QFont f = titleFont();
    QFontMetricsF m(f);
    // What is left for the title after the left margin, the ball, the gap and the right margin. In
    // a row 200 wide that is 166, or 147 when selected. It can go below zero in a very narrow row,
    // hence the clamps to 0 further down.
    const double room = width() - 8 - 10 - 8 - 8 - check;
    // Shrinks to 0.8 of its size before it is cut; drawn as plain text.
    if (m.horizontalAdvance(m_title) > room) {
        // 11 * 0.8 = 8.8 rounds to 9 pixels. The metrics are taken again because the elision below
        // has to measure with the font that is drawn.
        f.setPixelSize(std::max(1, int(std::lround(11 * 0.8))));
        m = QFontMetricsF(f);
    }
    p.setFont(f);
    p.setPen(m_chrome.textPrimary.toQColor());
    p.drawText(QRectF(26, 0, std::max(room, 0.0), height()), Qt::AlignVCenter | Qt::AlignLeft,
               m.elidedText(m_title, Qt::ElideRight, std::max(room, 0.0)));
    if (m_selected)
        kit::Symbol3DPictures::paint(p, QStringLiteral("checkmark.circle.fill"), 11, QRectF(width() - 8 - 11, mid - 5.5, 11, 11),
                                     QBrush(accent));
}

RemindersSettingsView::RemindersSettingsView(const WidgetInstanceBinding& instance, RemindersService* service,
                                             const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_service(service)
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("remindersSettings"));
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    const WidgetOption& scope = RemindersOptions::scope();
    m_scope = optionSelector(scope, instance, chrome, this);
    stack->addWidget(new OptionRow(L(scope.labelKey, scope.label), m_scope, chrome, this));

    m_picker = new QWidget(this);
    m_picker->setObjectName(QStringLiteral("listPicker"));
    m_pickerColumn = new QVBoxLayout(m_picker);
    m_pickerColumn->setContentsMargins(0, 0, 0, 0);
    m_pickerColumn->setSpacing(6);
    stack->addWidget(m_picker);

    const WidgetOption& sort = RemindersOptions::sort();
    m_sort = optionSelector(sort, instance, chrome, this);
    stack->addWidget(new OptionRow(L(sort.labelKey, sort.label), m_sort, chrome, this));

    const SettingsBinding completed = bind(instance, RemindersOptions::showCompleted());
    // Only the exact "on" shows them; switching off stores "off".
    Binding<bool> on{[completed] { return completed.get() == QLatin1String("on"); },
                     [completed](const bool& v) { completed.set(v ? QStringLiteral("on") : QStringLiteral("off")); }};
    const QString completedTitle = L(QStringLiteral("reminders.showCompleted"), QStringLiteral("Show completed"));
    m_completed = new SettingsToggle(on, completedTitle, chrome.accent.toQColor(), chrome, this);
    m_completed->setObjectName(QStringLiteral("showCompleted"));
    stack->addWidget(new OptionRow(completedTitle, m_completed, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("reminders.completedNote"),
                                  QStringLiteral("Completed reminders from the last week appear dimmed and struck through.")),
                                chrome, this));

    connect(m_scope, &SegmentedSelector::chosen, this, [this] { rebuildPicker(); });
    if (m_service)
        connect(m_service, &RemindersService::listsChanged, this, [this] { rebuildPicker(); });
    // Fills the picker for the stored scope; until now it is an empty widget.
    rebuildPicker();
}

QList<ReminderListRow*> RemindersSettingsView::listRows() const { return m_rows; }

QString RemindersSettingsView::pickerNote() const { return m_note ? m_note->text() : QString(); }

void RemindersSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_service)
        return;
    // Without access, nothing of the user's stays cached behind this page.
    if (m_service->authorization() == ReminderAccess::fullAccess)
        m_service->reloadLists();
    else
        m_service->discardPrivateData();
}

// Empties the picker and builds it again from the instance and the service's lists. It ends in one
// of three ways: hidden when the scope is not "list", a single note when there are no lists, or a
// row for each list, with a note above them if the stored list is not among them.
void RemindersSettingsView::rebuildPicker()
{
    // Later: the row may be the one whose click is being handled.
    while (QLayoutItem* item = m_pickerColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once, because deleteLater() waits for the event loop and the old rows
            // would otherwise show together with the new ones.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    m_rows.clear();
    // The old note lives on until the event loop deletes it, so without this pickerNote() could
    // still return its text.
    m_note = nullptr;
    const WidgetInstance instance = m_instance.get();
    const bool oneList = RemindersOptions::scope().is(&instance, QStringLiteral("list"));
    m_picker->setVisible(oneList);
    if (!oneList)
        return;
    const QList<ReminderList> lists = m_service ? m_service->lists() : QList<ReminderList>();
    if (lists.isEmpty()) {
        m_note = optionHint(L(QStringLiteral("reminders.noLists"),
                              QStringLiteral("No reminder lists found. Grant Reminders access, then reopen this panel.")),
                            m_chrome, m_picker);
        m_pickerColumn->addWidget(m_note);
        return;
    }
    const QString stored = RemindersOptions::listID().stored(&instance).value_or(QString());
    // An id that no list has is left stored: the note explains it, no row is marked as selected,
    // and the setting changes only when a row is clicked.
    const bool known = std::any_of(lists.begin(), lists.end(), [&](const ReminderList& l) { return l.id == stored; });
    if (!stored.isEmpty() && !known) {
        m_note = optionHint(L(QStringLiteral("reminders.list.unavailable"),
                              QStringLiteral("Choose an available list in this widget\u2019s settings.")),
                            m_chrome, m_picker);
        m_pickerColumn->addWidget(m_note);
    }
    const SettingsBinding listID = bind(m_instance, RemindersOptions::listID());
    for (const ReminderList& l : lists) {
        auto* row = new ReminderListRow(l.id, l.title, l.color, l.id == stored, m_chrome, m_picker);
        // The id is copied because the list it comes from is local to this method, while the click
        // comes later. The new id is stored before the rebuild, which reads it back to decide
        // which row is selected.
        connect(row, &QAbstractButton::clicked, this, [this, listID, id = l.id] {
            listID.set(id);
            rebuildPicker();
        });
        m_pickerColumn->addWidget(row);
        m_rows.append(row);
    }
}

} // namespace qv
