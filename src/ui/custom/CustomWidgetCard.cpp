/*
 * Lays out one card for a stored widget: preview, badge and texts, the first blocking problem and
 * a row of actions. The constructor asks the model once for the placed count, the add state and
 * the menu entries, so the card shows the state at the time it was built and a later change needs
 * a new card. Edit and export leave as signals for the owner to handle, while Add and the other
 * menu entries go straight to the model. After construction only the border changes, with the
 * pointer.
 */
#include "CustomWidgetCard.h"

#include "CustomPageParts.h"
#include "CustomWidgetPreviewBox.h"
#include "CustomWidgetsPaneModel.h"
#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/SymbolMark.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcCustomPage)

namespace qv {

// Forwards to the pane model, so dates are worded in one place.
QString CustomWidgetCard::when(const QDateTime& date, const QDateTime& now) { return CustomWidgetsPaneModel::when(date, now); }

// The model is kept by reference and used when Add is clicked, so it must outlive the card's
// clicks. The definition is copied, so the caller's object may go away after the call.
CustomWidgetCard::CustomWidgetCard(const CustomWidgetDefinition& widget, CustomWidgetsPaneModel& model, bool sample,
                                   const CustomWidgetPreviewBox::Host& host, const Theme& chrome, QWidget* parent)
    : QFrame(parent)
    , m_widget(widget)
    , m_model(model)
    , m_chrome(chrome)
{
    using namespace CustomPageParts;
    setObjectName(QStringLiteral("customWidgetCard"));
    setAccessibleName(widget.name);
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(9);

    m_preview = new CustomWidgetPreviewBox({widget, widget.largestSize(), 122, std::nullopt, sample, true}, host, this);
    // A click on the preview does the same as the Edit button. The handlers send m_widget, not the
    // constructor's parameter, which may no longer exist by then.
    connect(m_preview, &CustomWidgetPreviewBox::clicked, this, [this] { emit editRequested(m_widget); });
    column->addWidget(m_preview);

    const int placed = model.placedCount(widget);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    IconBadge::Spec badge;
    badge.symbol = widget.symbol;
    badge.color = accentOf(widget.accent, chrome);
    badge.size = 22;
    header->addWidget(new IconBadge(badge, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* name = label(widget.name, 12.5, QFont::DemiBold, UI::ink(chrome, &Theme::textPrimary), false, this);
    name->setObjectName(QStringLiteral("cardName"));
    // An explicit minimum replaces the label's own, which would be the full text width; without it
    // a long name would force the whole card wider.
    name->setMinimumWidth(1);
    texts->addWidget(name);
    m_subtitle = label(CustomWidgetsPaneModel::subtitle(widget, placed), 10, QFont::Normal, UI::ink(chrome, &Theme::textSecondary),
                       false, this);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    texts->addWidget(m_subtitle);
    header->addLayout(texts, 1);
    column->addLayout(header);

    // Shows the first blocking issue only and skips the others: with a non-blocking issue followed
    // by two blocking ones, the second of the three appears. Without a blocking issue m_problem
    // stays null, so callers of problemLabel() must expect that.
    for (const CustomWidgetIssue& issue : widget.issues()) {
        if (!issue.isBlocking())
            continue;
        auto* line = new QHBoxLayout;
        line->setSpacing(5);
        // Top alignment keeps the symbol beside the first line when the message takes several.
        line->addWidget(SymbolMark::atPoints(QStringLiteral("exclamationmark.triangle.fill"), warning(), 10, this), 0, Qt::AlignTop);
        m_problem = label(issue.message(), 10, QFont::Normal, warning(), true, this);
        m_problem->setObjectName(QStringLiteral("cardProblem"));
        line->addWidget(m_problem, 1);
        column->addLayout(line);
        break;
    }

    // A taller neighbour in the grid row leaves its room above the actions.
    column->addStretch(1);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(7);
    QColor fill = chrome.accent.toQColor();
    // Edit and Add share this fill, the accent at 12% opacity. Both also expand with a stretch of
    // 1, so they divide the free width evenly.
    fill.setAlphaF(0.12f);
    m_edit = capsule(QStringLiteral("slider.horizontal.3"), L(QStringLiteral("custom.edit"), QStringLiteral("Edit")), 11.5,
                     QFont::DemiBold, chrome.accent.toQColor(), fill, this);
    m_edit->setObjectName(QStringLiteral("cardEdit"));
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_edit, &QAbstractButton::clicked, this, [this] { emit editRequested(m_widget); });
    actions->addWidget(m_edit, 1);
    m_add = capsule(QStringLiteral("plus"), L(QStringLiteral("custom.add"), QStringLiteral("Add")), 11.5, QFont::DemiBold,
                    chrome.accent.toQColor(), fill, this);
    m_add->setObjectName(QStringLiteral("cardAdd"));
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read once: a widget that becomes addable later keeps a disabled button until the card is
    // rebuilt.
    const CustomWidgetsPaneModel::AddState add = model.addState(widget);
    m_add->setEnabled(add.enabled);
    m_add->setToolTip(add.tooltip);
    m_addOpacity = add.opacity;
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_model.addToDesktop(m_widget); });
    actions->addWidget(m_add, 1);

    QList<InlineMenuItem> items;
    for (const CustomWidgetsPaneModel::MenuEntry& entry : model.menu(widget, QDateTime::currentDateTime())) {
        InlineMenuItem item;
        item.title = entry.title;
        item.symbol = entry.symbol;
        item.destructive = entry.destructive;
        QPointer<CustomWidgetCard> self(this);
        QPointer<CustomWidgetsPaneModel> m(&model);
        // Each action holds its own copy of the definition, because it can run after the card and
        // the caller's object are gone.
        const CustomWidgetDefinition w = widget;
        // Export is the one entry that goes through the card, since it is emitted as a signal; it
        // does nothing if the card has been deleted meanwhile.
        if (entry.action == CustomWidgetsPaneModel::MenuEntry::Action::exportFile)
            item.action = [self, w] {
                if (self)
                    emit self->exportRequested(w);
            };
        else
            item.action = [m, entry, w] {
                // The row's action runs a turn later: the page may be gone.
                if (m)
                    m->run(entry, w);
            };
        items.append(item);
    }
    auto* more = new QWidget;
    more->setFixedSize(24, 24);
    auto* moreLayout = new QHBoxLayout(more);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    moreLayout->addWidget(SymbolMark::atPoints(QStringLiteral("ellipsis"), chrome.textSecondary.toQColor(), 12, more), 0,
                          Qt::AlignCenter);
    m_menu = new InlineMenu(items, 190, more, chrome, this);
    m_menu->setObjectName(QStringLiteral("cardMenu"));
    m_menu->setAccessibleName(L(QStringLiteral("custom.more"), QStringLiteral("More")));
    actions->addWidget(m_menu);
    // Logs where each menu row sits on screen. A first row with the text Copy, centred at 640,
    // 312, gives "custom menu 0 Copy at 640 312".
    connect(m_menu, &InlineMenu::openChanged, this, [this](bool open) {
        if (!open)
            return;
        // The positions are read 200 ms after opening. With the card as context the call is
        // dropped if the card is deleted first, and the check inside covers a menu that has closed
        // again by then.
        QTimer::singleShot(200, this, [menu = QPointer<InlineMenu>(m_menu)] {
            if (!menu || !menu->popup())
                return;
            const auto rows = menu->popup()->findChildren<QAbstractButton*>();
            for (int i = 0; i < rows.size(); ++i) {
                const QPoint c = rows[i]->mapToGlobal(rows[i]->rect().center());
                qCInfo(lcCustomPage, "custom menu %d %s at %d %d", i, qPrintable(rows[i]->text()), c.x(), c.y());
            }
        });
    });
    column->addLayout(actions);
}

void CustomWidgetCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the centre of the 1 pixel border in the middle of the edge pixels.
    // On a card 200 wide the path runs from 0.5 to 199.5, so the stroke covers 0 to 200 and is not
    // cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 13, 13);
    p.fillPath(path, m_chrome.surfaceElevated.toQColor());
    QColor border = m_hover ? m_chrome.accent.toQColor() : m_chrome.separator.toQColor();
    // Only the accent border is softened, to 45%; the separator colour keeps its own opacity.
    if (m_hover)
        border.setAlphaF(0.45f);
    p.strokePath(path, QPen(border, 1));
}

void CustomWidgetCard::enterEvent(QEnterEvent* event)
{
    // paintEvent reads this flag, so each change needs update(). Qt sends the card no leave event
    // when the pointer moves onto a child, so the border stays lit over the buttons and the
    // preview.
    m_hover = true;
    update();
    QFrame::enterEvent(event);
}

void CustomWidgetCard::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QFrame::leaveEvent(event);
}

} // namespace qv
