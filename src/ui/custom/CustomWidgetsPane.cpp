/*
 * Builds the page where a user makes, imports, edits, deletes and restores custom widgets. Clicks
 * go to m_model; its signals come back to the rebuild and sync methods, which read the model's
 * present state and bring cards, folds, editor and alerts in line with it. The constructor lays
 * out the fixed frame, fills the two areas by calling rebuildWidgets and rebuildMore, and connects
 * the signals only after that. With embedInScroll off the page is a still picture: buttons keep
 * their live look, but handlers ignore clicks and folds jump without animation. The editor and the
 * alerts are children of the window, so the pane removes them itself when it is destroyed.
 */
#include "CustomWidgetsPane.h"

#include "CustomAIPromptSheet.h"
#include "CustomAIWishBar.h"
#include "CustomPageParts.h"
#include "CustomWidgetCard.h"
#include "CustomWidgetPreviewBox.h"
#include "CustomWidgetEditor.h"
#include "DialogFileChooser.h"
#include "FlowTokens.h"
#include "custom/document/CustomElement.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/FirstFitLayout.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/KitDialog.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// A declaration only: the link needs exactly one Q_LOGGING_CATEGORY definition of this name.
Q_DECLARE_LOGGING_CATEGORY(lcCustomPage)

namespace qv {

using namespace CustomPageParts;

namespace {

// The hero's frame: a violet glow from the top trailing corner and a violet outline.
class HeroFrame : public QWidget {
public:
    // Keeps a resolved colour rather than a reference to the theme, so followField has to keep
    // m_fill current when the chrome changes.
    HeroFrame(const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_fill(chrome.surfaceElevated.toQColor())
    {
        UI::followField(this, m_fill, &Theme::surfaceElevated);
    }

protected:
    // Paints from the back forward: ground, glow, outline, then the button's shadow. Child widgets
    // are painted after their parent, so the button itself covers the middle of its shadow.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset lets the 1 wide outline fall on whole pixels inside the widget. At a width of
        // 100 the path runs from 0.5 to 99.5, so the pen covers 0 to 1 and 99 to 100; without it
        // half the line would be clipped away.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, 16, 16);
        p.fillPath(path, m_fill);
        // Centre and focal point are both the corner: the glow is at full strength within 4 of it
        // and has faded out at a distance of 360.
        QRadialGradient glow(r.topRight(), 360, r.topRight(), 4);
        QColor v = violet();
        v.setAlphaF(0.22f);
        glow.setColorAt(0, v);
        v.setAlphaF(0);
        glow.setColorAt(1, v);
        p.fillPath(path, glow);
        v.setAlphaF(0.35f);
        p.strokePath(path, QPen(v, 1));
        // The New widget capsule's violet glow, beneath it.
        if (shadowed && shadowed->isVisible()) {
            // The button sits several widgets deep, so its own position is relative to another
            // parent. mapTo turns it into this frame's coordinates and needs the frame to be an
            // ancestor of the button.
            const QRectF c(shadowed->mapTo(this, QPoint(0, 0)), QSizeF(shadowed->size()));
            QPainterPath capsule;
            capsule.addRoundedRect(c, c.height() / 2, c.height() / 2);
            QColor glow = violet();
            glow.setAlphaF(0.4f);
            UI::shadow(p, capsule, glow, 8, QPointF(0, 3));
        }
    }

public:
    // Set by makeHero once the button exists; while it is null the frame paints without a shadow.
    // The frame does not own the button, and the pointer clears itself when the button is
    // destroyed.
    QPointer<QWidget> shadowed;

private:
    QColor m_fill;
};

// The card grid: under each card its soft shadow (black at 0.1, radius 8, 3 down).
class CardGrid : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The grid paints the shadows because a card cannot paint outside its own rectangle, and a
    // shadow reaches beyond it. The cards are then painted on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Direct children only: geometry() is relative to a card's parent, so a card nested deeper
        // would get its shadow in the wrong place.
        for (const CustomWidgetCard* card : findChildren<CustomWidgetCard*>(Qt::FindDirectChildrenOnly)) {
            if (!card->isVisible())
                continue;
            QPainterPath plate;
            plate.addRoundedRect(QRectF(card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
            UI::shadow(p, plate, QColor(0, 0, 0, 26), 8, QPointF(0, 3));
        }
    }
};

// A framed panel on the card ground (the deleted list, the element tiles).
class GroundPanel : public QWidget {
public:
    // Takes fixed colours that do not change with the chrome. No border value means no outline.
    GroundPanel(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    {
    }

    // Takes its fill (and border) from the chrome, now and after each change.
    GroundPanel(const Theme& chrome, ThemeColor Theme::*fill, ThemeColor Theme::*border, qreal radius, QWidget* parent)
        : GroundPanel(chrome.surfaceElevated.toQColor(), std::nullopt, radius, parent)
    {
        // The constructor delegated to has set surfaceElevated and no border; the fields the
        // caller named replace them here.
        m_fill = (chrome.*fill).toQColor();
        UI::followField(this, m_fill, fill);
        // A null border member means no outline, as for the element tiles. The optional must hold
        // a value before followField is given its content, and must not be emptied afterwards,
        // since the colour inside it is what gets updated.
        if (border) {
            m_border = (chrome.*border).toQColor();
            UI::followField(this, *m_border, border);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        p.fillPath(path, m_fill);
        if (m_border)
            p.strokePath(path, QPen(*m_border, 1));
    }

private:
    QColor m_fill;
    std::optional<QColor> m_border;
    qreal m_radius;
};

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 faded by
// 0.14 ends at 0.07, an opaque one at 0.14.
QColor faded(const ThemeColor& c, qreal opacity)
{
    QColor q = c.toQColor();
    q.setAlphaF(float(q.alphaF() * opacity));
    return q;
}

// Empties a layout but keeps the layout itself, so the caller can fill it again. Nested layouts
// are emptied first and then deleted as items of their parent.
void clearLayout(QLayout* layout)
{
    // takeAt hands the item over to the caller, hence the delete at the end of the loop. The
    // widgets go by deleteLater, so they are still children of the area, and findChildren still
    // finds them, until the event loop runs again.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        if (QLayout* child = item->layout())
            clearLayout(child);
        delete item;
    }
}

// A row with the title at the left and, when a trailing text is given, a second quieter label
// pushed to the right edge by the stretch.
QWidget* sectionTitle(const QString& title, const std::optional<QString>& trailing, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* t = label(title, 13.5, QFont::Bold, UI::ink(chrome, &Theme::textPrimary), false, row);
    t->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(t);
    layout->addStretch(1);
    if (trailing) {
        QLabel* tr = label(*trailing, 11, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), false, row);
        tr->setObjectName(QStringLiteral("sectionTrailing"));
        layout->addWidget(tr);
    }
    return row;
}

// A question over the page in the window's chrome, turning with it while open.
void styleQuestion(QMessageBox* box, const Theme& chrome)
{
    // Styles the box for the chrome of this moment; the callback below styles it anew from the
    // chrome that a change leads to.
    UI::styleMessageBox(*box, chrome);
    box->setProperty(UI::followsChromeProperty, true);
    UI::followChrome(box, [box](const UI::ChromeChangeEvent& change) { UI::styleMessageBox(*box, change.to()); });
}

// For widgets holding wrapped text. Layouts ask for a height that fits the width only when the
// policy carries this flag; without it, text that wraps to more lines in a narrow window could be
// cut off.
QSizePolicy wrapping()
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

} // namespace

// The model is built from m_setup and not from the parameter, which has been moved from by then.
// This needs m_setup to be declared before m_model in the class.
CustomWidgetsPane::CustomWidgetsPane(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_model(m_setup.store, m_setup.grid, m_setup.embedInScroll)
{
    setObjectName(QStringLiteral("customWidgetsPane"));
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("customWidgetsPage"));
    auto* column = new QVBoxLayout(m_page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(makeHero());

    auto* notice = new QWidget(m_page);
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(6);
    noticeRow->addWidget(SymbolMark::atPoints(QStringLiteral("exclamationmark.triangle.fill"), warning(), 11.5, notice), 0,
                         Qt::AlignTop);
    QLabel* noticeText = label(QString(), 11.5, QFont::Medium, warning(), true, notice);
    noticeText->setObjectName(QStringLiteral("customUnreadableText"));
    noticeRow->addWidget(noticeText, 1);
    notice->setObjectName(QStringLiteral("customUnreadable"));
    m_unreadable = notice;
    // Follows the store: a file mended or damaged by another process shows here at once.
    const auto showUnreadable = [this, notice, noticeText] {
        const QString text = m_model.unreadableNotice();
        noticeText->setText(text);
        notice->setVisible(!text.isEmpty());
    };
    // Run once by hand, because the signal reports only later changes. An empty notice hides the
    // whole row, its symbol included.
    showUnreadable();
    connect(&m_model, &CustomWidgetsPaneModel::unreadableChanged, this, showUnreadable);
    column->addWidget(notice);

    // The area stays empty until rebuildWidgets fills it. Its layout is made here once and reused;
    // rebuildWidgets casts it back to QVBoxLayout, so the type has to stay the same. The area
    // below works the same way with rebuildMore.
    m_widgetsArea = new QWidget(m_page);
    m_widgetsArea->setObjectName(QStringLiteral("customWidgetsArea"));
    auto* widgets = new QVBoxLayout(m_widgetsArea);
    widgets->setContentsMargins(0, 0, 0, 0);
    widgets->setSpacing(10);
    column->addWidget(m_widgetsArea);

    m_moreArea = new QWidget(m_page);
    m_moreArea->setObjectName(QStringLiteral("customMoreArea"));
    auto* more = new QVBoxLayout(m_moreArea);
    more->setContentsMargins(0, 0, 0, 0);
    more->setSpacing(12);
    column->addWidget(m_moreArea);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PaneScroll(m_setup.embedInScroll, m_page, this));

    rebuildWidgets();
    rebuildMore();
    // Scrolling sends the preview boxes no show or hide event, so they are told to work out their
    // pace again: one that left the view pauses, one that came back resumes. The boxes are looked
    // up at each scroll step because rebuildWidgets replaces them.
    if (auto* scroll = findChild<QScrollArea*>()) {
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            for (CustomWidgetPreviewBox* box : m_widgetsArea->findChildren<CustomWidgetPreviewBox*>())
                box->viewportChanged();
        });
    }
    // Several changes in one go queue several rebuilds; the first does the work and the later ones
    // return early, as m_builtFrom then matches what they would build.
    connect(&m_model, &CustomWidgetsPaneModel::widgetsChanged, this, [this] {
        // Rebuilt after the click that changed it has returned.
        QMetaObject::invokeMethod(this, &CustomWidgetsPane::rebuildWidgets, Qt::QueuedConnection);
    });
    // Opening or closing the deleted list only moves the fold that is there; no card is rebuilt
    // for it.
    connect(&m_model, &CustomWidgetsPaneModel::deletedToggled, this, [this] { foldDeleted(true); });
    connect(&m_model, &CustomWidgetsPaneModel::sectionChanged, this, &CustomWidgetsPane::rebuildMore);
    // The three sync methods take no arguments: they compare the model's state with the dialog
    // that is open, so a repeated signal opens no second dialog.
    connect(&m_model, &CustomWidgetsPaneModel::editingChanged, this, &CustomWidgetsPane::syncEditor);
    connect(&m_model, &CustomWidgetsPaneModel::deletingChanged, this, &CustomWidgetsPane::syncDelete);
    connect(&m_model, &CustomWidgetsPaneModel::problemChanged, this, &CustomWidgetsPane::syncProblem);
    qCInfo(lcCustomPage, "The Custom Widgets page shows %lld widgets.", qint64(m_model.widgets().size()));
}

// The editor and the alerts were created with the window as their parent, so they would outlive
// the pane. Their callbacks hold a guarded pointer to the pane and do nothing if they still run
// after it is gone.
CustomWidgetsPane::~CustomWidgetsPane()
{
    for (QWidget* w : {static_cast<QWidget*>(m_editor.data()), m_deleteAlert.data(), m_problemAlert.data()}) {
        if (w)
            w->deleteLater();
    }
}

// Places on the screen are known only once the page is shown; the calls logPlaces gets during
// construction return at once.
void CustomWidgetsPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    logPlaces();
}

// Writes to the log where the page's controls sit on the screen and what the cards show. It may be
// called before a change is complete, because it only starts a timer and reads the page when that
// fires.
void CustomWidgetsPane::logPlaces()
{
    if (!m_setup.embedInScroll || !isVisible())
        return;
    // The 300 ms outlast the folds, which take 150 to 200 ms, and the 260 ms after which a closed
    // section drops its content. Visibility is tested again because the page may have been hidden
    // in the meantime.
    QTimer::singleShot(300, this, [self = QPointer<CustomWidgetsPane>(this)] {
        if (!self || !self->isVisible())
            return;
        // Skips controls that are absent or hidden, such as the header of the deleted list when
        // nothing is deleted. The point logged is the centre, in global coordinates.
        auto place = [](const QString& name, const QWidget* w) {
            if (!w || !w->isVisible())
                return;
            const QPoint c = w->mapToGlobal(w->rect().center());
            qCInfo(lcCustomPage, "custom control %s at %d %d", qPrintable(name), c.x(), c.y());
        };
        // These must match the object names given in makeHero, rebuildMore and rebuildDeleted; a
        // name changed there alone drops out of the log without an error.
        for (const char* name : {"customNew", "customImport", "customPartsButton", "customAssistantButton", "customDeletedHeader"})
            place(QString::fromLatin1(name), self->findChild<QWidget*>(QString::fromLatin1(name)));
        const auto cards = self->findChildren<CustomWidgetCard*>();
        for (int i = 0; i < cards.size(); ++i) {
            place(QStringLiteral("cardEdit_%1").arg(i), cards[i]->editButton());
            place(QStringLiteral("cardAdd_%1").arg(i), cards[i]->addButton());
            place(QStringLiteral("cardMenu_%1").arg(i), cards[i]->menu());
            qCInfo(lcCustomPage, "custom card %d %s: %s; add %s", i, qPrintable(cards[i]->widget().name),
                   qPrintable(cards[i]->subtitleLabel()->text()), cards[i]->addButton()->isEnabled() ? "enabled" : "disabled");
        }
        const auto restores = self->findChildren<QAbstractButton*>(QStringLiteral("customRestore"));
        for (int i = 0; i < restores.size(); ++i)
            place(QStringLiteral("customRestore_%1").arg(i), restores[i]);
        qCInfo(lcCustomPage, "custom page shows %lld cards, %lld deleted, %s", qint64(cards.size()),
               qint64(self->m_model.deleted().size()),
               self->findChild<QWidget*>(QStringLiteral("customParts")) ? "with the building blocks" : "without the building blocks");
    });
}

// A chooser from the setup wins over the application's current one. It is looked up at each use,
// so a current chooser replaced later takes effect at the next dialog.
FileChooser& CustomWidgetsPane::chooser() const
{
    return m_setup.chooser ? *m_setup.chooser : DialogFileChooser::current();
}

// Called once by the constructor, after m_page exists, since the hero is created as its child.
// Returns the frame without placing it; the caller adds it to the column.
QWidget* CustomWidgetsPane::makeHero()
{
    const Theme& chrome = m_setup.chrome;
    auto* hero = new HeroFrame(chrome, m_page);
    hero->setObjectName(QStringLiteral("customHero"));
    auto* padded = new QVBoxLayout(hero);
    padded->setContentsMargins(16, 16, 16, 16);
    padded->setSpacing(10);
    auto* block = new QWidget(hero);
    auto* fit = new FirstFitLayout(380, 12, 16, block);

    auto* titles = new QWidget(block);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    QLabel* title = label(L(QStringLiteral("custom.title"), QStringLiteral("Custom Widgets / Create Widgets with AI")), 21,
                          QFont::Bold, UI::ink(chrome, &Theme::textPrimary), true, titles);
    title->setObjectName(QStringLiteral("customTitle"));
    titleColumn->addWidget(title);
    QLabel* sub = label(L(QStringLiteral("custom.hero.sub3"),
                          QStringLiteral("Describe a widget in a sentence and it is built for you, or build it piece by "
                                         "piece. A widget is one small file you can share.")),
                        12.5, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), true, titles);
    titleColumn->addWidget(sub);
    titles->setSizePolicy(wrapping());
    fit->addWidget(titles);

    auto* buttons = new QWidget(block);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    // The violet gradient deepened until its white label reads at 4.5:1 all the way down.
    const QColor deep = QColor::fromRgbF(0.55f * 0.85f, 0.42f * 0.85f, 0.85f);
    // The top colour works out as (0.496, 0.4, 0.8) and the lower one as (0.4675, 0.357, 0.85).
    // White on them reaches about 4.5:1 and 4.9:1, so the top has no room left to become lighter.
    const QColor deepTop = QColor::fromRgbF(0.62f * 0.8f, 0.5f * 0.8f, 0.8f);
    Capsule* add = capsule(QStringLiteral("plus"), L(QStringLiteral("custom.new"), QStringLiteral("New widget")), 13,
                           QFont::DemiBold, Qt::white, deep, buttons);
    add->setGradientTop(deepTop);
    hero->shadowed = add;
    add->setObjectName(QStringLiteral("customNew"));
    // In a still the button looks enabled but the click is ignored here; importWidget makes the
    // same test for its own button.
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (m_setup.embedInScroll)
            m_model.addAndEdit(CustomWidgetTemplates::blank());
    });
    buttonRow->addWidget(add);
    QAbstractButton* import = capsule(QStringLiteral("square.and.arrow.down"),
                                      L(QStringLiteral("custom.import"), QStringLiteral("Import…")), 12.5, QFont::Medium,
                                      UI::ink(chrome, &Theme::textPrimary), UI::ink(chrome, &Theme::textPrimary, 0.07), buttons);
    import->setObjectName(QStringLiteral("customImport"));
    connect(import, &QAbstractButton::clicked, this, &CustomWidgetsPane::importWidget);
    buttonRow->addWidget(import);
    const bool writable = m_setup.store && !m_setup.store->isReadOnly();
    // Disabled only on a live page whose store is missing or read-only. A still keeps the enabled
    // look whatever its store is, for example with no store at all.
    add->setEnabled(writable || !m_setup.embedInScroll);
    import->setEnabled(writable || !m_setup.embedInScroll);
    // Taken after both buttons are in the row, so the size covers them and the row is never
    // squeezed. It is not worked out again: a button added or a text made longer later would need
    // this line to run once more.
    buttons->setFixedSize(buttons->sizeHint());
    fit->addWidget(buttons);
    block->setSizePolicy(wrapping());
    padded->addWidget(block);

    // The wish bar hands what it makes to the one road for new widgets; a
    // picture draws it still, without a field.
    CustomAIWishBarModel::Options wish;
    wish.onImport = [this](const CustomWidgetDefinition& definition) { m_model.addAndEdit(definition); };
    // The bar is told the opposite of embedInScroll, so a still page holds a still bar.
    wish.snapshot = !m_setup.embedInScroll;
    auto* bar = new CustomAIWishBar(std::move(wish), chrome,
                                    {m_setup.settings, m_setup.theme, m_setup.ticker, m_setup.dark}, hero);
    padded->addSpacing(2);
    padded->addWidget(bar);
    hero->setSizePolicy(wrapping());
    return hero;
}

// Builds the cards and the deleted list anew, but only when something they show has changed. The
// content is first boiled down to one byte string, compared with that of the last build, and
// remembered if it differs.
void CustomWidgetsPane::rebuildWidgets()
{
    const QList<CustomWidgetDefinition> widgets = m_model.widgets();
    const QList<CustomWidgetHistory::Version> deleted = m_model.deleted();
    // Folding the deleted list changes none of this: it folds in place.
    QByteArray from;
    for (const CustomWidgetDefinition& w : widgets) {
        // The whole file text goes in, so an edit to any part of the definition that the file
        // holds rebuilds the cards.
        from += w.fileJSON(true).toUtf8();
        // The semicolons keep neighbouring numbers apart: 1 placed with 12 versions gives ;1;12;
        // and 11 placed with 2 versions gives ;11;2; while without them both would read 112.
        from += ';' + QByteArray::number(m_model.placedCount(w)) + ';'
            + QByteArray::number(qint64(m_model.cardVersions(w.id).size())) + ';';
        for (const auto& v : m_model.cardVersions(w.id))
            from += v.id.toByteArray();
    }
    // A deleted version counts by its id alone. Anything else a row comes to show that can change
    // under the same id has to be added here, or the list will keep the old text.
    for (const CustomWidgetHistory::Version& v : deleted)
        from += v.id.toByteArray();
    if (from == m_builtFrom)
        return;
    m_builtFrom = from;
    auto* layout = static_cast<QVBoxLayout*>(m_widgetsArea->layout());
    // Old cards are only marked for deletion here, so for a moment they exist beside the new ones.
    clearLayout(layout);
    const Theme& chrome = m_setup.chrome;
    m_widgetsArea->setVisible(!widgets.isEmpty() || !deleted.isEmpty());
    // Called before the new cards exist, which works because the places are read 300 ms later.
    logPlaces();
    if (!widgets.isEmpty()) {
        layout->addWidget(sectionTitle(L(QStringLiteral("custom.yours"), QStringLiteral("Your widgets")),
                                       L(QStringLiteral("custom.count"), QStringLiteral("%d of your own"), int(widgets.size())),
                                       chrome, m_widgetsArea));
        auto* grid = new CardGrid(m_widgetsArea);
        grid->setObjectName(QStringLiteral("customCardGrid"));
        auto* cards = new AdaptiveGridLayout(236, 14, 14, grid);
        for (const CustomWidgetDefinition& w : widgets) {
            // The second argument tells the card whether it is part of a still.
            auto* card = new CustomWidgetCard(w, m_model, !m_setup.embedInScroll,
                                             {m_setup.settings, m_setup.theme, m_setup.ticker, m_setup.dark}, chrome, grid);
            // A newer program's file is only read; a picture keeps the look of
            // the live page and answers no click.
            if (m_setup.embedInScroll && m_setup.store && m_setup.store->isReadOnly()) {
                card->editButton()->setEnabled(false);
                card->addButton()->setEnabled(false);
                card->menu()->setEnabled(false);
            }
            // The definition to edit comes with the signal. A still ignores the request here, and
            // exportWidget does so for its own signal.
            connect(card, &CustomWidgetCard::editRequested, this, [this](const CustomWidgetDefinition& d) {
                if (m_setup.embedInScroll)
                    m_model.edit(d);
            });
            connect(card, &CustomWidgetCard::exportRequested, this, &CustomWidgetsPane::exportWidget);
            cards->addWidget(card);
        }
        grid->setSizePolicy(wrapping());
        layout->addWidget(grid);
    }
    if (!deleted.isEmpty()) {
        // One widget holds the whole deleted section. The header and the fold are created under
        // m_widgetsArea but move to this holder when its layout takes them in, so clearLayout
        // removes the section by deleting the holder.
        auto* holder = new QWidget(m_widgetsArea);
        auto* list = new QVBoxLayout(holder);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        rebuildDeleted(list);
        layout->addWidget(holder);
    }
}

// Fills the given layout with the header button and the folding list below it. It is called only
// when at least one widget is deleted, and ends by putting the fold in the state the model holds,
// so a rebuild leaves an open list open.
void CustomWidgetsPane::rebuildDeleted(QVBoxLayout* into)
{
    const Theme& chrome = m_setup.chrome;
    const QList<CustomWidgetHistory::Version> deleted = m_model.deleted();
    Capsule* header = capsule(QStringLiteral("trash"),
                              L(QStringLiteral("custom.deleted.title"), QStringLiteral("Recently deleted (%d)"), int(deleted.size())),
                              11.5, QFont::DemiBold, UI::ink(chrome, &Theme::textSecondary), UI::ink(chrome, &Theme::textSecondary, 0), m_widgetsArea);
    header->setObjectName(QStringLiteral("customDeletedHeader"));
    header->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // One chevron, pointing down while folded and turned up while open.
    header->setTrailing(QStringLiteral("chevron.down"), 8);
    // The click changes the model only; its deletedToggled signal then leads to foldDeleted, which
    // moves the fold and the chevron.
    connect(header, &QAbstractButton::clicked, this, [this] { m_model.toggleDeleted(); });
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(4);
    headerRow->addWidget(header);
    headerRow->addStretch(1);
    into->addLayout(headerRow);
    m_deletedHeader = header;
    auto* fold = new FoldBox(m_widgetsArea);
    fold->setObjectName(QStringLiteral("customDeletedFold"));
    m_deletedFold = fold;
    into->addWidget(fold);
    auto* body = new QWidget(fold);
    body->setSizePolicy(wrapping());
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(6);
    auto* frame = new GroundPanel(chrome, &Theme::surfaceElevated, &Theme::separator, 11, body);
    frame->setObjectName(QStringLiteral("customDeletedList"));
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Read once, so the ages in the rows are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < deleted.size(); ++i) {
        const CustomWidgetHistory::Version& v = deleted[i];
        auto* row = new QWidget(frame);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 7, 10, 7);
        line->setSpacing(9);
        IconBadge::Spec badge;
        badge.symbol = v.widget.symbol;
        badge.color = accentOf(v.widget.accent, chrome);
        badge.size = 20;
        line->addWidget(new IconBadge(badge, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(label(v.widget.name, 12, QFont::DemiBold, UI::ink(chrome, &Theme::textPrimary), false, row));
        texts->addWidget(label(CustomWidgetCard::when(v.date, now), 10, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), false, row));
        line->addLayout(texts, 1);
        line->addSpacing(8);
        QAbstractButton* restore = capsule(QStringLiteral("arrow.uturn.backward"),
                                           L(QStringLiteral("custom.deleted.restore"), QStringLiteral("Restore")), 11,
                                           QFont::DemiBold, UI::ink(chrome, &Theme::accent), UI::ink(chrome, &Theme::accent, 0.12), row);
        restore->setObjectName(QStringLiteral("customRestore"));
        // The same rule as for the buttons in the hero: disabled on a live page without a writable
        // store, enabled in look in a still.
        restore->setEnabled(!m_setup.embedInScroll || (m_setup.store && !m_setup.store->isReadOnly()));
        // The version is captured by value. The v of the loop refers into a list that is gone when
        // this method returns, long before a click.
        connect(restore, &QAbstractButton::clicked, this, [this, v] {
            if (m_setup.store && m_setup.embedInScroll)
                m_setup.store->restoreDeleted(v);
        });
        line->addWidget(restore);
        rows->addWidget(row);
        // Lines go between rows only: three rows get two, a single row gets none.
        if (i + 1 < deleted.size()) {
            auto* divider = new QFrame(frame);
            divider->setFixedHeight(1);
            UI::fillWithChrome(divider, chrome, &Theme::separator);
            rows->addWidget(divider);
        }
    }
    bodyColumn->addWidget(frame);
    bodyColumn->addWidget(label(L(QStringLiteral("custom.deleted.hint"), QStringLiteral("The ten widgets deleted last stay here.")),
                                10, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), false, body));
    fold->setContent(body);
    // No animation here: a fresh fold takes its state at once, since nothing was toggled.
    foldDeleted(false);
}

// Brings the fold and its chevron to the model's state. Either pointer may be null, as neither
// widget is made while nothing has been deleted. A still never animates, even when asked to.
void CustomWidgetsPane::foldDeleted(bool animate)
{
    const bool open = m_model.showsDeleted();
    const UI::Curve curve = UI::Curve::easeOut(0.15);
    if (m_deletedFold)
        m_deletedFold->setOpen(open, curve, animate && m_setup.embedInScroll);
    if (m_deletedHeader)
        m_deletedHeader->turnTrailing(open ? 1 : 0, curve, animate && m_setup.embedInScroll);
    // Only a toggle needs this call; a rebuild has already started the timer itself.
    if (animate)
        logPlaces();
}

// The first call creates the button row and the fold; later calls keep both and only update the
// buttons and what the fold holds. An empty openSection means that everything is closed.
void CustomWidgetsPane::rebuildMore()
{
    const Theme& chrome = m_setup.chrome;
    const std::optional<CustomWidgetsPaneModel::Page> section = m_model.openSection();
    using Page = CustomWidgetsPaneModel::Page;
    const bool first = !m_sectionFold;
    if (first) {
        auto* layout = static_cast<QVBoxLayout*>(m_moreArea->layout());
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto sectionButton = [&](Page page, const QString& symbol, const QString& text, const QString& name) {
            // Coloured by styleSectionButtons, which follows the chrome.
            Capsule* button = capsule(symbol, text, 12.5, QFont::Medium, UI::color(chrome.textSecondary),
                                      UI::color(chrome.textPrimary, 0.05), m_moreArea);
            button->setTrailing(QStringLiteral("chevron.down"), 8);
            button->setObjectName(name);
            button->setCheckable(true);
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // A click on a checkable button flips its checked state by itself. The model is
            // changed only after the click has returned, and rebuildMore then sets the state from
            // the model, which has the last word.
            connect(button, &QAbstractButton::clicked, this, [this, page] {
                QMetaObject::invokeMethod(this, [this, page] { m_model.toggleSection(page); }, Qt::QueuedConnection);
            });
            row->addWidget(button);
            // Keyed by the page's number, which the loop below compares with the open section.
            m_sectionButtons.insert(int(page), button);
        };
        sectionButton(Page::assistant, QStringLiteral("sparkles"),
                      L(QStringLiteral("custom.more.prompt"), QStringLiteral("Prompt for ChatGPT, Claude or Gemini")),
                      QStringLiteral("customAssistantButton"));
        sectionButton(Page::parts, QStringLiteral("puzzlepiece.extension"), L(QStringLiteral("custom.page.parts"), QStringLiteral("Building blocks")),
                      QStringLiteral("customPartsButton"));
        row->addStretch(1);
        layout->addLayout(row);
        // The pane's chrome follows the window's, and the buttons' colours with it.
        UI::followChrome(this, m_setup.chrome, [this] { styleSectionButtons(); });
        // Its existence also marks the row as built: the next call finds it and skips this block.
        m_sectionFold = new FoldBox(m_moreArea);
        m_sectionFold->setObjectName(QStringLiteral("customSectionFold"));
        layout->addWidget(m_sectionFold);
    }
    // Each button shows whether its section is open: bold, brighter, its chevron turned.
    for (auto it = m_sectionButtons.cbegin(); it != m_sectionButtons.cend(); ++it) {
        // With no section open this is false for both buttons, and the optional is not read.
        const bool open = section && int(*section) == it.key();
        Capsule* button = it.value();
        button->setWeight(open ? QFont::DemiBold : QFont::Medium);
        button->setChecked(open);
        button->turnTrailing(open ? 1 : 0, UI::Curve::easeOut(0.2), !first);
    }
    // Must come after the loop, because the colours are chosen by the checked state set there.
    styleSectionButtons();
    // The open section unfolds below the row; the other button switches straight to its own.
    const bool changed = first || section != m_shownSection;
    // Stored after the comparison above. If the section is the one already shown, its widgets stay
    // as they are instead of being built again.
    m_shownSection = section;
    if (changed) {
        QWidget* content = nullptr;
        if (section == Page::parts) {
            content = makeParts();
        } else if (section == Page::assistant) {
            CustomAIPromptSheetModel::Options sheet;
            sheet.onImport = [this](const CustomWidgetDefinition& definition) { m_model.addAndEdit(definition); };
            // Embedded in the page the sheet has no window to close; the section is closed with
            // its button in the row above.
            sheet.onClose = [] {};
            sheet.embedded = true;
            sheet.flat = !m_setup.embedInScroll;
            auto* panel = new CustomAIPromptSheet(std::move(sheet), chrome, m_sectionFold);
            panel->setObjectName(QStringLiteral("customAssistant"));
            content = panel;
        }
        if (content) {
            // Read before the content is replaced. From closed to open the fold animates; from one
            // section straight to the other it is open already, so the content changes without
            // movement.
            const bool wasOpen = m_sectionFold->isOpen();
            m_sectionFold->setContent(content);
            m_sectionFold->setOpen(true, UI::Curve::easeOut(0.2), !first && !wasOpen && m_setup.embedInScroll);
        } else {
            // Folds away, then lets go of what it showed.
            m_sectionFold->setOpen(false, UI::Curve::easeOut(0.2), !first && m_setup.embedInScroll);
            QPointer<FoldBox> fold = m_sectionFold;
            // The content has to stay until the 200 ms fold is over, hence 260; on the first build
            // nothing moves and 0 is enough. If a section is opened within that time, the fold is
            // open again when the timer fires and keeps its new content.
            QTimer::singleShot(first ? 0 : 260, this, [fold] {
                if (fold && !fold->isOpen())
                    fold->setContent(nullptr);
            });
        }
    }
    logPlaces();
}

// Gives the buttons plain colours worked out now, since the choice depends on whether the button
// is checked. It must therefore run again after a change of the chrome and after a change of a
// checked state.
void CustomWidgetsPane::styleSectionButtons()
{
    const Theme& chrome = m_setup.chrome;
    for (auto it = m_sectionButtons.cbegin(); it != m_sectionButtons.cend(); ++it) {
        const bool open = it.value()->isChecked();
        it.value()->setColors(UI::color(open ? chrome.textPrimary : chrome.textSecondary), UI::color(chrome.textPrimary, open ? 0.1 : 0.05));
    }
}

// Builds the page of building blocks anew whenever that section is opened. m_sectionFold must
// exist, as it is the parent; rebuildMore creates it first.
QWidget* CustomWidgetsPane::makeParts()
{
    const Theme& chrome = m_setup.chrome;
    auto* parts = new QWidget(m_sectionFold);
    parts->setObjectName(QStringLiteral("customParts"));
    auto* column = new QVBoxLayout(parts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QLabel* intro = label(L(QStringLiteral("custom.parts.intro"),
                            QStringLiteral("A widget is made of rows. Each row holds parts side by side. A value goes in "
                                           "curly braces, for example {cpu} for the load of the processor.")),
                          12, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), true, parts);
    intro->setObjectName(QStringLiteral("customPartsIntro"));
    column->addWidget(intro);

    auto* kinds = new QWidget(parts);
    kinds->setObjectName(QStringLiteral("customElementGrid"));
    auto* grid = new AdaptiveGridLayout(250, 8, 8, kinds);
    // The tiles come from the list of element types, so a new type appears here by itself and
    // needs a symbol, a title and an explanation.
    for (CustomElementType type : CustomElementTypes::allCases()) {
        if (type == CustomElementType::divider || type == CustomElementType::spacer)
            continue;
        auto* tile = new GroundPanel(chrome, &Theme::surfaceElevated, nullptr, 10, kinds);
        tile->setObjectName(QStringLiteral("customElementTile"));
        auto* line = new QHBoxLayout(tile);
        line->setContentsMargins(9, 9, 9, 9);
        line->setSpacing(9);
        // Inside the loop this variable hides the helper function mark, which is called for the
        // privacy line further down. Its ground is a fixed colour and does not follow the chrome.
        auto* mark = new GroundPanel(faded(ThemeColor::fromQColor(violet()), 0.14), std::nullopt, 7, tile);
        mark->setFixedSize(26, 26);
        auto* markLayout = new QHBoxLayout(mark);
        markLayout->setContentsMargins(0, 0, 0, 0);
        markLayout->addWidget(SymbolMark::atPoints(CustomElementTypes::symbol(type), violet(), 12, mark), 0, Qt::AlignCenter);
        line->addWidget(mark, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = label(CustomElementTypes::title(type), 12, QFont::DemiBold, UI::ink(chrome, &Theme::textPrimary), false, tile);
        title->setObjectName(QStringLiteral("elementTitle"));
        texts->addWidget(title);
        texts->addWidget(label(CustomElementTypes::explanation(type), 10.5, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), true, tile));
        // Keeps the title and the explanation at the top when the tile is given more height than
        // they need.
        texts->addStretch(1);
        line->addLayout(texts, 1);
        tile->setSizePolicy(wrapping());
        grid->addWidget(tile);
    }
    kinds->setSizePolicy(wrapping());
    column->addWidget(kinds);

    auto* card = new ConfigCard(L(QStringLiteral("custom.help.title"), QStringLiteral("What a widget can show")),
                                QStringLiteral("curlybraces"), BadgePalette::color(QStringLiteral("custom")), chrome, parts);
    card->setObjectName(QStringLiteral("customValuesCard"));
    auto* values = new QWidget(card);
    auto* valuesColumn = new QVBoxLayout(values);
    valuesColumn->setContentsMargins(0, 0, 0, 0);
    valuesColumn->setSpacing(9);
    valuesColumn->addWidget(label(L(QStringLiteral("custom.values.mac"), QStringLiteral("This computer")), 11, QFont::DemiBold,
                                  UI::ink(chrome, &Theme::textPrimary), false, values));
    // This list and the one below are read from CustomTokens, so the card shows the tokens defined
    // there and has no list of its own to keep up.
    auto* system = new FlowTokens(CustomTokens::systemTokens(), chrome, values);
    system->setObjectName(QStringLiteral("customSystemTokens"));
    valuesColumn->addWidget(system);
    valuesColumn->addWidget(label(L(QStringLiteral("custom.values.app"), QStringLiteral("From the app")), 11, QFont::DemiBold,
                                  UI::ink(chrome, &Theme::textPrimary), false, values));
    auto* app = new FlowTokens(CustomTokens::appTokens(), chrome, values);
    app->setObjectName(QStringLiteral("customAppTokens"));
    valuesColumn->addWidget(app);
    auto* divider = new QFrame(values);
    divider->setFixedHeight(1);
    UI::fillWithChrome(divider, chrome, &Theme::separator);
    valuesColumn->addWidget(divider);
    auto* privacy = new QHBoxLayout;
    privacy->setSpacing(6);
    privacy->addWidget(mark(QStringLiteral("lock.shield"), UI::ink(chrome, &Theme::textSecondary), 10.5, values), 0,
                       Qt::AlignTop);
    privacy->addWidget(label(L(QStringLiteral("custom.help.privacy2"),
                               QStringLiteral("A widget reads only the addresses written in it. It cannot run commands or "
                                              "open files, also not one somebody sent you.")),
                             10.5, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), true, values),
                       1);
    valuesColumn->addLayout(privacy);
    card->addContent(values);
    column->addWidget(card);
    return parts;
}

// An empty request is dropped here and does not reach the model.
void CustomWidgetsPane::takeEditRequest(std::optional<QUuid>& request)
{
    if (request)
        m_model.handleEditRequest(request);
}

// Asks for a file and hands its path to the model, which does the reading. A still opens no
// dialog.
void CustomWidgetsPane::importWidget()
{
    if (!m_setup.embedInScroll)
        return;
    FileChooser::Request request;
    request.title = L(QStringLiteral("custom.import.prompt"), QStringLiteral("Import"));
    request.acceptLabel = request.title;
    // The patterns are appended outside the translated text, so a translation cannot change which
    // files are offered. Import takes plain JSON files as well, while export offers only the
    // widget's own ending.
    request.nameFilters = {L(QStringLiteral("custom.import.filter"), QStringLiteral("Widget files")) + QStringLiteral(" (*.qvnidget *.json)")};
    request.directory = QDir::homePath();
    // No path means the dialog was cancelled; an empty one is treated the same way, and the model
    // is left alone.
    const std::optional<QString> path = chooser().openFile(window(), request);
    if (path && !path->isEmpty())
        m_model.importFrom(*path);
}

void CustomWidgetsPane::exportWidget(const CustomWidgetDefinition& definition)
{
    if (!m_setup.embedInScroll)
        return;
    FileChooser::Request request;
    request.title = L(QStringLiteral("custom.export.prompt"), QStringLiteral("Export"));
    request.message = CustomWidgetsPaneModel::exportPanelMessage(definition);
    request.acceptLabel = request.title;
    request.nameFilters = {L(QStringLiteral("custom.export.filter"), QStringLiteral("Widget file")) + QStringLiteral(" (*.qvnidget)")};
    request.directory = QDir::homePath();
    // The proposal is a full path: the home folder joined with the file name the definition gives
    // itself.
    request.proposedName = QDir::home().filePath(definition.exportFilename());
    const std::optional<QString> path = chooser().saveFile(window(), request);
    if (path && !path->isEmpty())
        m_model.exportTo(definition, *path);
}

// Brings the editor in line with the model: nothing being edited closes it, the same widget keeps
// it, another widget replaces it.
void CustomWidgetsPane::syncEditor()
{
    const auto& editing = m_model.editing();
    if (!editing) {
        if (m_editor) {
            // Deletion waits for the event loop, so the editor is hidden first and disappears at
            // once. This also lets the editor's own callback, which may have led here, return
            // before the editor is destroyed.
            m_editor->hide();
            m_editor->deleteLater();
        }
        return;
    }
    // The comparison is by id and not by content: the draft in the open editor may already differ
    // from the definition in the model, and opening it anew would lose those edits.
    if (m_editor && m_editor->draft().id == editing->id)
        return;
    if (m_editor)
        m_editor->deleteLater();
    CustomWidgetEditor::Host host;
    host.settings = m_setup.settings;
    host.theme = m_setup.theme;
    host.ticker = m_setup.ticker;
    host.dark = m_setup.dark;
    host.chooser = m_setup.chooser;
    auto* editor = new CustomWidgetEditor(*editing, m_setup.chrome, host, window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CustomWidgetsPane> self(this);
    // Saving and cancelling only inform the model. Nothing here closes the editor; it goes when
    // the model reports that nothing is being edited.
    editor->onSave = [self](const CustomWidgetDefinition& d) {
        if (self)
            self->m_model.save(d);
    };
    editor->onCancel = [self] {
        if (self)
            self->m_model.cancelEdit();
    };
    m_editor = editor;
    qCInfo(lcCustomPage, "The custom widget editor opens at %d x %d.", editor->width(), editor->height());
    editor->open();
}

// Asks before a widget is deleted. It returns if the model has nothing to delete or the question
// is already open, so there is one question at a time.
void CustomWidgetsPane::syncDelete()
{
    if (!m_model.deleting() || m_deleteAlert)
        return;
    // Drawn like the window's other questions: its chrome, its buttons, no stock sign.
    auto* box = new QMessageBox(QMessageBox::NoIcon, L(QStringLiteral("custom.delete.confirm"), QStringLiteral("Delete")),
                                m_model.deleteTitle(), QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("customDeleteAlert"));
    // The main text is shown as it stands; the default format would guess, and could render markup
    // found in it.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(m_model.deleteMessage());
    styleQuestion(box, m_setup.chrome);
    QPushButton* confirm = box->addButton(L(QStringLiteral("custom.delete.confirm"), QStringLiteral("Delete")), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("customDeleteConfirm"));
    QPushButton* cancel = box->addButton(L(QStringLiteral("custom.cancel"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    // Cancel answers both Return and Escape, so deleting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CustomWidgetsPane> self(this);
    // Anything but the Delete button counts as a cancel, also closing the box by its frame.
    // Deletion on close is deferred by Qt, so the box and its button still exist when this runs.
    connect(box, &QMessageBox::finished, this, [self, box, confirm] {
        if (!self)
            return;
        if (box->clickedButton() == confirm)
            self->m_model.confirmDelete();
        else
            self->m_model.cancelDelete();
    });
    m_deleteAlert = box;
    box->open();
    qCInfo(lcCustomPage, "custom alert %s / %s", qPrintable(box->text()), qPrintable(box->informativeText()));
    // The button is the timer's context: if the question is answered and destroyed before the 300
    // ms are over, the timer goes with it and the pointer is not used.
    QTimer::singleShot(300, confirm, [confirm] {
        const QPoint c = confirm->mapToGlobal(confirm->rect().center());
        qCInfo(lcCustomPage, "custom control deleteConfirm at %d %d", c.x(), c.y());
    });
}

// Shows the model's problem as an alert with a single button, one alert at a time. The texts are
// handed to the box here, so it does not read the model again while it is open.
void CustomWidgetsPane::syncProblem()
{
    const auto& problem = m_model.problem();
    if (!problem || m_problemAlert)
        return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, problem->title, problem->title, QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("customProblemAlert"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(problem->message);
    styleQuestion(box, m_setup.chrome);
    QPushButton* ok = box->addButton(L(QStringLiteral("custom.ok"), QStringLiteral("OK")), QMessageBox::RejectRole);
    box->setEscapeButton(ok);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CustomWidgetsPane> self(this);
    // There is only one answer, so the button pressed is not looked at: however the box is closed,
    // the problem is cleared, and a later one can open a new alert.
    connect(box, &QMessageBox::finished, this, [self] {
        if (self)
            self->m_model.clearProblem();
    });
    m_problemAlert = box;
    box->open();
    qCInfo(lcCustomPage, "custom alert %s / %s", qPrintable(box->text()), qPrintable(box->informativeText()));
}

} // namespace qv
