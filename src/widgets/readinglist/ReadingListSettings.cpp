/*
 * Lays out the settings page and carries an address from the field into the widget's queue. Return
 * or the button runs add(), which parses the text, appends it to a copy of the instance, stores
 * that copy if the link was accepted, and ends in refresh(). refresh() reads the instance again
 * through the binding and also runs when the page is shown or its window becomes active, so the
 * count and the next link follow changes made elsewhere. m_shownID remembers whose queue is on
 * show, so a message or half-typed address does not carry over to another instance.
 */
#include "widgets/readinglist/ReadingListSettings.h"

#include "services/readinglist/ReadingList.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace qv {

// Only declared here; ReadingListView.cpp defines it, and both must stay in namespace qv for the
// program to link.
Q_DECLARE_LOGGING_CATEGORY(lcReadingList)

ReadingListSettings::ReadingListSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(optionHint(L(QStringLiteral("reading.settings"),
                                  QStringLiteral("Drop web links onto the desktop widget, or add an address here. Open the first "
                                                 "link to read it and use the checkmark to move on.")),
                                chrome, this));

    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Made for a picture too, though hidden there: the connections below, add() and refresh() use
    // m_field without a null check.
    m_field = new QLineEdit(row);
    m_field->setObjectName(QStringLiteral("reading.address"));
    m_field->setPlaceholderText(QStringLiteral("https://…"));
    m_field->setAccessibleName(L(QStringLiteral("reading.address"), QStringLiteral("Web address")));
    m_field->setMaxLength(ReadingList::maxAddressBytes);
    QColor plate = UI::color(chrome.textPrimary, 0.05);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 5px; "
                                          "padding: 3px 6px; }")
                               .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb), plate.name(QColor::HexArgb),
                                    UI::color(chrome.separator).name(QColor::HexArgb)));
    m_add = new KitButton(L(QStringLiteral("reading.add"), QStringLiteral("Add link")),
                          AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, row);
    m_add->setObjectName(QStringLiteral("reading.add"));
    // Matches the empty field, since textChanged has not fired yet to set the state.
    m_add->setEnabled(false);
    if (instance.picture) {
        // A picture shows the field's still look: no caret, no system frame, nothing to type into.
        m_field->hide();
        auto* still = UI::label(m_field->placeholderText(), UI::font(13), UI::color(chrome.textSecondary), row);
        still->setObjectName(QStringLiteral("reading.address.still"));
        still->setMinimumHeight(22);
        still->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 5px; "
                                            "padding: 0px 6px; }")
                                 .arg(UI::color(chrome.surface).name(QColor::HexArgb),
                                      UI::color(chrome.separator).name(QColor::HexArgb)));
        still->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        line->addWidget(still, 1);
    } else {
        line->addWidget(m_field, 1);
    }
    line->addWidget(m_add);
    // Spaces alone leave the button off. Return does not pass through this check, so add() has to
    // cope with blank text itself. Clearing the field after a successful add also comes through
    // here and turns the button off again.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { m_add->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_field, &QLineEdit::returnPressed, this, &ReadingListSettings::add);
    connect(m_add, &QPushButton::clicked, this, &ReadingListSettings::add);
    stack->addWidget(row);

    m_messageLabel = optionHint(QString(), chrome, this);
    m_messageLabel->setObjectName(QStringLiteral("reading.message"));
    m_messageLabel->hide();
    stack->addWidget(m_messageLabel);
    m_count = optionHint(QString(), chrome, this);
    m_count->setObjectName(QStringLiteral("reading.count"));
    stack->addWidget(m_count);
    m_next = UI::label(QString(), UI::font(12), UI::color(chrome.textPrimary), this, true);
    m_next->setObjectName(QStringLiteral("reading.next"));
    // Room for two lines of the 12-point font plus 2 pixels; with a line spacing of 15 that is 32.
    m_next->setMaximumHeight(QFontMetrics(UI::font(12)).lineSpacing() * 2 + 2);
    stack->addWidget(m_next);
    // Set before the first refresh(), which would otherwise take the instance for a newly chosen
    // one.
    m_shownID = instance.get().id;
    refresh();
}

// Keeps the optional for message() and mirrors it in the label; no value empties and hides the
// line.
void ReadingListSettings::setMessage(const std::optional<QString>& message)
{
    m_message = message;
    m_messageLabel->setText(message.value_or(QString()));
    m_messageLabel->setVisible(message.has_value());
}

void ReadingListSettings::add()
{
    const auto link = ReadingLink::make(m_field->text());
    if (!link) {
        setMessage(ReadingList::message(ReadingList::Result::invalid));
        return;
    }
    // append() works on a copy, so a refused link leaves the stored instance as it was.
    WidgetInstance copy = m_instance.get();
    const ReadingList::Result result = ReadingList::append({*link}, copy);
    if (result == ReadingList::Result::added)
        m_instance.set(copy);
    // Every outcome sets the message, so one from an earlier try is replaced or removed. The field
    // is cleared only on success; after a refusal the text stays for the user to correct.
    setMessage(ReadingList::message(result));
    if (result == ReadingList::Result::added)
        m_field->clear();
    refresh();
}

void ReadingListSettings::refresh()
{
    const WidgetInstance instance = m_instance.get();
    if (instance.id != m_shownID) {
        // Another copy of the widget: its own empty field and no message.
        m_shownID = instance.id;
        m_field->clear();
        setMessage(std::nullopt);
    }
    const QList<ReadingLink> links = ReadingList::links(&instance);
    m_count->setVisible(!links.isEmpty());
    m_next->setVisible(!links.isEmpty());
    // The labels are hidden by now, so their old text can stay until there is a link again.
    if (links.isEmpty())
        return;
    m_count->setText(L(QStringLiteral("reading.saved"), QStringLiteral("Saved links (%d)"), int(links.size())));
    m_next->setText(links.first().title());
    // Qt shows a tooltip as rich text when it looks like markup, so the address is escaped to
    // appear literally.
    m_next->setToolTip(links.first().address.toHtmlEscaped());
}

void ReadingListSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This event arrives both when the window gains and when it loses activation; the queue is
    // read again only on the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void ReadingListSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    // Where the field is, for the live check.
    QMetaObject::invokeMethod(this, [this] {
        const QPoint at = m_field->mapTo(window(), m_field->rect().center());
        qCInfo(lcReadingList, "Reading list settings show the address field at %d,%d of its window", at.x(), at.y());
    }, Qt::QueuedConnection);
}

} // namespace qv
