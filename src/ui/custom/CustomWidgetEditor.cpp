/*
 * Builds a dialog for editing a widget draft: a header, a column of settings cards that shares its
 * place with a JSON page, a preview beside it and a footer. Controls write through the setters of
 * one model, whose changed signal leads to sync(), where controls read their values again, so a
 * control need not know which others its edit touches. Fixed controls register a re-read function
 * in the editor's m_syncs; controls whose number depends on the draft live in an EditorSection,
 * which replaces them only when a byte string describing that structure differs. Model and context
 * must exist before build(), and the child widgets must be deleted before both. The dialog ends
 * through save() or reject(), and m_done keeps the second of them from reporting again.
 */
#include "CustomWidgetEditor.h"

#include "CustomPageParts.h"
#include "CustomRowEditor.h"
#include "CustomRowEditorParts.h"
#include "CustomValuesCard.h"
#include "CustomWidgetPreviewBox.h"
#include "DialogFileChooser.h"
#include "EditorField.h"
#include "custom/document/CustomFileSource.h"
#include "custom/values/CustomTokens.h"
#include "kit/IsolatedText.h"
#include "kit/SymbolLibrary.h"
#include "look/ThemeStore.h"
#include "platform/FileChooser.h"
#include "platform/PasteboardSource.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcCustomEditorView, "quorvane.custom.editor.view", QtInfoMsg)

namespace qv {

// A part of the editor whose controls depend on the draft's structure (how
// many notices, rows, sources): built anew only when that shape changes,
// otherwise its controls re-read their values in place.
class EditorSection : public QWidget {
public:
    // The build function runs inside this constructor, so whatever it captures must be ready by
    // then.
    EditorSection(CustomWidgetEditor* editor, std::function<QByteArray()> shape,
                  std::function<void(EditorSection*, QVBoxLayout*)> build, int spacing, QWidget* parent)
        : QWidget(parent)
        , m_editor(editor)
        , m_shape(std::move(shape))
        , m_build(std::move(build))
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(spacing);
        // Joins the list before the first build. Sections nested in this one are created during
        // that build and land later in the list, so sync() reaches the outer section first. If the
        // outer one rebuilds, its old inner sections are already off the list when their turn
        // would come.
        editor->m_sections << this;
        refresh();
    }
    // Reaches into the editor's list, so the editor's members must still be alive at this point;
    // the editor's destructor takes care of that.
    ~EditorSection() override { m_editor->m_sections.removeAll(this); }
    // Meant to be called from the build function. What is registered there runs at the end of the
    // same refresh(), so a control can be created empty and still gets its text at once. The next
    // rebuild drops the function together with the control it points to.
    void onSync(std::function<void()> sync) { m_syncs << std::move(sync); }
    // The notices section, for example, uses the number of notices as its shape. Typing in a
    // notice leaves "2" equal to "2", so only the re-read functions run and the field being typed
    // in survives. Adding a notice gives "3", and the controls are made anew before the re-read
    // functions fill them.
    void refresh()
    {
        const QByteArray shape = m_shape ? m_shape() : QByteArray();
        // m_built is needed besides the comparison: a section without a shape function, or one
        // whose list is empty at first, has an empty shape that equals the initial m_last and
        // would otherwise not be built. A section without a shape function is built once and then
        // only re-read.
        if (!m_built || shape != m_last) {
            rebuild();
            m_last = shape;
        }
        for (const auto& s : m_syncs)
            s();
    }

private:
    void rebuild()
    {
        // These functions hold bare pointers to the controls that are about to go, so they are
        // dropped before anything else happens.
        m_syncs.clear();
        // Sections inside the old controls stop syncing now, not when they are deleted.
        for (EditorSection* inner : findChildren<EditorSection*>())
            m_editor->m_sections.removeAll(inner);
        // takeAt() hands over the layout item, which is deleted below. The widget inside does not
        // belong to the item and needs its own deletion; a stretch has no widget and only loses
        // its item.
        while (QLayoutItem* item = m_layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // Gone at once for lookups; deleted later, since a click inside it may have asked for this.
                for (QWidget* child : w->findChildren<QWidget*>())
                    child->setObjectName(QString());
                w->setObjectName(QString());
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        m_build(this, m_layout);
        // The first build is not counted, so m_rebuilds tells how often existing controls were
        // replaced, not how many sections were made.
        if (m_built)
            ++m_editor->m_rebuilds;
        m_built = true;
    }

    // Not owned. The section uses the editor's m_sections and m_rebuilds directly, so the editor
    // must outlive it.
    CustomWidgetEditor* m_editor;
    std::function<QByteArray()> m_shape;
    std::function<void(EditorSection*, QVBoxLayout*)> m_build;
    QVBoxLayout* m_layout;
    QList<std::function<void()>> m_syncs;
    // The shape at the last build; it means something only once m_built is true.
    QByteArray m_last;
    bool m_built = false;
};

namespace {

// The colour comes by value, so the caller's stays as it was. The alpha replaces the present one
// instead of multiplying it: 0.85 applied to a half transparent colour gives 0.85.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(float(a));
    return c;
}

// A plain button drawn by the caller's colours: text with an optional symbol.
class EditorButton : public QAbstractButton {
public:
    EditorButton(const QString& symbol, const QString& text, qreal points, QFont::Weight weight, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_points(points)
        , m_weight(weight)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // Focus comes by Tab only, so a click on such a button does not take the keyboard focus
        // away from a text field.
        setFocusPolicy(Qt::TabFocus);
    }
    // The public look fields are plain data that paintEvent() reads. Assigning one directly does
    // not ask for a repaint, and padding also enters sizeHint(), so it has to be set before a
    // caller turns that hint into a fixed or minimum size.
    QColor ink = Qt::black;
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    qreal borderWidth = 1;
    qreal radius = -1; // capsule
    QMarginsF padding{0, 0, 0, 0};
    bool bold = false;
    // Sync functions call this on every model change, so equal colours return early and cost no
    // repaint. The bold flag is not compared: callers that switch it do so just before this call,
    // along with a change of colours that brings the repaint.
    void setLook(const QColor& i, const QColor& f, const QColor& b = Qt::transparent)
    {
        if (ink == i && fill == f && border == b)
            return;
        ink = i;
        fill = f;
        border = b;
        update();
    }
    QSize sizeHint() const override
    {
        // As wide as the bold face, so that selecting an option never cuts its text.
        QFont widest = textFont();
        widest.setWeight(QFont::Bold);
        // With padding 10 at the sides and 4 above and below, a text 40 wide and 15 high without a
        // symbol gives 40 + 20 + 1 = 61 by 15 + 8 = 23. The extra pixel covers what rounding to
        // whole pixels may take away. A symbol adds its box, and the gap of 4 only when a text
        // follows it.
        const QFontMetricsF fm(widest);
        qreal w = padding.left() + padding.right();
        if (!m_symbol.isEmpty())
            w += m_points * SymbolLibrary::kBoxPerPoint + (text().isEmpty() ? 0 : 4);
        w += fm.horizontalAdvance(text());
        const qreal h = std::max(fm.height(), m_points * SymbolLibrary::kBoxPerPoint) + padding.top() + padding.bottom();
        return QSizeF(w + 1, h).toSize();
    }
    // Replaces size and weight but keeps the rest of the widget's font, so calling setFont() on a
    // button chooses only the face. The buttons for found fields get their fixed-width face that
    // way.
    QFont textFont() const
    {
        QFont f = font();
        f.setPointSizeF(m_points);
        f.setWeight(bold ? QFont::Bold : m_weight);
        return f;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel on each side so that the smoothed edge of the shape stays
        // inside the widget instead of being cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A negative radius means half the height: a button 25 pixels high has a rectangle of 24
        // and so corners of 12, which makes round ends at any size.
        const qreal rad = radius < 0 ? r.height() / 2 : radius;
        if (fill.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, rad, rad);
        }
        if (border.alpha() > 0) {
            p.setPen(QPen(border, borderWidth));
            p.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so the outline moves in by half its width. Its outer
            // edge then meets the edge of the fill instead of sticking out.
            p.drawRoundedRect(r.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), rad, rad);
        }
        QColor c = ink;
        // The alpha is multiplied, so ink that is already translucent stays in proportion: 0.8
        // becomes 0.28 on a disabled button.
        if (!isEnabled())
            c.setAlphaF(c.alphaF() * 0.35f);
        const QRectF inner = QRectF(rect()).marginsRemoved(padding);
        const QFont f = textFont();
        const QFontMetricsF fm(f);
        qreal x = inner.left();
        // The content width is worked out by the same rule as in sizeHint(), but with the weight
        // in use now. The two must be changed together, or the text is cut or sits off centre.
        qreal contentW = fm.horizontalAdvance(text());
        const qreal box = m_points * SymbolLibrary::kBoxPerPoint;
        if (!m_symbol.isEmpty())
            contentW += box + (text().isEmpty() ? 0 : 4);
        // Content 40 wide in an inner width of 100 starts 30 from the left. Without this flag it
        // starts at the left padding, and spare width stays on the right.
        if (centred)
            x = inner.left() + (inner.width() - contentW) / 2;
        if (!m_symbol.isEmpty()) {
            SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, inner.center().y() - box / 2, box, box), c);
            x += box + 4;
        }
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

public:
    bool centred = false;

private:
    QString m_symbol;
    qreal m_points;
    QFont::Weight m_weight;
};

// A swatch drawn by a function (looks, accent presets, symbol cells).
class EditorSwatch : public QAbstractButton {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    // The size is fixed here, but a caller may loosen it afterwards with its own minimum and
    // maximum, as the symbol cells and the notice blocks do. The function is called at each paint
    // and the swatches that show a choice ask the model there, so update() is all they need after
    // a change.
    EditorSwatch(QSize size, Paint paint, QWidget* parent) : QAbstractButton(parent), m_paint(std::move(paint))
    {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, QRectF(rect()));
    }

private:
    Paint m_paint;
};

QLabel* editorLabel(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap, QWidget* parent)
{
    return CustomPageParts::label(text, points, weight, color, wrap, parent);
}

QFrame* separatorLine(const Theme& chrome, Qt::Orientation o, QWidget* parent)
{
    auto* line = new QFrame(parent);
    if (o == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    // A plain child widget does not fill its background on its own; without this the palette
    // colour set below would not show and the line would be invisible.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, chrome.separator.toQColor());
    line->setPalette(p);
    return line;
}

// A null entry in the list stands for a stretch at that place. If there is none, a stretch goes to
// the end, which keeps the items together at the left; passing false for the last argument leaves
// it out. The layout makes the new widget the parent of every item, whatever parent it was created
// with.
QWidget* hbox(QWidget* parent, int spacing, const QList<QWidget*>& items, bool stretch = true)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* item : items) {
        if (item)
            row->addWidget(item);
        else
            row->addStretch(1);
    }
    if (stretch && !items.contains(nullptr))
        row->addStretch(1);
    return w;
}

// A source that names no format is shown as JSON in the format menu.
QString formatText(std::optional<CustomFormat> f)
{
    return CustomWidgetEditorModel::formatTitle(f.value_or(CustomFormat::json));
}

} // namespace

QColor CustomWidgetEditor::aiViolet()
{
    static const QColor violet = QColor::fromRgbF(0.55f, 0.42f, 1.0f, 1.0f);
    return violet;
}

QColor CustomWidgetEditor::warningColor()
{
    static const QColor orange = QColor::fromRgbF(0.93f, 0.55f, 0.15f, 1.0f);
    return orange;
}

// With an empty host the editor uses the shared services, the standard preferences, the usual file
// dialog and a system pasteboard of its own.
CustomWidgetEditor::CustomWidgetEditor(const CustomWidgetDefinition& draft, const Theme& chrome, QWidget* parent)
    : CustomWidgetEditor(draft, chrome, Host{}, parent)
{
}

CustomWidgetEditor::CustomWidgetEditor(const CustomWidgetDefinition& draft, const Theme& chrome, Host host, QWidget* parent)
    : QDialog(parent)
    , m_chrome(chrome)
    , m_host(std::move(host))
{
    // Works on a copy, so the host's options stay as they were given while the gaps are filled.
    // Each service is filled on its own: a host that sets only the runtime keeps it and gets the
    // others from the shared set. This has to be finished before the options move into the model.
    CustomWidgetEditorModel::Options options = m_host.options;
    const CustomEditorServices& shared = CustomEditorServices::shared();
    CustomEditorServices& s = options.services;
    if (!s.runtime)
        s.runtime = shared.runtime;
    if (!s.checkup)
        s.checkup = shared.checkup;
    if (!s.probe)
        s.probe = shared.probe;
    if (!s.designer)
        s.designer = shared.designer;
    if (!s.looks)
        s.looks = shared.looks;
    if (!s.applyLook)
        s.applyLook = shared.applyLook;
    if (!s.paletteColor)
        s.paletteColor = shared.paletteColor;
    if (!s.paletteLabel)
        s.paletteLabel = shared.paletteLabel;
    if (!s.draftTiles)
        s.draftTiles = CustomDraftTiles::installed();
    if (!options.theme && m_host.theme) {
        // The store belongs to someone else and may be destroyed before the model is. The QPointer
        // then turns null and the function returns a default theme instead of reading a dead
        // object.
        QPointer<ThemeStore> store(m_host.theme);
        options.theme = [store] { return store ? store->themed() : Theme{}; };
    }
    m_model = std::make_unique<CustomWidgetEditorModel>(draft, std::move(options), m_host.sample);
    setObjectName(QStringLiteral("customWidgetEditor"));
    // The title bar draws no isolates: the name without its bidirectional controls.
    const QString isolated = kit::isolatedName(draft.name);
    // The isolated name carries one control character at each end, which mid() cuts off: for a
    // name of 5 characters it is 7 long, and mid(1, 5) gives the name back. An empty result is
    // tested first and replaced by the title for unnamed widgets.
    setWindowTitle(isolated.isEmpty() ? L(QStringLiteral("custom.untitled"), QStringLiteral("Untitled widget"))
                                      : isolated.mid(1, isolated.size() - 2));
    setWindowModality(Qt::WindowModal);
    if (m_host.sample) {
        setFixedWidth(sheetWidth);
    } else {
        // A sheet that grows: never below 860 × 596, resized and maximised by
        // the user, opened at the size it had last time where the screen allows.
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowCloseButtonHint);
        setMinimumSize(sheetWidth, sheetHeight);
        setSizeGripEnabled(true);
        // This dialog has not been placed yet, so the parent's screen tells where it will open. If
        // no screen is known at all, the invalid QSize makes openingSize() skip the screen limit.
        const QScreen* on = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
        resize(openingSize(on ? on->availableGeometry().size() : QSize(), storedSize()));
    }
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, chrome.surface.toQColor());
    p.setColor(QPalette::WindowText, chrome.textPrimary.toQColor());
    p.setColor(QPalette::Text, chrome.textPrimary.toQColor());
    p.setColor(QPalette::Highlight, chrome.accent.toQColor());
    p.setColor(QPalette::Base, chrome.surfaceElevated.toQColor());
    p.setColor(QPalette::Button, chrome.surfaceElevated.toQColor());
    p.setColor(QPalette::ButtonText, chrome.textPrimary.toQColor());
    setPalette(p);
    // Made before build(), since contentCard() passes it by reference to the row list. It holds
    // only a bare pointer to the model.
    m_context = std::make_unique<CustomEditorContext>();
    m_context->model = m_model.get();
    m_context->chrome = chrome;
    m_context->dialog = this;
    m_context->chooser = m_host.chooser;
    build();
    // Connected after build(), so no change can run sync() over half-made columns. The sync() that
    // ends the constructor then fills the controls that were created without text.
    connect(m_model.get(), &CustomWidgetEditorModel::changed, this, &CustomWidgetEditor::sync);
    connect(m_model.get(), &CustomWidgetEditorModel::canvasSelectionChanged, this, &CustomWidgetEditor::scrollToSelection);
    sync();
}

// The members are destroyed after this body, and the base class deletes its children only after
// that. Left to the base class, each EditorSection would remove itself from a list that no longer
// exists, and bindings would outlive the model they point to.
CustomWidgetEditor::~CustomWidgetEditor()
{
    // The sections leave the list of this editor while it still exists.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

int CustomWidgetEditor::cardsMade() const
{
    return m_context ? m_context->cardsMade : 0;
}

// The host's pasteboard is used without being owned. Without one, a system pasteboard is created
// at the first use and kept for the life of the editor, so later calls return the same object.
platform::PasteboardSource& CustomWidgetEditor::pasteboard()
{
    if (m_host.pasteboard)
        return *m_host.pasteboard;
    if (!m_ownPasteboard)
        m_ownPasteboard = std::make_unique<platform::SystemPasteboard>();
    return *m_ownPasteboard;
}

QStringList CustomWidgetEditor::cardTitles() const
{
    QStringList out;
    for (ConfigCard* c : m_cards)
        out << c->property("qvTitle").toString();
    return out;
}

void CustomWidgetEditor::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(separatorLine(m_chrome, Qt::Horizontal, this));
    auto* columns = new QWidget(this);
    auto* row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_columns = new QStackedWidget(columns);
    // The column has a fixed width and only the preview has a stretch factor, so a wider dialog
    // gives all its extra room to the preview. The width sums in improveCard() depend on this
    // value too.
    m_columns->setFixedWidth(designWidth);
    // The order of the two pages matters: sync() shows index 0 for the design tab and index 1 for
    // JSON.
    m_columns->addWidget(makeDesignColumn());
    m_columns->addWidget(makeJsonColumn());
    row->addWidget(m_columns);
    row->addWidget(separatorLine(m_chrome, Qt::Vertical, columns));
    row->addWidget(makePreviewColumn(), 1);
    column->addWidget(columns, 1);
    column->addWidget(separatorLine(m_chrome, Qt::Horizontal, this));
    column->addWidget(makeFooter());
}

// Puts a small caption above a control. The returned widget has no parent, so the caller must add
// it to a layout; the content becomes its child and is deleted with it.
QWidget* CustomWidgetEditor::labeled(const QString& caption, QWidget* content)
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(editorLabel(caption, 10.5, QFont::DemiBold, m_chrome.textSecondary.toQColor(), false, w));
    content->setParent(w);
    col->addWidget(content);
    return w;
}

QWidget* CustomWidgetEditor::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    auto* badge = new IconBadge(IconBadge::Spec{QStringLiteral("square.dashed"), m_chrome.accent.toQColor(), 26, std::nullopt}, header);
    badge->setObjectName(QStringLiteral("editorBadge"));
    row->addWidget(badge);
    auto* titles = new QWidget(header);
    auto* tcol = new QVBoxLayout(titles);
    tcol->setContentsMargins(0, 0, 0, 0);
    tcol->setSpacing(1);
    // The whole name, isolated, wrapping over lines rather than widening the sheet.
    auto* name = editorLabel(QString(), 14, QFont::Bold, m_chrome.textPrimary.toQColor(), true, titles);
    name->setObjectName(QStringLiteral("editorTitle"));
    // The ignored width keeps a long name from demanding room from the row. A fresh QSizePolicy
    // has height-for-width switched off, so it is turned on here for the layout to ask how tall
    // the wrapped name is.
    QSizePolicy wraps(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wraps.setHeightForWidth(true);
    name->setSizePolicy(wraps);
    tcol->addWidget(name);
    tcol->addWidget(editorLabel(L(QStringLiteral("custom.editor.subtitle"), QStringLiteral("Your own widget")), 10, QFont::Normal,
                                m_chrome.textSecondary.toQColor(), false, titles));
    row->addWidget(titles, 1);
    using Tab = CustomWidgetEditorModel::Tab;
    // A bare pointer is enough for the bindings here and in the cards: the model belongs to this
    // editor, and the destructor deletes the widgets before it goes.
    CustomWidgetEditorModel* model = m_model.get();
    auto* tabs = new SegmentedSelector(
        {QStringLiteral("design"), QStringLiteral("json")},
        [](const QString& v) {
            return v == QLatin1String("design") ? L(QStringLiteral("custom.tab.design"), QStringLiteral("Design"))
                                                 : L(QStringLiteral("custom.tab.json"), QStringLiteral("JSON"));
        },
        Binding<QString>{[model] { return CustomWidgetEditorModel::rawValue(model->tab()); },
                         [model](const QString& v) { model->switchTo(v == QLatin1String("json") ? Tab::json : Tab::design); }},
        m_chrome, SegmentedStyle{}, {}, header);
    tabs->setObjectName(QStringLiteral("editorTabs"));
    tabs->setFixedWidth(170);
    row->addWidget(tabs);
    // This runs at every change of the model, also for edits that touch neither name nor symbol,
    // so badge and title are compared first and set only when they differ.
    m_syncs << [this, badge, name, tabs] {
        const CustomWidgetDefinition& d = m_model->draft();
        IconBadge::Spec spec{d.symbol.isEmpty() ? QStringLiteral("square.dashed") : d.symbol, m_model->accentColor(m_chrome), 26,
                             std::nullopt};
        if (!(badge->spec() == spec))
            badge->setSpec(spec);
        const QString title = d.name.isEmpty() ? L(QStringLiteral("custom.untitled"), QStringLiteral("Untitled widget"))
                                               : kit::breakableRuns(kit::isolatedName(d.name));
        if (name->text() != title)
            name->setText(title);
        tabs->refresh();
    };
    return header;
}

QWidget* CustomWidgetEditor::makeDesignColumn()
{
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(13);
    const QColor badge = BadgePalette::color(QStringLiteral("custom"));
    struct CardSpec {
        QString key, title, symbol;
        bool violet;
        QWidget* (CustomWidgetEditor::*content)();
    };
    // The order of this list is the order on screen, in m_cards and in cardTitles(). Each content
    // function is called once, so a new card needs only an entry here and a member function that
    // returns a widget without a parent.
    const QList<CardSpec> specs{
        {"custom.card.improve", "Improve with AI", "wand.and.stars", true, &CustomWidgetEditor::improveCard},
        {"custom.card.basics", "Basics", "textformat", false, &CustomWidgetEditor::basicsCard},
        {"custom.card.sizes", "Sizes", "aspectratio.fill", false, &CustomWidgetEditor::sizesCard},
        {"custom.card.source", "Data source", "network", false, &CustomWidgetEditor::sourceCard},
        {"custom.card.more", "More sources and a link", "point.3.connected.trianglepath.dotted", false,
         &CustomWidgetEditor::moreSourcesCard},
        {"custom.card.content", "Content", "list.bullet.rectangle", false, &CustomWidgetEditor::contentCard},
        {"custom.card.alerts", "Notices", "bell.badge", false, &CustomWidgetEditor::alertsCard},
        {"custom.card.values", "Values and filters", "curlybraces", false, &CustomWidgetEditor::valuesCard},
    };
    for (const CardSpec& spec : specs) {
        const QString title = L(spec.key, spec.title);
        auto* card = new ConfigCard(title, spec.symbol, spec.violet ? aiViolet() : badge, m_chrome, page);
        // The translated title is stored with the card because cardTitles() reads it back from
        // this property.
        card->setProperty("qvTitle", title);
        card->setObjectName(spec.key);
        card->addContent((this->*spec.content)());
        col->addWidget(card);
        m_cards << card;
    }
    col->addStretch(1);
    // A sample shows all cards at full height with no scroll area around them. m_designScroll is
    // not assigned on this path, which is why scrollToSelection() tests it before use.
    if (m_host.sample) {
        page->setFixedWidth(designWidth);
        return page;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("editorDesignScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column's width binds the cards; only the height scrolls.
    page->setFixedWidth(designWidth - scroll->verticalScrollBar()->sizeHint().width());
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    m_designScroll = scroll;
    // Every scroll step and every model change starts this timer afresh, so the places are logged
    // once, 200 ms after the last of them, and not at each step of a scroll.
    auto* settle = new QTimer(scroll);
    settle->setSingleShot(true);
    settle->setInterval(200);
    connect(settle, &QTimer::timeout, this, [this] { logPlaces(); });
    // The overload without arguments is named on purpose: with start(int) the new scroll position
    // would be taken as the interval in milliseconds.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, settle, qOverload<>(&QTimer::start));
    // Cards appear and move with the draft's changes: their places are told again.
    connect(m_model.get(), &CustomWidgetEditorModel::changed, settle, qOverload<>(&QTimer::start));
    return scroll;
}

// ---- Improve ----

QWidget* CustomWidgetEditor::improveCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    const QColor secondary = m_chrome.textSecondary.toQColor();
    const QColor primary = m_chrome.textPrimary.toQColor();
    col->addWidget(editorLabel(L(QStringLiteral("custom.improve.note"),
                                 QStringLiteral("Redesign this widget or improve it with one click. What it shows stays the same, only the look changes.")),
                               12, QFont::Normal, secondary, true, w));
    // Detail row.
    auto* detailTrack = new QWidget(w);
    auto* track = new QHBoxLayout(detailTrack);
    track->setContentsMargins(2, 2, 2, 2);
    track->setSpacing(2);
    detailTrack->setAutoFillBackground(false);
    for (CustomEditorDesign::Detail d : CustomEditorDesign::details()) {
        auto* b = new EditorButton(QString(), CustomEditorDesign::title(d), 11.5, QFont::Medium, detailTrack);
        b->padding = QMarginsF(10, 4, 10, 4);
        // The hint is measured with the bold face, so choosing a level makes its text bold without
        // widening the button or moving its neighbours.
        b->setMinimumSize(b->sizeHint());
        b->setObjectName(QStringLiteral("editorDetail_%1").arg(int(d)));
        connect(b, &QAbstractButton::clicked, this, [this, d] { m_model->chooseDetail(d); });
        track->addWidget(b);
        m_syncs << [this, b, d, primary] {
            const bool on = m_model->aiDetail() == d;
            b->bold = on;
            b->setLook(on ? QColor(Qt::white) : withAlpha(primary, 0.85), on ? aiViolet() : QColor(Qt::transparent));
        };
    }
    auto* showDesigns = new EditorButton(QStringLiteral("square.grid.2x2"), L(QStringLiteral("custom.improve.designs"), QStringLiteral("Show designs")),
                                         11.5, QFont::DemiBold, w);
    showDesigns->setObjectName(QStringLiteral("editorShowDesigns"));
    showDesigns->padding = QMarginsF(8, 3, 8, 3);
    showDesigns->setLook(primary, withAlpha(primary, 0.08), withAlpha(primary, 0.15));
    connect(showDesigns, &QAbstractButton::clicked, this, [this] { m_model->showDesigns(); });
    // The designs button wraps under the levels when both do not fit the card's width.
    auto* detailRow = hbox(w, 8, {editorLabel(L(QStringLiteral("custom.design.detail"), QStringLiteral("Detail")), 11.5, QFont::DemiBold, secondary, false, w),
                                  detailTrack});
    // Suppose the room is 300 and the levels take 180. A button of 100 gives 180 + 14 + 100 = 294
    // and stays in the row; one of 110 gives 304 and moves to a row of its own. In the shared row
    // it is added after the stretch that hbox() puts last, so it sits at the right edge.
    if (detailRow->sizeHint().width() + 14 + showDesigns->sizeHint().width() <= designWidth - 4 * 16) {
        static_cast<QHBoxLayout*>(detailRow->layout())->addWidget(showDesigns);
        col->addWidget(detailRow);
    } else {
        col->addWidget(detailRow);
        col->addWidget(hbox(w, 0, {showDesigns}));
    }
    // Design strip.
    col->addWidget(new EditorSection(
        this,
        [this] {
            // The shape holds the id and the whole JSON of each variant, not just their number. A
            // new set with as many designs still differs and gets new tiles, while edits that
            // leave the designs alone do not build the previews again.
            QByteArray s;
            for (const auto& v : m_model->aiDesigns())
                s += v.id.toUtf8() + v.widget.fileJSON(false).toUtf8();
            return s;
        },
        [this, primary, secondary](EditorSection* section, QVBoxLayout* into) {
            // With no designs the section stays empty; the shape turns non-empty as soon as there
            // are some, and the strip is built then.
            if (m_model->aiDesigns().isEmpty())
                return;
            auto* strip = new QWidget(section);
            auto* row = new QHBoxLayout(strip);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            int i = 0;
            for (const CustomEditorDesign::Variant& v : m_model->aiDesigns()) {
                auto* tile = new EditorButton(QString(), QString(), 10.5, QFont::Medium, strip);
                tile->setObjectName(QStringLiteral("editorDesign_%1").arg(i++));
                tile->setFixedWidth(112);
                tile->radius = 9;
                tile->setLook(primary, Qt::transparent, withAlpha(primary, 0.12));
                auto* tcol = new QVBoxLayout(tile);
                tcol->setContentsMargins(4, 4, 4, 4);
                tcol->setSpacing(3);
                CustomWidgetPreviewBox::Spec spec;
                spec.widget = v.widget;
                spec.size = v.widget.largestSize();
                spec.height = 70;
                spec.animated = false;
                spec.sample = m_host.sample;
                // Made of the draft: its sources as the draft's own preview shows them.
                spec.heldSourcesOnly = true;
                CustomWidgetPreviewBox::Host boxHost{m_host.settings, m_host.theme, m_host.ticker, m_host.dark};
                boxHost.draftTiles = m_model->services().draftTiles;
                auto* box = new CustomWidgetPreviewBox(spec, boxHost, tile);
                // Preview and title lie on top of the tile. Letting mouse events through makes a
                // click anywhere on them reach the tile's own clicked signal.
                box->setAttribute(Qt::WA_TransparentForMouseEvents);
                tcol->addWidget(box);
                auto* title = editorLabel(v.title, 10.5, QFont::Medium, secondary, false, tile);
                title->setAlignment(Qt::AlignHCenter);
                title->setAttribute(Qt::WA_TransparentForMouseEvents);
                tcol->addWidget(title);
                tile->setMinimumHeight(100);
                // Copied for the click handler: v refers to an element of the model's list, which
                // may be replaced long before the tile is clicked.
                const CustomWidgetDefinition widget = v.widget;
                connect(tile, &QAbstractButton::clicked, this, [this, widget] { m_model->aiStep(widget); });
                row->addWidget(tile);
            }
            row->addStretch(1);
            into->addWidget(strip);
        },
        0, w));
    // Refinement chips, left to right, a new line when the next one does not fit the card.
    auto* chips = new QWidget(w);
    auto* lines = new QVBoxLayout(chips);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(5);
    // This must be the same width that the detail row was measured against above, since both stand
    // in the same card.
    const int room = designWidth - 4 * 16;
    QHBoxLayout* line = nullptr;
    int used = 0;
    for (CustomEditorDesign::Refinement r : CustomEditorDesign::refinements()) {
        auto* chip = new EditorButton(CustomEditorDesign::symbol(r), CustomEditorDesign::title(r), 11.5, QFont::Medium, chips);
        chip->padding = QMarginsF(9, 4.5, 9, 4.5);
        const bool nicer = r == CustomEditorDesign::Refinement::nicer;
        chip->setLook(primary, withAlpha(aiViolet(), nicer ? 0.28 : 0.12), withAlpha(aiViolet(), nicer ? 0.6 : 0.28));
        chip->setObjectName(QStringLiteral("editorRefine_%1").arg(int(r)));
        chip->setFixedSize(chip->sizeHint());
        connect(chip, &QAbstractButton::clicked, this, [this, r] { m_model->refine(r); });
        const int width = chip->sizeHint().width();
        // With room for 300 and chips of 120, 100 and 90, the first line holds 120 + 5 + 100 =
        // 225. The third would need 225 + 5 + 90 = 320, so it starts a new line with used back at
        // 0. The first chip opens a line whatever its width, so a chip wider than the room gets a
        // line of its own.
        if (!line || (used > 0 && used + 5 + width > room)) {
            if (line)
                line->addStretch(1);
            line = new QHBoxLayout;
            line->setSpacing(5);
            lines->addLayout(line);
            used = 0;
        } else if (used > 0) {
            used += 5;
        }
        line->addWidget(chip);
        used += width;
    }
    // Each finished line ends in a stretch so that its chips stay at the left; the loop does this
    // when it opens the next line, so the last line needs it here. With no refinements at all
    // there is no line to end.
    if (line)
        line->addStretch(1);
    col->addWidget(chips);
    // Score row.
    auto* score = new EditorButton(QStringLiteral("sparkles"), QString(), 11.5, QFont::Bold, w);
    score->setObjectName(QStringLiteral("editorScore"));
    score->setCursor(Qt::ArrowCursor);
    auto* finding = editorLabel(QString(), 11.5, QFont::Normal, secondary, false, w);
    finding->setObjectName(QStringLiteral("editorFinding"));
    // The finding asks for no width of its own, so a long sentence is cut at the space left over
    // instead of widening the card. The full list is in the tooltip of the score.
    finding->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* fixButton = new EditorButton(QString(), L(QStringLiteral("custom.design.fix"), QStringLiteral("Fix")), 11.5, QFont::DemiBold, w);
    fixButton->padding = QMarginsF(10, 3, 10, 3);
    fixButton->setLook(primary, withAlpha(primary, 0.08), withAlpha(primary, 0.15));
    connect(fixButton, &QAbstractButton::clicked, this, [this] { m_model->fix(); });
    auto* undo = new EditorButton(QStringLiteral("arrow.uturn.backward"), QString(), 12, QFont::Normal, w);
    undo->setObjectName(QStringLiteral("editorUndo"));
    undo->setToolTip(L(QStringLiteral("custom.design.undo"), QStringLiteral("Undo")));
    undo->setLook(primary, Qt::transparent);
    connect(undo, &QAbstractButton::clicked, this, [this] { m_model->undo(); });
    auto* redo = new EditorButton(QStringLiteral("arrow.uturn.forward"), QString(), 12, QFont::Normal, w);
    redo->setObjectName(QStringLiteral("editorRedo"));
    redo->setToolTip(L(QStringLiteral("custom.design.redo"), QStringLiteral("Redo")));
    redo->setLook(primary, Qt::transparent);
    connect(redo, &QAbstractButton::clicked, this, [this] { m_model->redo(); });
    auto* scoreRow = new QWidget(w);
    auto* srow = new QHBoxLayout(scoreRow);
    srow->setContentsMargins(0, 0, 0, 0);
    srow->setSpacing(10);
    srow->addWidget(score);
    srow->addWidget(finding, 1);
    srow->addWidget(fixButton);
    srow->addSpacing(6);
    srow->addWidget(undo);
    srow->addWidget(redo);
    col->addWidget(scoreRow);
    m_syncs << [this, score, finding, fixButton, undo, redo] {
        // The report is fetched once per sync and used for the whole row, so score, finding and
        // fix button describe the same state of the draft.
        const CustomEditorDesign::Report r = m_model->report();
        score->setText(L(QStringLiteral("custom.design.score"), QStringLiteral("Design %d"), r.score));
        score->setLook(CustomWidgetEditorModel::scoreColor(r.score), Qt::transparent);
        score->updateGeometry();
        score->setToolTip(r.findings.isEmpty() ? L(QStringLiteral("custom.design.noFindings"), QStringLiteral("Nothing to improve found"))
                                               : r.findings.join(QLatin1Char('\n')));
        // value(0) gives an empty string for an empty list, where at(0) would be out of range. The
        // label is then hidden by the next line.
        finding->setText(r.findings.value(0));
        finding->setVisible(!r.findings.isEmpty());
        fixButton->setVisible(r.fixable);
        undo->setEnabled(!m_model->aiUndo().isEmpty());
        redo->setEnabled(!m_model->aiRedo().isEmpty());
    };
    return w;
}

// ---- Basics ----

QWidget* CustomWidgetEditor::basicsCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    CustomWidgetEditorModel* model = m_model.get();
    const QColor primary = m_chrome.textPrimary.toQColor();

    const QString nameText = L(QStringLiteral("custom.field.name"), QStringLiteral("Name"));
    auto* name = new EditorField({[model] { return model->draft().name; }, [model](const QString& t) { model->setName(t); }},
                                 nameText, false, m_chrome);
    name->setObjectName(QStringLiteral("editorName"));
    m_nameField = name;
    m_syncs << [name] { name->sync(); };
    col->addWidget(labeled(nameText, name));

    auto* symbolBox = new QWidget;
    auto* scol = new QVBoxLayout(symbolBox);
    scol->setContentsMargins(0, 0, 0, 0);
    scol->setSpacing(6);
    auto* symbol = new EditorField({[model] { return model->draft().symbol; }, [model](const QString& t) { model->setSymbol(t); }},
                                   QStringLiteral("star.fill"), true, m_chrome, symbolBox);
    symbol->setObjectName(QStringLiteral("editorSymbol"));
    auto* badge = new IconBadge(IconBadge::Spec{QStringLiteral("square.dashed"), m_chrome.accent.toQColor(), 22, std::nullopt}, symbolBox);
    m_syncs << [this, symbol, badge] {
        symbol->sync();
        const IconBadge::Spec spec{m_model->symbolOrFallback(), m_model->accentColor(m_chrome), 22, std::nullopt};
        if (!(badge->spec() == spec))
            badge->setSpec(spec);
    };
    auto* srow = new QWidget(symbolBox);
    auto* srowl = new QHBoxLayout(srow);
    srowl->setContentsMargins(0, 0, 0, 0);
    srowl->setSpacing(8);
    srowl->addWidget(symbol, 1);
    srowl->addWidget(badge);
    scol->addWidget(srow);
    auto* picker = new QWidget(symbolBox);
    auto* grid = new AdaptiveGridLayout(26, 5, 5, picker);
    for (const QString& s : CustomWidgetEditorModel::pickerSymbols()) {
        // The chosen symbol is read from the draft at paint time, so the cells need no selected
        // flag. The 24 pixel square is centred: in a cell 30 wide it runs from 3 to 27.
        auto* cell = new EditorSwatch(QSize(26, 24), [this, s, primary](QPainter& p, const QRectF& r) {
            const bool on = m_model->draft().symbol == s;
            const QRectF box(r.center().x() - 12, r.center().y() - 12, 24, 24);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(primary, on ? 0.16 : 0.05));
            p.drawRoundedRect(box, 6, 6);
            SymbolLibrary::instance().draw(p, s, box.adjusted(5, 5, -5, -5), withAlpha(primary, 0.8));
        }, picker);
        // Turns the fixed 26 × 24 of the swatch into a minimum with an open width, so that the
        // grid is free to make cells wider. The height stays at 24.
        cell->setMinimumSize(26, 24);
        cell->setMaximumSize(QWIDGETSIZE_MAX, 24);
        cell->setObjectName(QStringLiteral("editorPick_") + s);
        cell->setToolTip(s);
        connect(cell, &QAbstractButton::clicked, this, [model, s] { model->setSymbol(s); });
        grid->addWidget(cell);
        m_syncs << [cell] { cell->update(); };
    }
    scol->addWidget(picker);
    col->addWidget(labeled(L(QStringLiteral("custom.field.symbol"), QStringLiteral("Symbol")), symbolBox));

    // Looks.
    auto* looks = new QWidget;
    auto* lgrid = new QGridLayout(looks);
    lgrid->setContentsMargins(0, 0, 0, 0);
    lgrid->setHorizontalSpacing(6);
    lgrid->setVerticalSpacing(6);
    int li = 0;
    for (const CustomEditorLook& look : m_model->looks()) {
        auto* sw = new EditorSwatch(QSize(30, 22), [this, look, primary](QPainter& p, const QRectF& r) {
            const bool current = m_model->isCurrentLook(look);
            const QRectF box = r.adjusted(1, 1, -1, -1);
            // A look without a background, or with an empty list of colours, takes the other
            // branch. Past this test there is at least one colour, which the stops below depend
            // on.
            if (look.background && !look.background->isEmpty()) {
                QLinearGradient g(box.topLeft(), box.bottomRight());
                const QStringList& cs = *look.background;
                // The colours are spread evenly from corner to corner: three of them sit at 0, 0.5
                // and 1. A single colour goes to 0, because the division by size minus one would
                // otherwise be a division by zero.
                for (int i = 0; i < cs.size(); ++i)
                    g.setColorAt(cs.size() == 1 ? 0 : qreal(i) / (cs.size() - 1), ThemeColor::fromHex(cs[i]).toQColor());
                p.setBrush(g);
            } else {
                p.setBrush(withAlpha(Qt::white, 0.18)); // the glass look: a light veil
            }
            p.setPen(Qt::NoPen);
            // The order of painting matters: the background first, the accent dot on it, and the
            // ring last so that neither covers it.
            p.drawRoundedRect(box, 7, 7);
            p.setBrush(ThemeColor::fromHex(look.accent).toQColor());
            p.drawEllipse(box.center(), 4, 4);
            p.setBrush(Qt::NoBrush);
            if (current)
                p.setPen(QPen(m_chrome.accent.toQColor(), 2));
            else
                p.setPen(QPen(withAlpha(primary, 0.15), 1));
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        }, looks);
        sw->setToolTip(look.title);
        sw->setAccessibleName(look.title);
        sw->setObjectName(QStringLiteral("editorLook_") + look.id);
        connect(sw, &QAbstractButton::clicked, this, [model, look] { model->applyLook(look); });
        // Ten looks to a row: the thirteenth has li = 12 and goes to row 1, column 2, both counted
        // from 0.
        lgrid->addWidget(sw, li / 10, li % 10);
        m_syncs << [sw] { sw->update(); };
        ++li;
    }
    // Column 10 lies right of the last used column and takes the spare width, so the swatches stay
    // close together at the left.
    lgrid->setColumnStretch(10, 1);
    // The counter doubles as the test for an empty list. In that case the grid widget has no
    // parent that would delete it, so it is deleted by hand and the caption is left out too.
    if (li)
        col->addWidget(labeled(L(QStringLiteral("custom.field.look"), QStringLiteral("Look")), looks));
    else
        delete looks;

    auto* background = new EditorField({[model] { return model->backgroundText(); }, [model](const QString& t) { model->setBackgroundText(t); }},
                                       L(QStringLiteral("custom.ph.background"), QStringLiteral("#1B2A4A, #5B3FA8")), true, m_chrome);
    background->setObjectName(QStringLiteral("editorBackground"));
    m_syncs << [background] { background->sync(); };
    col->addWidget(labeled(L(QStringLiteral("custom.field.background"), QStringLiteral("Background")), background));

    // Colour row.
    auto* colours = new QWidget;
    auto* crow = new QHBoxLayout(colours);
    crow->setContentsMargins(0, 0, 0, 0);
    crow->setSpacing(6);
    for (const QString& preset : CustomWidgetEditorModel::accentPresets()) {
        auto* sw = new EditorSwatch(QSize(18, 18), [this, preset, primary](QPainter& p, const QRectF& r) {
            const bool current = m_model->isCurrentPreset(preset);
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeColor::fromHex(preset).toQColor());
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            // The inset is half the ring's width plus 0.5: 1.5 for the chosen ring of width 2 and
            // 1 for the thin one. In both cases the outer edge ends 0.5 inside the swatch, level
            // with the disc, so choosing a colour does not make it look larger.
            const qreal width = current ? 2 : 1;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(current ? withAlpha(primary, 0.7) : withAlpha(Qt::white, 0.35), width));
            p.drawEllipse(r.adjusted(width / 2 + 0.5, width / 2 + 0.5, -width / 2 - 0.5, -width / 2 - 0.5));
        }, colours);
        sw->setObjectName(QStringLiteral("editorPreset_") + preset.mid(1));
        connect(sw, &QAbstractButton::clicked, this, [model, preset] { model->setAccent(preset); });
        crow->addWidget(sw);
        m_syncs << [sw] { sw->update(); };
    }
    // Stands for having no accent in the draft. Its ring and symbol take the theme's accent while
    // the draft has none, which marks it as the current choice, and turn grey once a colour is
    // set.
    auto* themeColour = new EditorSwatch(QSize(18, 18), [this](QPainter& p, const QRectF& r) {
        const bool has = m_model->draft().accent.has_value();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(has ? m_chrome.separator.toQColor() : withAlpha(m_chrome.accent.toQColor(), 0.8), 1));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        SymbolLibrary::instance().draw(p, QStringLiteral("paintpalette"), r.adjusted(4, 4, -4, -4),
                                       has ? m_chrome.textSecondary.toQColor() : m_chrome.accent.toQColor());
    }, colours);
    themeColour->setToolTip(L(QStringLiteral("custom.field.accentReset"), QStringLiteral("Use theme colour")));
    themeColour->setObjectName(QStringLiteral("editorThemeColour"));
    connect(themeColour, &QAbstractButton::clicked, this, [model] { model->setAccent(std::nullopt); });
    crow->addWidget(themeColour);
    m_syncs << [themeColour] { themeColour->update(); };
    auto* hex = new EditorField({[model] { return model->accentText(); }, [model](const QString& t) { model->setAccentText(t); }},
                                QStringLiteral("#5B8DEF"), true, m_chrome, colours);
    hex->setObjectName(QStringLiteral("editorAccent"));
    hex->setFittedWidth(84);
    m_syncs << [hex] { hex->sync(); };
    crow->addWidget(hex);
    crow->addStretch(1);
    col->addWidget(labeled(L(QStringLiteral("custom.field.accent"), QStringLiteral("Colour")), colours));
    return w;
}

// ---- Sizes ----

QWidget* CustomWidgetEditor::sizesCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* cells = new QWidget(w);
    auto* grid = new AdaptiveGridLayout(62, 6, 6, cells);
    const QColor primary = m_chrome.textPrimary.toQColor();
    for (WidgetSize size : WidgetSizes::standardSizes()) {
        auto* b = new EditorButton(QString(), spanHint(size), 11, QFont::Medium, cells);
        b->centred = true;
        b->radius = 7;
        b->padding = QMarginsF(0, 5, 0, 5);
        b->setObjectName(QStringLiteral("editorSize_") + rawValue(size));
        connect(b, &QAbstractButton::clicked, this, [this, size] { m_model->toggleSize(size); });
        grid->addWidget(b);
        // Look and checked state are both taken from the draft at each sync. paintEvent() does not
        // ask for the checked state, so what the user sees comes from the bold face and the
        // colours alone.
        m_syncs << [this, b, size, primary] {
            const bool on = m_model->draft().sizes.contains(size);
            b->bold = on;
            b->setLook(on ? QColor(Qt::white) : m_chrome.textSecondary.toQColor(),
                       on ? m_chrome.accent.toQColor() : withAlpha(primary, 0.06));
            b->setChecked(on);
        };
        // setChecked() does nothing on a button that is not checkable. The sync function above is
        // only stored at this point and runs after build(), so this line still comes in time.
        b->setCheckable(true);
    }
    col->addWidget(cells);
    col->addWidget(editorLabel(L(QStringLiteral("custom.sizes.hint"), QStringLiteral("Only offer the sizes it actually looks good in.")),
                               10, QFont::Normal, m_chrome.textSecondary.toQColor(), true, w));
    return w;
}

// ---- Source ----

QWidget* CustomWidgetEditor::tryItRows(EditorSection* section, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* test = new EditorButton(QString(), L(QStringLiteral("custom.source.test"), QStringLiteral("Try it")), 11.5, QFont::DemiBold, w);
    test->setObjectName(QStringLiteral("editorTryIt"));
    test->setLook(m_chrome.accent.toQColor(), Qt::transparent);
    connect(test, &QAbstractButton::clicked, this, [this] { m_model->testSource(); });
    auto* message = editorLabel(QString(), 10.5, QFont::Normal, m_chrome.textSecondary.toQColor(), false, w);
    message->setObjectName(QStringLiteral("editorTestMessage"));
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QWidget(w);
    auto* rowl = new QHBoxLayout(row);
    rowl->setContentsMargins(0, 0, 0, 0);
    rowl->setSpacing(8);
    rowl->addWidget(test);
    rowl->addWidget(message, 1);
    col->addWidget(row);
    section->onSync([this, message] {
        const QString text = m_model->testMessage().value_or(QString());
        // The comparison also guards the log line: syncs come with every edit, but a message is
        // logged only when its text has changed.
        if (message->text() != text) {
            message->setText(text);
            qCInfo(lcCustomEditorView, "custom editor test message: %s", qPrintable(text));
        }
        message->setVisible(m_model->testMessage().has_value());
    });
    // The joined paths are the shape, so another test that finds the same fields in the same order
    // keeps the buttons.
    col->addWidget(new EditorSection(
        this, [this] { return m_model->discovered().join(QLatin1Char('\n')).toUtf8(); },
        [this](EditorSection* s, QVBoxLayout* into) {
            const QStringList& paths = m_model->discovered();
            if (paths.isEmpty())
                return;
            into->addWidget(editorLabel(L(QStringLiteral("custom.source.fields"), QStringLiteral("Fields found. Click one to copy its path")),
                                        10, QFont::Normal, m_chrome.textSecondary.toQColor(), false, s));
            // Every found field in the design column itself: one scroll for the column.
            auto* list = new QWidget(s);
            list->setObjectName(QStringLiteral("editorFields"));
            auto* lcol = new QVBoxLayout(list);
            lcol->setContentsMargins(0, 0, 0, 0);
            lcol->setSpacing(3);
            int i = 0;
            for (const QString& path : paths) {
                auto* b = new EditorButton(QString(), path, 10, QFont::Normal, list);
                QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                b->setFont(mono);
                b->setLook(m_chrome.accent.toQColor(), Qt::transparent);
                b->setObjectName(QStringLiteral("editorField_%1").arg(i++));
                // The path is copied into the handler because the model's list may be replaced by
                // the next test. The pasteboard is looked up only at the click.
                connect(b, &QAbstractButton::clicked, this, [this, path] { m_model->copyField(path, pasteboard()); });
                lcol->addWidget(b);
            }
            into->addWidget(list);
            // Waits until the layout has placed the new buttons, since their positions are not
            // final while the section is being built. With the editor as context, the call is
            // dropped if the editor goes first.
            QTimer::singleShot(200, this, [this] { logPlaces(); });
        },
        3, w));
    return w;
}

// Without an index the file goes to the main source; with one, to the extra source at that
// position.
void CustomWidgetEditor::chooseFile(std::optional<int> extra)
{
    FileChooser& chooser = m_host.chooser ? *m_host.chooser : DialogFileChooser::current();
    FileChooser::Request request;
    request.title = CustomWidgetEditorModel::filePanelTitle();
    request.acceptLabel = L(QStringLiteral("common.choose"), QStringLiteral("Choose"));
    request.nameFilters = CustomWidgetEditorModel::fileFilters();
    request.directory = QDir::homePath();
    const std::optional<QString> path = chooser.openFile(this, request);
    // A cancelled dialog gives no path or an empty one, and the draft then stays as it was.
    if (path && !path->isEmpty())
        m_model->chooseFile(extra, *path);
}

QWidget* CustomWidgetEditor::sourceCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    CustomWidgetEditorModel* model = m_model.get();
    auto* toggle = new SettingsToggle({[model] { return model->sourceEnabled(); }, [model](const bool& on) { model->setSourceEnabled(on); }},
                                      L(QStringLiteral("custom.source.toggle.data"), QStringLiteral("Read data")), std::nullopt, m_chrome, w);
    toggle->setObjectName(QStringLiteral("editorSourceToggle"));
    m_syncs << [toggle] { toggle->refresh(); };
    col->addWidget(hbox(w, 8, {toggle, editorLabel(L(QStringLiteral("custom.source.toggle.data"), QStringLiteral("Read data")), 11.5,
                                                   QFont::Medium, m_chrome.textPrimary.toQColor(), false, w)}));
    col->addWidget(new EditorSection(
        this,
        [model] {
            // Gives onweb, onfile, offweb or offfile. Address, format and interval are left out on
            // purpose: if they were part of the shape, each key typed into the address would
            // replace the field being typed in.
            const auto& s = model->draft().source;
            return QByteArray(model->sourceEnabled() ? "on" : "off") + (s && s->isFile() ? "file" : "web");
        },
        [this, model](EditorSection* section, QVBoxLayout* into) {
            // Switched off, the section is left empty and only the toggle above remains.
            if (!model->sourceEnabled())
                return;
            const QColor secondary = m_chrome.textSecondary.toQColor();
            const QColor primary = m_chrome.textPrimary.toQColor();
            // May be kept as a fixed value in the functions below, since a change of kind changes
            // the shape and builds them anew.
            const bool file = model->draft().source && model->draft().source->isFile();
            auto* kind = new SegmentedSelector(
                {QStringLiteral("web"), QStringLiteral("file")},
                [](const QString& v) {
                    return v == QLatin1String("web")
                        ? L(QStringLiteral("custom.source.kind.web"), QStringLiteral("From a web address"))
                        : L(QStringLiteral("custom.source.kind.file"), QStringLiteral("From a file on this computer"));
                },
                Binding<QString>{[model] { return model->draft().source && model->draft().source->isFile() ? QStringLiteral("file") : QStringLiteral("web"); },
                                 [model](const QString& v) {
                                     const bool f = v == QLatin1String("file");
                                     // Put off to the next turn of the event loop: the new kind
                                     // makes the section rebuild, which takes down this very
                                     // selector, so its own handler gets to finish first.
                                     QTimer::singleShot(0, model, [model, f] { model->setSourceKind(f); });
                                 }},
                m_chrome, SegmentedStyle{}, {}, section);
            kind->setObjectName(QStringLiteral("editorSourceKind"));
            into->addWidget(kind);
            section->onSync([kind] { kind->refresh(); });
            // Makes a warning label and leaves adding it to the caller. The re-read function
            // copies label and text, since it outlives this helper and the locals of the build. An
            // empty warning hides the label, so it takes no room.
            auto warning = [&](std::function<QString()> text) {
                auto* label = editorLabel(QString(), 10, QFont::Normal, warningColor(), true, section);
                section->onSync([label, text] {
                    const QString t = text();
                    const QString shown = t.isEmpty() ? QString() : QStringLiteral("⚠ ") + t;
                    if (label->text() != shown)
                        label->setText(shown);
                    label->setVisible(!t.isEmpty());
                });
                return label;
            };
            // Adds a row with caption and menu, and a hint line below it, straight to the section.
            // Title and hint start empty and are filled by the re-read functions that run right
            // after the build.
            auto formatMenu = [&](const QString& caption, QList<CustomFormat> formats, qreal width) {
                auto* label = new QWidget;
                auto* lrow = new QHBoxLayout(label);
                lrow->setContentsMargins(0, 0, 0, 0);
                lrow->setSpacing(3);
                auto* title = editorLabel(QString(), 11, QFont::DemiBold, withAlpha(primary, 0.85), false, label);
                lrow->addWidget(title);
                auto* chevron = new EditorButton(QStringLiteral("chevron.down"), QString(), 7, QFont::Bold, label);
                chevron->setLook(withAlpha(primary, 0.85), Qt::transparent);
                // Lets the press pass through to the menu that holds this label; otherwise a click
                // on the arrow would end at a button that does nothing.
                chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
                lrow->addWidget(chevron);
                QList<InlineMenuItem> items;
                for (CustomFormat f : formats) {
                    InlineMenuItem item;
                    item.title = CustomWidgetEditorModel::formatTitle(f);
                    item.action = [model, f] { model->setFormat(f); };
                    items << item;
                }
                auto* menu = new InlineMenu(items, width, label, m_chrome, section);
                menu->setObjectName(QStringLiteral("editorFormat"));
                section->onSync([title, model] {
                    const auto& s = model->draft().source;
                    title->setText(formatText(s ? s->format : std::nullopt));
                });
                auto* hint = editorLabel(QString(), 10, QFont::Normal, secondary, true, section);
                section->onSync([hint, model, file] {
                    const auto& s = model->draft().source;
                    const QString t = CustomWidgetEditorModel::formatHint(s ? s->format : std::nullopt, file);
                    hint->setText(t);
                    hint->setVisible(!t.isEmpty());
                });
                into->addWidget(hbox(section, 8, {editorLabel(caption, 11, QFont::Normal, secondary, false, section), menu}));
                into->addWidget(hint);
            };
            if (!file) {
                auto* address = new EditorField({[model] { return model->draft().source ? model->draft().source->url : QString(); },
                                                 [model](const QString& t) { model->setAddress(t); }},
                                                QStringLiteral("https://example.com/status"), true, m_chrome, section);
                address->setObjectName(QStringLiteral("editorAddress"));
                section->onSync([address] { address->sync(); });
                into->addWidget(address);
                into->addWidget(warning([model] { return model->sourceWarning(); }));
                formatMenu(L(QStringLiteral("custom.source.format"), QStringLiteral("It answers with")),
                           {CustomFormat::json, CustomFormat::rss, CustomFormat::text, CustomFormat::csv}, 200);
                QStringList options;
                for (int s : CustomWidgetEditorModel::intervals())
                    options << QString::number(s);
                // The selector works with strings, so each interval travels as its number of
                // seconds and is turned back with toInt().
                auto* every = new SegmentedSelector(
                    options, [](const QString& v) { return CustomWidgetEditorModel::intervalLabel(v.toInt()); },
                    Binding<QString>{[model] {
                                         const auto& s = model->draft().source;
                                         // A draft may hold an interval that is not offered, for
                                         // instance one typed as JSON, so the nearest offered one
                                         // is shown as selected. Reading it this way does not
                                         // write to the draft. Without a source, 900 seconds are
                                         // assumed.
                                         return QString::number(CustomWidgetEditorModel::nearestInterval(int(s ? s->refreshSeconds : 900)));
                                     },
                                     [model](const QString& v) { model->setInterval(v.toInt()); }},
                    m_chrome, SegmentedStyle{}, {}, section);
                every->setObjectName(QStringLiteral("editorInterval"));
                section->onSync([every] { every->refresh(); });
                into->addWidget(hbox(section, 8, {editorLabel(L(QStringLiteral("custom.source.every"), QStringLiteral("Refresh")), 11,
                                                              QFont::Normal, secondary, false, section), every}));
                into->addWidget(tryItRows(section, section));
                into->addWidget(editorLabel(L(QStringLiteral("custom.source.privacy"),
                                              QStringLiteral("The widget contacts this address and nothing else. https everywhere, plain http only to your own network.")),
                                            9.5, QFont::Normal, withAlpha(secondary, 0.85), true, section));
                // The web form ends here; the rest of this function is built only for a file.
                return;
            }
            auto* path = editorLabel(QString(), 10.5, QFont::Normal, primary, false, section);
            path->setFont([] { QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont); f.setPointSizeF(10.5); return f; }());
            path->setObjectName(QStringLiteral("editorFilePath"));
            // The path asks for no width of its own, so the file button beside it keeps its place
            // however long the path is.
            path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            section->onSync([this, path, model] {
                const auto& s = model->draft().source;
                const QString p = s && s->file ? *s->file : QString();
                // The path is shortened in the middle, which keeps both its beginning and the file
                // name readable. The width is the label's at the moment of the sync, and at least
                // 60, so a label that is still very narrow does not lose the whole text. The
                // fixed-width font has to be set before, as it is what gets measured.
                const QString shown = p.isEmpty() ? L(QStringLiteral("custom.file.none"), QStringLiteral("No file chosen"))
                                                  : path->fontMetrics().elidedText(p, Qt::ElideMiddle, std::max(60, path->width()));
                path->setText(shown);
                QPalette pal = path->palette();
                pal.setColor(QPalette::WindowText, p.isEmpty() ? m_chrome.textSecondary.toQColor() : m_chrome.textPrimary.toQColor());
                path->setPalette(pal);
            });
            auto* choose = new EditorButton(QString(), L(QStringLiteral("custom.file.chooseButton"), QStringLiteral("Choose file…")), 11.5,
                                            QFont::DemiBold, section);
            choose->setObjectName(QStringLiteral("editorChooseFile"));
            choose->setLook(m_chrome.accent.toQColor(), Qt::transparent);
            connect(choose, &QAbstractButton::clicked, this, [this] { chooseFile(std::nullopt); });
            auto* docIcon = new EditorButton(QStringLiteral("doc.text"), QString(), 11, QFont::Normal, section);
            docIcon->setLook(secondary, Qt::transparent);
            docIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* frow = new QWidget(section);
            auto* frowl = new QHBoxLayout(frow);
            frowl->setContentsMargins(0, 0, 0, 0);
            frowl->setSpacing(8);
            frowl->addWidget(docIcon);
            frowl->addWidget(path, 1);
            frowl->addWidget(choose);
            into->addWidget(frow);
            into->addWidget(warning([model] { return model->fileWarning(); }));
            formatMenu(L(QStringLiteral("custom.file.format"), QStringLiteral("Read it as")),
                       {CustomFormat::json, CustomFormat::csv, CustomFormat::text}, 160);
            into->addWidget(tryItRows(section, section));
            into->addWidget(editorLabel(L(QStringLiteral("custom.file.privacy"),
                                          QStringLiteral("The widget reads only this file, and only on this computer. Nothing from it is sent anywhere, opened or copied.")),
                                        9.5, QFont::Normal, withAlpha(secondary, 0.85), true, section));
            QTimer::singleShot(200, this, [this] { logPlaces(); });
        },
        10, w));
    return w;
}

// ---- More sources ----

QWidget* CustomWidgetEditor::moreSourcesCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    CustomWidgetEditorModel* model = m_model.get();
    const QColor secondary = m_chrome.textSecondary.toQColor();
    col->addWidget(editorLabel(L(QStringLiteral("custom.more.hint"),
                                 QStringLiteral("A second or third address, each with a short name. Read it as {data.name:field}, or put name: in front of a path.")),
                               10, QFont::Normal, secondary, true, w));
    col->addWidget(new EditorSection(
        this,
        [model] {
            QByteArray s;
            // One letter for each source: a web address followed by a file gives "wf". Changing a
            // name or an address keeps the string and so the field in use, while switching one
            // source to a file turns its w into an f and rebuilds the rows.
            for (const CustomSource& src : model->draft().extraSources.value_or(QList<CustomSource>{}))
                s += src.isFile() ? 'f' : 'w';
            return s;
        },
        [this, model, secondary](EditorSection* section, QVBoxLayout* into) {
            const int n = int(model->draft().extraSources.value_or(QList<CustomSource>{}).size());
            // Each row keeps its index in its functions. That works because removing a source
            // shortens the shape, so the remaining rows are built again with their new numbers.
            for (int i = 0; i < n; ++i) {
                const CustomSource& src = model->draft().extraSources->at(i);
                auto* name = new EditorField({[model, i] {
                                                  const auto& l = model->draft().extraSources;
                                                  // The index is checked at each read: a row that was
                                                  // replaced stays alive until the event loop deletes
                                                  // it, and by then the list may be shorter or gone.
                                                  return l && i < l->size() ? l->at(i).name.value_or(QString()) : QString();
                                              },
                                              [model, i](const QString& t) { model->setExtraName(i, t); }},
                                             QStringLiteral("name"), true, m_chrome, section);
                name->setFixedWidth(78);
                name->setObjectName(QStringLiteral("editorExtraName_%1").arg(i));
                section->onSync([name] { name->sync(); });
                QWidget* middle = nullptr;
                QWidget* fileButton = nullptr;
                if (src.isFile()) {
                    // Reads the optional path without a test, which depends on isFile() being true
                    // only for a source that has one. The path itself may still be empty, as long
                    // as nothing has been chosen.
                    auto* path = editorLabel(src.file->isEmpty() ? L(QStringLiteral("custom.file.none"), QStringLiteral("No file chosen")) : *src.file,
                                             10.5, QFont::Normal, m_chrome.textPrimary.toQColor(), false, section);
                    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                    section->onSync([path, model, i] {
                        const auto& l = model->draft().extraSources;
                        if (l && i < l->size() && l->at(i).file)
                            path->setText(l->at(i).file->isEmpty() ? L(QStringLiteral("custom.file.none"), QStringLiteral("No file chosen")) : *l->at(i).file);
                    });
                    // Both kinds of source fill the same two slots, the wide middle part and the
                    // file button, so the row below is put together once for both.
                    middle = path;
                    auto* choose = new EditorButton(QString(), L(QStringLiteral("custom.file.chooseButton"), QStringLiteral("Choose file…")), 11,
                                                    QFont::DemiBold, section);
                    choose->setLook(m_chrome.accent.toQColor(), Qt::transparent);
                    connect(choose, &QAbstractButton::clicked, this, [this, i] { chooseFile(i); });
                    fileButton = choose;
                } else {
                    auto* url = new EditorField({[model, i] {
                                                     const auto& l = model->draft().extraSources;
                                                     return l && i < l->size() ? l->at(i).url : QString();
                                                 },
                                                 [model, i](const QString& t) { model->setExtraURL(i, t); }},
                                                QStringLiteral("https://example.com/other"), true, m_chrome, section);
                    url->setObjectName(QStringLiteral("editorExtraURL_%1").arg(i));
                    section->onSync([url] { url->sync(); });
                    middle = url;
                    auto* file = new EditorButton(QStringLiteral("doc.badge.plus"), QString(), 11, QFont::Normal, section);
                    file->setLook(secondary, Qt::transparent);
                    file->setToolTip(L(QStringLiteral("custom.more.file.help"), QStringLiteral("Read a file on this computer instead")));
                    connect(file, &QAbstractButton::clicked, this, [this, i] { chooseFile(i); });
                    fileButton = file;
                }
                auto* remove = new EditorButton(QStringLiteral("xmark.circle.fill"), QString(), 11, QFont::Normal, section);
                remove->setLook(secondary, Qt::transparent);
                remove->setObjectName(QStringLiteral("editorExtraRemove_%1").arg(i));
                connect(remove, &QAbstractButton::clicked, this, [model, i] { model->removeExtraSource(i); });
                auto* row = new QWidget(section);
                auto* rowl = new QHBoxLayout(row);
                rowl->setContentsMargins(0, 0, 0, 0);
                rowl->setSpacing(6);
                rowl->addWidget(name);
                rowl->addWidget(middle, 1);
                rowl->addWidget(fileButton);
                rowl->addWidget(remove);
                into->addWidget(row);
                auto* warn = editorLabel(QString(), 10, QFont::Normal, warningColor(), true, section);
                section->onSync([warn, model, i] {
                    const QString t = model->extraWarning(i);
                    warn->setText(t.isEmpty() ? QString() : QStringLiteral("⚠ ") + t);
                    warn->setVisible(!t.isEmpty());
                });
                into->addWidget(warn);
            }
            QTimer::singleShot(200, this, [this] { logPlaces(); });
        },
        5, w));
    auto* add = new EditorButton(QStringLiteral("plus.circle"), L(QStringLiteral("custom.more.add"), QStringLiteral("Add a source")), 11.5,
                                 QFont::DemiBold, w);
    add->setObjectName(QStringLiteral("editorAddSource"));
    add->setLook(m_chrome.accent.toQColor(), Qt::transparent);
    connect(add, &QAbstractButton::clicked, this, [model] { model->addExtraSource(); });
    m_syncs << [add, model] { add->setVisible(model->draft().extraSources.value_or(QList<CustomSource>{}).size() <= 2); };
    col->addWidget(hbox(w, 0, {add}));
    auto* link = new EditorField({[model] { return model->draft().link.value_or(QString()); }, [model](const QString& t) { model->setLink(t); }},
                                 QStringLiteral("https://example.com/{data:id}"), true, m_chrome);
    link->setObjectName(QStringLiteral("editorLink"));
    m_syncs << [link] { link->sync(); };
    col->addWidget(labeled(L(QStringLiteral("custom.link.field"), QStringLiteral("When clicked, open")), link));
    auto* warn = editorLabel(QString(), 10, QFont::Normal, warningColor(), true, w);
    m_syncs << [warn, model] {
        const QString t = model->linkWarning();
        warn->setText(t.isEmpty() ? QString() : QStringLiteral("⚠ ") + t);
        warn->setVisible(!t.isEmpty());
    };
    col->addWidget(warn);
    return w;
}

// ---- Content ----

QWidget* CustomWidgetEditor::contentCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    CustomWidgetEditorModel* model = m_model.get();
    // Needs the context made in the constructor. The list takes care of the row cards itself; this
    // editor only tells it when to re-read.
    m_rowList = new CustomRowList(*m_context, {}, 10, w);
    m_rowList->setObjectName(QStringLiteral("editorRows"));
    col->addWidget(m_rowList);
    m_syncs << [this, model] {
        // The rows are left alone while the JSON page is showing. They are brought up to date by
        // the first sync after the design tab is back.
        if (model->tab() == CustomWidgetEditorModel::Tab::design)
            m_rowList->sync();
    };
    auto* addRow = new EditorButton(QStringLiteral("plus.rectangle"), L(QStringLiteral("custom.addRow"), QStringLiteral("Add row")), 11.5,
                                    QFont::DemiBold, w);
    addRow->setObjectName(QStringLiteral("editorAddRow"));
    addRow->setLook(m_chrome.accent.toQColor(), Qt::transparent);
    connect(addRow, &QAbstractButton::clicked, this, [model] { model->addRow(); });
    auto* groupLabel = new EditorButton(QStringLiteral("square.grid.2x2"), L(QStringLiteral("custom.addContainer"), QStringLiteral("Add group")),
                                        11.5, QFont::DemiBold, w);
    groupLabel->setLook(m_chrome.accent.toQColor(), Qt::transparent);
    groupLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QList<InlineMenuItem> items;
    for (CustomLayoutKind k : CustomWidgetEditorModel::containerKinds()) {
        InlineMenuItem item;
        item.title = CustomWidgetEditorModel::title(k);
        item.symbol = CustomWidgetEditorModel::symbol(k);
        item.action = [model, k] { model->addContainer(k); };
        items << item;
    }
    auto* group = new InlineMenu(items, 190, groupLabel, m_chrome, w);
    group->setObjectName(QStringLiteral("editorAddGroup"));
    col->addWidget(hbox(w, 12, {addRow, group}));
    return w;
}

// ---- Notices ----

QWidget* CustomWidgetEditor::alertsCard()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(9);
    CustomWidgetEditorModel* model = m_model.get();
    col->addWidget(editorLabel(L(QStringLiteral("custom.alerts.hint"),
                                 QStringLiteral("A notice comes when a value crosses the line you set, once at the crossing and at most once an hour, while the widget is on your desktop.")),
                               10, QFont::Normal, m_chrome.textSecondary.toQColor(), true, w));
    // Only the number of notices counts as shape. Changing a text, a comparison or a limit
    // re-reads the fields in place, while adding or removing a notice rebuilds all blocks and so
    // gives them fresh indices.
    col->addWidget(new EditorSection(
        this, [model] { return QByteArray::number(model->draft().alerts.value_or(QList<CustomAlert>{}).size()); },
        [this, model](EditorSection* section, QVBoxLayout* into) {
            using F = CustomWidgetEditorModel::AlertField;
            const int n = int(model->draft().alerts.value_or(QList<CustomAlert>{}).size());
            for (int i = 0; i < n; ++i) {
                // A swatch used as a rounded background that holds a layout; nothing is connected
                // to its click. The size given here is only a placeholder, which the next two
                // calls undo so that the layout decides.
                auto* block = new EditorSwatch(QSize(1, 1), [this](QPainter& p, const QRectF& r) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(withAlpha(m_chrome.textPrimary.toQColor(), 0.04));
                    p.drawRoundedRect(r, 9, 9);
                }, section);
                block->setMinimumSize(0, 0);
                block->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                block->setCursor(Qt::ArrowCursor);
                auto* bcol = new QVBoxLayout(block);
                bcol->setContentsMargins(8, 8, 8, 8);
                bcol->setSpacing(5);
                // Makes a field bound to one part of notice i and registers its re-read. The
                // helper itself is called only during this build, so it may refer to locals, but
                // the functions it creates copy model, i and f because they live on.
                auto field = [&](F f, const QString& placeholder, bool mono) {
                    auto* e = new EditorField({[model, i, f] { return model->alertText(i, f); },
                                               [model, i, f](const QString& t) { model->setAlertText(i, f, t); }},
                                              placeholder, mono, m_chrome, block);
                    section->onSync([e] { e->sync(); });
                    return e;
                };
                auto* value = field(F::value, L(QStringLiteral("custom.ph.value"), QStringLiteral("Value, e.g. {cpu}")), true);
                value->setObjectName(QStringLiteral("editorAlertValue_%1").arg(i));
                auto* whenLabel = new EditorButton(QStringLiteral("chevron.down"), QString(), 10, QFont::Normal, block);
                whenLabel->setLook(m_chrome.textPrimary.toQColor(), Qt::transparent);
                whenLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
                section->onSync([whenLabel, model, i] {
                    const auto& l = model->draft().alerts;
                    // Guards against an index past the end of the list; the label then keeps the
                    // text it had.
                    if (l && i < l->size()) {
                        whenLabel->setText(CustomCondition::title(l->at(i).when));
                        // Comparisons differ in length, so the layout is told to ask for the
                        // button's width again.
                        whenLabel->updateGeometry();
                    }
                });
                QList<InlineMenuItem> items;
                for (CustomCondition::When when : CustomWidgetEditorModel::offeredComparisons()) {
                    InlineMenuItem item;
                    item.title = CustomCondition::title(when);
                    item.action = [model, i, when] { model->setAlertWhen(i, when); };
                    items << item;
                }
                auto* menu = new InlineMenu(items, 110, whenLabel, m_chrome, block);
                auto* than = field(F::than, QStringLiteral("90"), false);
                than->setFixedWidth(56);
                than->setObjectName(QStringLiteral("editorAlertThan_%1").arg(i));
                auto* remove = new EditorButton(QStringLiteral("minus.circle"), QString(), 12, QFont::Normal, block);
                remove->setLook(m_chrome.textSecondary.toQColor(), Qt::transparent);
                remove->setToolTip(L(QStringLiteral("custom.alerts.remove"), QStringLiteral("Remove this notice")));
                remove->setObjectName(QStringLiteral("editorAlertRemove_%1").arg(i));
                connect(remove, &QAbstractButton::clicked, this, [model, i] { model->removeAlert(i); });
                auto* row = new QWidget(block);
                auto* rowl = new QHBoxLayout(row);
                rowl->setContentsMargins(0, 0, 0, 0);
                rowl->setSpacing(6);
                rowl->addWidget(value, 1);
                rowl->addWidget(menu);
                rowl->addWidget(than);
                rowl->addWidget(remove);
                bcol->addWidget(row);
                bcol->addWidget(field(F::message, L(QStringLiteral("custom.ph.alertMessage"),
                                                    QStringLiteral("Text of the notice, e.g. The computer works hard: {cpu} %")), false));
                into->addWidget(block);
            }
        },
        9, w));
    auto* add = new EditorButton(QStringLiteral("plus.circle"), L(QStringLiteral("custom.alerts.add"), QStringLiteral("Add a notice")), 11.5,
                                 QFont::DemiBold, w);
    add->setObjectName(QStringLiteral("editorAddAlert"));
    add->setLook(m_chrome.accent.toQColor(), Qt::transparent);
    connect(add, &QAbstractButton::clicked, this, [model] { model->addAlert(); });
    // With three notices the button still shows and can add a fourth; from four on it is hidden.
    m_syncs << [add, model] { add->setVisible(model->draft().alerts.value_or(QList<CustomAlert>{}).size() <= 3); };
    col->addWidget(hbox(w, 0, {add}));
    return w;
}

// ---- Values ----

QWidget* CustomWidgetEditor::valuesCard()
{
    // The card gets a function for copying a token instead of a pasteboard, so the pasteboard is
    // chosen only when something is copied. Created without a parent, like the other cards'
    // contents.
    auto* card = new CustomValuesCard(m_model.get(), m_chrome, [this](const QString& token) { pasteboard().writeText(token); }, nullptr);
    m_syncs << [card] { card->sync(); };
    return card;
}

// The JSON column, the preview column with the check card, and the footer
// live in CustomEditorJSONColumn.cpp and CustomEditorPreviewColumn.cpp.

void CustomWidgetEditor::sync()
{
    m_columns->setCurrentIndex(m_model->tab() == CustomWidgetEditorModel::Tab::design ? 0 : 1);
    if (m_model->tab() == CustomWidgetEditorModel::Tab::design) {
        // Sections may be dropped while rebuilt, so walk a copy.
        const QList<EditorSection*> sections = m_sections;
        for (EditorSection* s : sections)
            if (m_sections.contains(s))
                s->refresh();
    }
    // These entries are for controls that stay for the life of the editor. A control made inside
    // an EditorSection belongs in that section's onSync(): a rebuild clears the section's own list
    // but not this one, which would be left with a pointer to a deleted control.
    for (const auto& s : m_syncs)
        s();
}

// Brings the card of the row picked in the preview into view. It goes from the selected path to
// the row, and from the row's id to the first widget that carries the same id in its qvRowId
// property. A path that no longer leads to a row, or a row without a card, leaves the scroll
// position alone.
void CustomWidgetEditor::scrollToSelection()
{
    const auto& path = m_model->canvasSelection();
    if (!path || !m_designScroll)
        return;
    const CustomRow* row = CustomRowPaths::row(m_model->draft().rows, *path);
    if (!row)
        return;
    const QString id = row->id.toString();
    for (QWidget* w : m_designScroll->widget()->findChildren<QWidget*>()) {
        if (w->property("qvRowId").toString() != id)
            continue;
        const QPoint top = w->mapTo(m_designScroll->widget(), QPoint(0, 0));
        QScrollBar* bar = m_designScroll->verticalScrollBar();
        // Aims for the middle of the view: a card at 900 with a height of 100 in a view of 500
        // gives 900 + 50 - 250 = 700. The clamp keeps cards near the top or the bottom within the
        // range of the bar.
        const int target = std::clamp(top.y() + w->height() / 2 - m_designScroll->viewport()->height() / 2, bar->minimum(),
                                      bar->maximum());
        // No start value is set, so the motion begins at the current position. It belongs to the
        // bar and deletes itself when it ends.
        auto* motion = new QPropertyAnimation(bar, "value", bar);
        motion->setDuration(250);
        motion->setEasingCurve(QEasingCurve::InOutQuad);
        motion->setEndValue(target);
        motion->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
}

// Writes the screen position of each named control to the log. Only names beginning with "editor"
// count, which is why a rebuild clears the object names of old controls: they would otherwise be
// listed until they are deleted.
void CustomWidgetEditor::logPlaces()
{
    if (!isVisible())
        return;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString own = customFormPlace(w);
        const QString name = own.isEmpty() ? w->objectName() : own;
        if (!name.startsWith(QLatin1String("editor")) || !w->isVisible())
            continue;
        const QPoint local = w->rect().center();
        // isVisible() is also true for a control that is scrolled away, so its centre is tested
        // against the region that really shows.
        if (!w->visibleRegion().contains(local))
            continue; // scrolled out of view
        const QPoint c = w->mapToGlobal(local);
        qCInfo(lcCustomEditorView, "custom editor control %s at %d %d", qPrintable(name), c.x(), c.y());
    }
    logColumnPlaces();
}

void CustomWidgetEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_host.sample) { // free height: all of the content, beyond the screen when it must
        // Takes the larger of the two heights, since the layout's minimum can exceed its hint. It
        // is a function because the value is needed again after nested cards have been laid out.
        const auto height = [this] { return std::max(layout()->sizeHint().height(), layout()->minimumSize().height()); };
        resize(sheetWidth, height());
        // Again while the posted layout requests of nested cards still change it.
        auto settle = std::make_shared<std::function<void(int)>>();
        *settle = [this, height, settle](int left) {
            if (this->height() != height())
                resize(sheetWidth, height());
            // Started with 4, the check runs with 4, 3, 2, 1 and 0, five times in all, each in a
            // later turn of the event loop so that pending layout requests are handled in between.
            if (left > 0)
                QTimer::singleShot(0, this, [settle, left] { (*settle)(left - 1); });
        };
        QTimer::singleShot(0, this, [settle] { (*settle)(4); });
    }
    // A dialog gets this event each time it is shown, but the log lines and the opening check
    // belong to the first time only.
    if (m_opened)
        return;
    // Also tells rememberSize() that the window has really been shown.
    m_opened = true;
    qCInfo(lcCustomEditorView, "custom editor header: %s | %s | %s", qPrintable(m_model->draft().name),
           qPrintable(L(QStringLiteral("custom.editor.subtitle"), QStringLiteral("Your own widget"))),
           qPrintable(L(QStringLiteral("custom.tab.design"), QStringLiteral("Design")) + QStringLiteral(" / ")
                      + L(QStringLiteral("custom.tab.json"), QStringLiteral("JSON"))));
    qCInfo(lcCustomEditorView, "custom editor cards: %s", qPrintable(cardTitles().join(QStringLiteral(" | "))));
    if (m_rowList) {
        QList<const CustomRowList*> lists{m_rowList};
        // Walks the row lists level by level: each list is taken from the front, and the nested
        // lists of its cards are added at the back. isVisibleTo() asks whether a nested list would
        // show within its card, so folded ones are left out.
        while (!lists.isEmpty())
            for (const CustomRowEditor* card : lists.takeFirst()->cards()) {
                qCInfo(lcCustomEditorView, "custom editor row card: %s", qPrintable(card->summary()));
                if (card->nested() && card->nested()->isVisibleTo(card))
                    lists << card->nested();
            }
    }
    m_model->openingCheck();
    QTimer::singleShot(400, this, [this] { logPlaces(); });
}

// The limits are applied in this order so that the minimum wins. A stored 1200 × 800 on a screen
// of 1000 × 600 is first cut to 900 × 540 and then raised to 900 × 596, even though that is more
// than nine tenths of the height. Without a usable screen size only the minimum applies.
QSize CustomWidgetEditor::openingSize(const QSize& screen, std::optional<QSize> stored)
{
    QSize want = stored.value_or(QSize(openWidth, openHeight));
    if (screen.isValid() && !screen.isEmpty())
        want = want.boundedTo(QSize(int(screen.width() * 0.9), int(screen.height() * 0.9)));
    return want.expandedTo(QSize(sheetWidth, sheetHeight));
}

// A sample has no preferences, so it neither reads nor changes the size kept for the real editor.
// Callers must therefore expect null.
Preferences* CustomWidgetEditor::preferences() const
{
    if (m_host.sample)
        return nullptr;
    return m_host.preferences ? m_host.preferences : &Preferences::standard();
}

std::optional<QSize> CustomWidgetEditor::storedSize() const
{
    Preferences* prefs = preferences();
    if (!prefs)
        return std::nullopt;
    // A missing or foreign value turns into a list that does not have two entries and counts as no
    // stored size.
    const QVariantList pair = prefs->object(sizeKey()).toList();
    if (pair.size() != 2)
        return std::nullopt;
    bool okW = false, okH = false;
    const double w = pair[0].toDouble(&okW);
    const double h = pair[1].toDouble(&okH);
    // Only a size a screen could hold; anything else opens at the usual size.
    if (!okW || !okH || !std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 32768 || h > 32768)
        return std::nullopt;
    // Fractions are cut off: 900.7 becomes 900. The lower bound of 1 makes sure that neither side
    // ends up as 0.
    return QSize(int(w), int(h));
}

void CustomWidgetEditor::rememberSize()
{
    Preferences* prefs = preferences();
    // Before the first showing the window only has the size the constructor gave it, which is no
    // choice of the user and is not stored.
    if (!prefs || !m_opened)
        return;
    // The size it has when not maximised: the next opening brings that back.
    const QSize s = (isMaximized() || isFullScreen()) && normalGeometry().isValid() ? normalGeometry().size() : size();
    const QVariantList pair{s.width(), s.height()};
    // Written only when it differs from what is stored, so closing an untouched window does not
    // write to the preferences.
    if (prefs->object(sizeKey()).toList() != pair) {
        prefs->setValue(sizeKey(), pair);
        prefs->sync();
    }
}

// Leaves the dialog open if the draft cannot be used. Nothing is marked as done until both checks
// have passed, so the user can correct the draft and save again.
void CustomWidgetEditor::save()
{
    if (m_done)
        return;
    // On the JSON page the typed text is not in the draft yet, so it is applied first. If that
    // fails, the old draft must not be saved in its place.
    if (m_model->tab() == CustomWidgetEditorModel::Tab::json && !m_model->applyJSON())
        return;
    // The applied text may not render: nothing is saved, the issues show why.
    if (!m_model->draft().isRenderable())
        return;
    // Set before the callback runs: if onSave closes the dialog itself, reject() finds the flag
    // and does not report a cancellation as well.
    m_done = true;
    // Done while the window is still open, so that its size and its maximised state can be read.
    rememberSize();
    // Comes before onSave, so the hosts typed in this session are confirmed by the time the draft
    // is handed on.
    m_model->confirmTypedHosts();
    if (onSave)
        onSave(m_model->draft());
    accept();
}

// Also reached by the Escape key, which QDialog turns into reject(). After a save the flag is
// already set, so onCancel is not called and only the dialog's own closing happens.
void CustomWidgetEditor::reject()
{
    if (!m_done) {
        m_done = true;
        rememberSize();
        if (onCancel)
            onCancel();
    }
    QDialog::reject();
}

// Closing the window from its title bar goes through reject(), so it counts as cancelling and the
// size is remembered there too.
void CustomWidgetEditor::closeEvent(QCloseEvent* event)
{
    reject();
    event->accept();
}

} // namespace qv
