/*
 * Builds the settings form and keeps the stored own lines in step with the editor. A keystroke
 * only restarts a single-shot timer; when it fires, storeTyped writes the text if it differs and
 * refreshes the count. Losing focus, hiding the view or choosing a collection goes through
 * commitTyping, which stores at once if the timer is still running. showOwn then shows or hides
 * the own-lines part by the stored collection.
 */
#include "widgets/quote/QuoteSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/quote/QuoteOptions.h"
#include "widgets/quote/QuoteWidget.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace qv {

QuoteSettingsView::QuoteSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_own(bind(instance, QuoteOptions::own()))
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    const WidgetOption& collection = QuoteOptions::collection();
    m_collection = optionSelector(collection, instance, chrome, this);
    // Pending text is stored first, so a switch of collection right after typing loses nothing.
    // showOwn reads the stored collection, so the new choice has to be stored before this runs.
    connect(m_collection, &SegmentedSelector::chosen, this, [this] {
        commitTyping();
        showOwn();
    });
    stack->addWidget(new OptionRow(L(collection.labelKey, collection.label), m_collection, chrome, this));

    m_ownHint = optionHint(L(QStringLiteral("quote.own.hint"), QStringLiteral("One per line. Add an author after a dash.")),
                           chrome, this);
    stack->addWidget(m_ownHint);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QuoteOptions::own().key);
    m_editor->setAccessibleName(L(QuoteOptions::own().labelKey, QuoteOptions::own().label));
    m_editor->setFont(UI::font(12));
    m_editor->setFixedHeight(110);
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control instead of typing a tab into the lines.
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(6);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: none; border-radius: 8px; "
                                           "selection-background-color: %3; }")
                                .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb),
                                     UI::color(chrome.textSecondary, 0.12).name(QColor::HexArgb),
                                     UI::color(chrome.accent, 0.35).name(QColor::HexArgb)));
    {
        // Filling in the stored text is not typing, so the editor stays silent while it happens.
        const QSignalBlocker quiet(m_editor);
        m_editor->setPlainText(m_own.get());
    }
    m_editor->installEventFilter(this);
    m_typing.setSingleShot(true);
    m_typing.setInterval(typingPauseMs);
    connect(&m_typing, &QTimer::timeout, this, &QuoteSettingsView::storeTyped);
    // Starting a running timer begins its pause again: keys at 0, 200 and 500 ms lead to one store
    // at 900 ms.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_typing.start(); });
    stack->addWidget(m_editor);
    m_count = optionHint(QString(), chrome, this);
    m_count->setObjectName(QStringLiteral("quote.own.count"));
    stack->addWidget(m_count);

    const WidgetOption& cadence = QuoteOptions::cadence();
    m_cadence = optionSelector(cadence, instance, chrome, this);
    stack->addWidget(new OptionRow(L(cadence.labelKey, cadence.label), m_cadence, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("quote.tap"), QStringLiteral("Clicking the widget always steps to the next line.")),
                                chrome, this));
    // Comes last because it touches the hint, the editor and the count, which must all exist.
    showOwn();
}

// Without a getter a default instance stands in, which reads as the option's fallback.
bool QuoteSettingsView::isOwn() const
{
    const WidgetInstance current = m_instance.get ? m_instance.get() : WidgetInstance();
    return QuoteOptions::collection().text(&current) == QuoteWidget::rawValue(QuoteWidget::Collection::own);
}

// Only exactly 1 takes the singular, so an empty list reads "0 lines".
QString QuoteSettingsView::countText(qsizetype lines)
{
    return lines == 1 ? L(QStringLiteral("quote.own.count.one"), QStringLiteral("1 line"))
                      : L(QStringLiteral("quote.own.count.other"), QStringLiteral("%d lines"), int(lines));
}

void QuoteSettingsView::showOwn()
{
    const bool own = isOwn();
    m_ownHint->setVisible(own);
    m_editor->setVisible(own);
    m_count->setVisible(own);
    // Counts the stored text, not the editor's, so the number follows typing after the pause.
    if (own)
        m_count->setText(countText(QuoteWidget::parseOwn(m_own.get()).size()));
}

void QuoteSettingsView::commitTyping()
{
    // A running timer is the mark of text not yet stored.
    if (!m_typing.isActive())
        return;
    m_typing.stop();
    storeTyped();
}

void QuoteSettingsView::storeTyped()
{
    const QString typed = m_editor->toPlainText();
    // Typing a letter and deleting it again within the pause causes no write.
    if (typed != m_own.get())
        m_own.set(typed);
    showOwn();
}

bool QuoteSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        commitTyping();
    // The event is only watched, so the editor still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

// Closing the settings within the typing pause would otherwise leave the last keys unsaved.
void QuoteSettingsView::hideEvent(QHideEvent* event)
{
    commitTyping();
    QWidget::hideEvent(event);
}

} // namespace qv
