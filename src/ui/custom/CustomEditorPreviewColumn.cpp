// The editor's right-hand column (size picker, live preview, canvas hint,
// issues list and check card) and its footer.
#include "CustomWidgetEditor.h"

#include "CustomCanvasOverlay.h"
#include "CustomEditorParts.h"
#include "CustomPageParts.h"
#include "CustomWidgetPreviewBox.h"
#include "platform/PasteboardSource.h"
#include "kit/IsolatedText.h"
#include "settings/Localization.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/SegmentedSelector.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcCustomEditorView)

namespace qv {

namespace {

// The check card's plate: textPrimary at 4.5 %, radius 10.
class CheckPlate : public QWidget {
public:
    CheckPlate(const Theme& chrome, QWidget* parent) : QWidget(parent), m_chrome(chrome) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_chrome.textPrimary.toQColor();
        fill.setAlphaF(0.045f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    Theme m_chrome;
};

// The main source first, then the extra ones; either may be absent. An empty result means there is
// nothing to ask, which checkState and the check card use to decide between waiting and absent and
// whether to offer another check.
QList<CustomSource> checkedSources(const CustomWidgetDefinition& d)
{
    QList<CustomSource> out;
    if (d.source)
        out << *d.source;
    if (d.extraSources)
        out << *d.extraSources;
    return out;
}

// These names go into the log and also begin the card's shape in fillCheckCard, so two states must
// not share a name, or a change between them could leave the old card standing.
QString checkStateName(CustomWidgetEditor::CheckState s)
{
    using S = CustomWidgetEditor::CheckState;
    switch (s) {
    case S::absent: return QStringLiteral("absent");
    case S::waiting: return QStringLiteral("waiting");
    case S::running: return QStringLiteral("running");
    case S::noted: return QStringLiteral("noted");
    case S::allFound: return QStringLiteral("all found");
    case S::trouble: return QStringLiteral("trouble");
    }
    return {};
}

// Empties a layout, nested layouts included, but keeps the layout passed in. A widget's item is
// deleted at once while the widget itself waits for the event loop; for a nested layout the item
// is the layout object, so deleting the item ends it too.
void clearCheckLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Gone at once for lookups; deleted later, since a click inside it may have asked for this.
            for (QWidget* child : w->findChildren<QWidget*>())
                child->setObjectName(QString());
            // The old widget lives on until its deferred deletion. Without its name, a lookup by
            // object name finds the replacement built in the same pass and not this one.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearCheckLayout(inner);
        }
        delete item;
    }
}

} // namespace

QColor CustomWidgetEditor::good()
{
    static const QColor c = QColor::fromRgbF(0.24f, 0.72f, 0.45f, 1.0f);
    return c;
}

QColor CustomWidgetEditor::warn()
{
    static const QColor c = QColor::fromRgbF(0.93f, 0.62f, 0.15f, 1.0f);
    return c;
}

QColor CustomWidgetEditor::bad()
{
    static const QColor c = QColor::fromRgbF(0.92f, 0.35f, 0.33f, 1.0f);
    return c;
}

CustomCanvasBinding CustomWidgetEditor::canvasBinding() { return m_model->canvasBinding(); }

// Turns the draft's issues and the cut button titles into at most four lines and a count of the
// rest. With two blocking issues, three warnings and one cut title there are six: both blocking
// ones and two warnings show, followed by "+2 more". The result is never empty, since a draft
// without findings gets the single good line.
QList<CustomWidgetEditor::IssueLine> CustomWidgetEditor::issueLines(const CustomWidgetDefinition& draft, const QStringList& cutLabels)
{
    QList<CustomWidgetIssue> issues = draft.issues();
    // A button the preview cannot show whole is told, never passed over as good.
    QList<IssueLine> cut;
    for (const QString& label : cutLabels)
        cut << IssueLine{L(QStringLiteral("custom.issue.buttonCut"),
                           QStringLiteral("The button “%@” is cut to fit. Shorten it or the text beside it, or offer a larger size."),
                           kit::isolatedName(label)),
                         QStringLiteral("exclamationmark.triangle.fill"), warn()};
    if (issues.isEmpty() && cut.isEmpty())
        return {{L(QStringLiteral("custom.ok.all"), QStringLiteral("Looks good.")), QStringLiteral("checkmark.circle.fill"), good()}};
    // Blocking issues first, so a disabled Save always shows why.
    std::stable_partition(issues.begin(), issues.end(), [](const CustomWidgetIssue& i) { return i.isBlocking(); });
    // The partition above is stable, so blocking issues and warnings each keep the order in which
    // the draft reported them.
    QList<IssueLine> all;
    for (const CustomWidgetIssue& issue : issues) {
        if (issue.isBlocking())
            all << IssueLine{issue.message(), QStringLiteral("xmark.octagon.fill"), bad()};
        else
            all << IssueLine{issue.message(), QStringLiteral("exclamationmark.triangle.fill"), warn()};
    }
    // Cut titles come last and are therefore the first to fall behind the count when there are
    // more than four lines.
    all << cut;
    QList<IssueLine> out = all.mid(0, 4);
    if (all.size() > 4)
        out << IssueLine{L(QStringLiteral("custom.issues.more"), QStringLiteral("+%d more"), int(all.size() - 4)),
                         QStringLiteral("ellipsis"), warn()};
    return out;
}

// The order of the tests sets the priority: a check still running hides trouble found so far, and
// trouble wins over checked. A result that is none of these leaves only its note or repairs to
// show, hence noted. Without a result the sources decide between waiting and absent, so a result
// for a draft without sources still brings up the card.
CustomWidgetEditor::CheckState CustomWidgetEditor::checkState(const CustomWidgetDefinition& draft,
                                                              const std::optional<CustomCheckSummary>& r)
{
    const bool sources = !checkedSources(draft).isEmpty();
    if (!r)
        return sources ? CheckState::waiting : CheckState::absent;
    if (r->running)
        return CheckState::running;
    if (r->hasTrouble())
        return CheckState::trouble;
    if (r->checked)
        return CheckState::allFound;
    return CheckState::noted;
}

// Shows only the host, which keeps paths and queries out of the line. Text that does not parse
// strictly, or has no scheme or host, such as a half-typed entry, is shown unchanged.
QString CustomWidgetEditor::sourceName(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (u.isValid() && !u.scheme().isEmpty() && !u.host().isEmpty())
        return u.host();
    return url;
}

QWidget* CustomWidgetEditor::checkLine(const QString& text, const QString& symbol, const QColor& color, QWidget* parent)
{
    QColor ink = m_chrome.textPrimary.toQColor();
    ink.setAlphaF(ink.alphaF() * 0.9f);
    auto* line = new CustomEditorParts::StatusLine(text, symbol, color, 10, ink, 10.5, parent);
    line->setObjectName(QStringLiteral("editorCheckLine"));
    return line;
}

// The refresh is kept in m_syncIssues as well as run by the syncs, because the cut titles can
// change when the preview lays out its tile again without any change to the draft.
QWidget* CustomWidgetEditor::issuesList(QWidget* parent)
{
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("editorIssues"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(14, 0, 14, 0);
    col->setSpacing(4);
    auto shown = std::make_shared<QList<IssueLine>>();
    m_syncIssues = [this, col, list, shown] {
        const QList<IssueLine> lines = issueLines(m_model->draft(), m_preview ? m_preview->cutLabels() : QStringList());
        // `shown` starts empty and issueLines never returns an empty list, so the first run always
        // fills the column. After that equal lines keep their widgets, and with them any text the
        // user has selected.
        if (lines == *shown)
            return;
        *shown = lines;
        clearCheckLayout(col);
        QStringList logged;
        for (const IssueLine& l : lines) {
            // A single good line means no findings at all, and is set slightly larger.
            const bool ok = lines.size() == 1 && l.color == good();
            auto* w = new CustomEditorParts::StatusLine(l.text, l.symbol, l.color, ok ? 11 : 10.5, l.color, ok ? 11 : 10.5, list);
            col->addWidget(w);
            logged << l.text;
        }
        qCInfo(lcCustomEditorView, "custom editor issues: %s", qPrintable(logged.join(QStringLiteral(" | "))));
    };
    m_syncs << [this] { m_syncIssues(); };
    return list;
}

// The outer widget carries the side margins and is the one fillCheckCard hides, so the margins go
// with the card; the plate inside is what gets filled.
QWidget* CustomWidgetEditor::checkCard(QWidget* parent)
{
    auto* outer = new QWidget(parent);
    auto* margins = new QVBoxLayout(outer);
    margins->setContentsMargins(14, 0, 14, 0);
    auto* card = new CheckPlate(m_chrome, outer);
    card->setObjectName(QStringLiteral("editorCheck"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(11, 11, 11, 11);
    col->setSpacing(7);
    margins->addWidget(card);
    m_checkCard = outer;
    m_syncs << [this, card] { fillCheckCard(card); };
    return outer;
}

// Rebuilds the card from the model's draft and check result, from the top down: header, note,
// sources, problems, repairs, then the help and buttons for trouble. It runs on every sync and
// also when the repairs row is clicked, and returns early whenever a state has nothing further to
// show.
void CustomWidgetEditor::fillCheckCard(QWidget* card)
{
    const CustomWidgetDefinition& draft = m_model->draft();
    const std::optional<CustomCheckSummary> r = m_model->checkResult();
    const CheckState state = checkState(draft, r);
    const bool sources = !checkedSources(draft).isEmpty();
    // Kept as a property of the card, because the rows are thrown away on each rebuild while the
    // card stays.
    const bool repairsOpen = card->property("qvRepairsOpen").toBool();
    // Rebuilt only when what it shows changed; it holds no field that is typed in.
    QByteArray shape = checkStateName(state).toUtf8();
    // Each flag adds a sign and a letter: a running check with sources, nothing copied and the
    // repairs closed begins with "running+s-c-o". Whatever the card newly depends on must be added
    // to this string, or the card will go on showing the old state.
    shape += sources ? "+s" : "-s";
    shape += m_model->copiedFix() ? "+c" : "-c";
    shape += repairsOpen ? "+o" : "-o";
    shape += m_model->pasteProblem().value_or(QString()).toUtf8();
    if (r) {
        // The control characters mark where the note, the repairs and the problems end and where
        // each source begins, so text that moves from one list to another still changes the shape.
        shape += r->note.value_or(QString()).toUtf8() + '\x1f' + r->repairs.join(QChar(0x1f)).toUtf8() + '\x1f'
            + r->problems.join(QChar(0x1f)).toUtf8();
        for (const CustomCheckSource& s : r->sources)
            shape += '\x1e' + s.url.toUtf8() + (s.ok ? '1' : '0') + s.message.toUtf8();
    }
    if (shape == m_checkShape)
        return;
    m_checkShape = shape;
    auto* col = static_cast<QVBoxLayout*>(card->layout());
    clearCheckLayout(col);
    // Set before the early return below, so an absent check both empties the card and takes it out
    // of the column.
    m_checkCard->setVisible(state != CheckState::absent);
    qCInfo(lcCustomEditorView, "custom editor check: %s", qPrintable(checkStateName(state)));
    // The new buttons' places, once laid out.
    if (isVisible())
        QTimer::singleShot(300, this, [this] { logPlaces(); });
    if (state == CheckState::absent)
        return;
    const QColor secondary = m_chrome.textSecondary.toQColor();
    // Header.
    auto* header = new QWidget(card);
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(0, 0, 0, 0);
    hrow->setSpacing(6);
    auto* title = CustomPageParts::label(L(QStringLiteral("custom.check.title"), QStringLiteral("Check")).toUpper(), 10.5, QFont::Bold,
                                         secondary, false, header);
    title->setObjectName(QStringLiteral("editorCheckTitle"));
    hrow->addWidget(title);
    if (state == CheckState::running) {
        hrow->addWidget(new CustomEditorParts::Spinner(secondary, 12, header));
        auto* running = CustomPageParts::label(L(QStringLiteral("custom.check.running"), QStringLiteral("Asking the sources…")), 10.5,
                                               QFont::Normal, secondary, false, header);
        running->setObjectName(QStringLiteral("editorCheckRunning"));
        hrow->addWidget(running);
        qCInfo(lcCustomEditorView, "custom editor check header: %s %s", qPrintable(title->text()), qPrintable(running->text()));
    } else {
        qCInfo(lcCustomEditorView, "custom editor check header: %s", qPrintable(title->text()));
    }
    hrow->addStretch(1);
    if (sources) {
        auto* again = new CustomEditorParts::TextButton(QString(), L(QStringLiteral("custom.check.again"), QStringLiteral("Check again")),
                                                        10.5, QFont::DemiBold, m_chrome.accent.toQColor(), header);
        again->setObjectName(QStringLiteral("editorCheckAgain"));
        // Disabled during a run, so the button cannot start a second check on top of the first.
        // The rebuild for the next state makes it anew and enabled.
        again->setEnabled(state != CheckState::running);
        connect(again, &QAbstractButton::clicked, this, [this] { m_model->startCheck(); });
        hrow->addWidget(again);
    }
    col->addWidget(header);
    // While waiting there is no result yet, so the card ends with its header and the button that
    // starts a check.
    if (!r)
        return;
    // Adds one row and logs it; `kind` appears only in the log.
    const auto line = [this, card, col](const QString& text, const QString& symbol, const QColor& color, const char* kind) {
        col->addWidget(checkLine(text, symbol, color, card));
        qCInfo(lcCustomEditorView, "custom editor check line: %s %s", kind, qPrintable(text));
    };
    if (r->note)
        line(*r->note, QStringLiteral("text.bubble.fill"), secondary, "note");
    for (const CustomCheckSource& s : r->sources)
        line(sourceName(s.url) + QStringLiteral(": ") + s.message, s.ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.octagon.fill"),
             s.ok ? good() : bad(), s.ok ? "good" : "bad");
    // At most six problems get a row, although the shape above counts all of them.
    for (const QString& p : r->problems.mid(0, 6))
        line(p, QStringLiteral("exclamationmark.triangle.fill"), warn(), "warn");
    // Needs sources as well: without them there are no answers in which the values could have been
    // found.
    if (r->checked && !r->hasTrouble() && sources)
        line(L(QStringLiteral("custom.check.allFound"), QStringLiteral("Every value the widget shows is in the answers.")),
             QStringLiteral("checkmark.circle.fill"), good(), "good");
    if (!r->repairs.isEmpty()) {
        auto* toggle = new CustomEditorParts::TextButton(
            repairsOpen ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
            L(QStringLiteral("custom.check.repairs"), QStringLiteral("Corrected on the way in: %d"), int(r->repairs.size())), 10.5,
            QFont::Medium, secondary, card);
        toggle->setObjectName(QStringLiteral("editorCheckRepairs"));
        // Flipping the property changes the "o" flag in the shape, which is what lets the direct
        // call get past the comparison and rebuild. That rebuild discards this very button while
        // its click is still being handled, so it relies on clearCheckLayout deleting widgets
        // later.
        connect(toggle, &QAbstractButton::clicked, this, [this, card] {
            card->setProperty("qvRepairsOpen", !card->property("qvRepairsOpen").toBool());
            fillCheckCard(card);
        });
        col->addWidget(toggle, 0, Qt::AlignLeft);
        qCInfo(lcCustomEditorView, "custom editor check repairs: %s", qPrintable(toggle->text()));
        auto* panel = new QWidget(card);
        auto* pcol = new QVBoxLayout(panel);
        pcol->setContentsMargins(0, 2, 0, 0);
        pcol->setSpacing(3);
        // The heading counts every repair but the panel lists twelve at most: with 15 repairs it
        // says 15 and shows the first 12.
        for (const QString& repair : r->repairs.mid(0, 12)) {
            auto* l = CustomPageParts::label(QStringLiteral("· ") + repair, 10, QFont::Normal, secondary, true, panel);
            l->setTextFormat(Qt::PlainText);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            pcol->addWidget(l);
        }
        panel->setVisible(repairsOpen);
        col->addWidget(panel);
    }
    // What follows is for trouble only: the help text, the note to copy and the button that takes
    // in the answer.
    if (!r->hasTrouble())
        return;
    auto* help = CustomPageParts::label(
        L(QStringLiteral("custom.check.help"),
          QStringLiteral("Send the assistant what the app found. The note includes the fields each source really has, so it can correct the widget.")),
        10, QFont::Normal, secondary, true, card);
    help->setObjectName(QStringLiteral("editorCheckHelp"));
    col->addWidget(help);
    qCInfo(lcCustomEditorView, "custom editor check help: %s", qPrintable(help->text()));
    auto* buttons = new QWidget(card);
    // The two capsules wrap onto a second line in a narrow column.
    auto* brow = new FlowLayout(8, buttons);
    brow->setContentsMargins(0, 0, 0, 0);
    // The model holds this state and it is part of the shape, so when it changes the next sync
    // rebuilds the card and the button switches between its two titles.
    const bool copied = m_model->copiedFix();
    auto* copy = new CustomEditorParts::TextButton(
        copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
        copied ? L(QStringLiteral("custom.ai.copied"), QStringLiteral("Copied"))
               : L(QStringLiteral("custom.check.copyFix"), QStringLiteral("Copy note for the assistant")),
        11, QFont::DemiBold, Qt::white, buttons);
    copy->setCapsule(m_chrome.accent.toQColor(), QMarginsF(10, 6, 10, 6));
    copy->setObjectName(QStringLiteral("editorCopyFix"));
    connect(copy, &QAbstractButton::clicked, this, [this] { m_model->copyFix(pasteboard()); });
    QColor pasteFill = m_chrome.textPrimary.toQColor();
    pasteFill.setAlphaF(0.07f);
    auto* paste = new CustomEditorParts::TextButton(QStringLiteral("doc.on.clipboard"),
                                                    L(QStringLiteral("custom.check.pasteFix"), QStringLiteral("Paste its answer")), 11,
                                                    QFont::Medium, m_chrome.textPrimary.toQColor(), buttons);
    paste->setCapsule(pasteFill, QMarginsF(10, 6, 10, 6));
    paste->setObjectName(QStringLiteral("editorPasteFix"));
    connect(paste, &QAbstractButton::clicked, this, [this] { m_model->pasteCorrection(pasteboard()); });
    brow->addWidget(copy);
    brow->addWidget(paste);
    col->addWidget(buttons);
    qCInfo(lcCustomEditorView, "custom editor copy button: %s", qPrintable(copy->text()));
    if (m_model->pasteProblem())
        line(*m_model->pasteProblem(), QStringLiteral("exclamationmark.triangle.fill"), warn(), "paste");
}

// Builds the column and adds its sync functions in the order size picker, preview, hint, issues,
// check card. The preview's comes before the issues' one, which reads the cut titles from the
// preview. Several closures hold the raw model pointer, so the model must not be replaced while
// this column exists.
QWidget* CustomWidgetEditor::makePreviewColumn()
{
    // One scroll for the whole column: the preview, its hint and every check line move together.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("editorPreviewPage"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 14, 0, 14);
    col->setSpacing(11);
    CustomWidgetEditorModel* model = m_model.get();
    // Size picker: only with two sizes or more; it changes the preview, never the draft.
    auto* sizeHolder = new QWidget(w);
    auto* sizeRow = new QHBoxLayout(sizeHolder);
    sizeRow->setContentsMargins(14, 0, 14, 0);
    col->addWidget(sizeHolder);
    auto sizeShape = std::make_shared<QStringList>();
    auto picker = std::make_shared<QPointer<SegmentedSelector>>();
    // Makes the picker again only when the list of sizes changes, or when one is needed and
    // missing; otherwise it just refreshes the selection. Repeated sizes count once, so large,
    // small, large gives two options.
    m_syncs << [this, model, sizeHolder, sizeRow, sizeShape, picker] {
        QStringList options;
        for (WidgetSize size : model->draft().sizes)
            if (!options.contains(rawValue(size)))
                options << rawValue(size);
        if (options != *sizeShape || (!*picker && options.size() >= 2)) {
            *sizeShape = options;
            // Deleting clears the guarded pointer, so with fewer than two sizes the code below
            // sees no picker. On the first run it is null already and the delete does nothing.
            delete picker->data();
            if (options.size() >= 2) {
                auto* sizes = new SegmentedSelector(
                    options, [](const QString& v) { return spanHint(widgetSizeFromRaw(v).value_or(WidgetSize::large)); },
                    Binding<QString>{[model] { return rawValue(model->previewSize()); },
                                     [model](const QString& v) { model->setPreviewSize(widgetSizeFromRaw(v).value_or(WidgetSize::large)); }},
                    m_chrome, SegmentedStyle{false, false, false}, {}, sizeHolder);
                sizes->setObjectName(QStringLiteral("editorPreviewSizes"));
                sizes->setMaximumWidth(260);
                sizeRow->addWidget(sizes, 0, Qt::AlignHCenter);
                *picker = sizes;
                QStringList labels;
                for (const QString& o : options)
                    labels << spanHint(widgetSizeFromRaw(o).value_or(WidgetSize::large));
                qCInfo(lcCustomEditorView, "custom editor size picker: %s", qPrintable(labels.join(QStringLiteral(" | "))));
            }
        }
        sizeHolder->setVisible(options.size() >= 2);
        if (*picker)
            (*picker)->refresh();
    };
    // The spec carries the draft twice: `widget` as it stands, which the sync below compares with
    // the model, and `draft` brought within limits. The id is put back after sanitized() so that
    // both copies carry the same one.
    CustomWidgetPreviewBox::Spec spec;
    spec.widget = model->draft();
    spec.draft = model->draft().sanitized();
    spec.draft->id = model->draft().id;
    spec.size = model->previewSize();
    spec.height = 250;
    spec.sample = m_host.sample;
    spec.animated = true;
    if (model->tab() == CustomWidgetEditorModel::Tab::design)
        spec.canvas = canvasBinding();
    CustomWidgetPreviewBox::Host box;
    box.settings = m_host.settings;
    box.theme = m_host.theme;
    box.ticker = m_host.ticker;
    box.dark = m_host.dark;
    box.draftTiles = model->services().draftTiles;
    box.chrome = m_chrome;
    m_preview = new CustomWidgetPreviewBox(spec, box, w);
    m_preview->setObjectName(QStringLiteral("editorPreview"));
    // The tile laid out anew may show a button's title whole or cut: the issues say which.
    connect(m_preview, &CustomWidgetPreviewBox::tileChanged, this, [this] {
        // Several tile changes in one pass of the event loop lead to a single refresh: the first
        // sets the flag and queues it, the rest return here. The flag is cleared before the
        // refresh runs, so a change that comes during it can queue another.
        if (std::exchange(m_issuesQueued, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_issuesQueued = false;
            // The tile may change before issuesList has set this function.
            if (m_syncIssues)
                m_syncIssues();
        });
    });
    m_preview->setCursor(Qt::ArrowCursor);
    auto* previewRow = new QHBoxLayout;
    previewRow->setContentsMargins(14, 0, 14, 0);
    previewRow->addWidget(m_preview);
    col->addLayout(previewRow);
    m_syncs << [this, model] {
        const CustomWidgetPreviewBox::Spec& now = m_preview->spec();
        const bool design = model->tab() == CustomWidgetEditorModel::Tab::design;
        // Only whether there is a canvas binding is compared, not what it holds, since it follows
        // the Design tab alone. Without this early return every sync would hand the preview a new
        // spec.
        if (now.widget == model->draft() && now.size == model->previewSize() && now.canvas.has_value() == design)
            return;
        // Starts from a copy of the present spec, so height, sample and animation carry over.
        // `now` refers into the preview and must not be used once setSpec has run.
        CustomWidgetPreviewBox::Spec next = now;
        next.widget = model->draft();
        next.draft = model->draft().sanitized();
        next.draft->id = model->draft().id;
        next.size = model->previewSize();
        next.canvas = design ? std::optional<CustomCanvasBinding>(canvasBinding()) : std::nullopt;
        m_preview->setSpec(next);
    };
    auto* hint = CustomPageParts::label(
        L(QStringLiteral("custom.canvas.hint"),
          QStringLiteral("Click a part of the widget to find it in the form, click again for the group around it. Parts on a free canvas can "
                         "be dragged or moved with the arrow keys. Hold Alt to place them without snapping.")),
        10, QFont::Normal, m_chrome.textSecondary.toQColor(), true, w);
    hint->setObjectName(QStringLiteral("editorCanvasHint"));
    hint->setContentsMargins(16, 0, 16, 0);
    col->addWidget(hint);
    m_syncs << [model, hint] { hint->setVisible(model->tab() == CustomWidgetEditorModel::Tab::design); };
    // The check area: the issues above the check card.
    auto* checks = new QWidget(w);
    auto* ccol = new QVBoxLayout(checks);
    ccol->setContentsMargins(0, 0, 0, 0);
    ccol->setSpacing(10);
    ccol->addWidget(issuesList(checks));
    ccol->addWidget(checkCard(checks));
    col->addWidget(checks);
    col->addStretch(1);
    if (m_host.sample) // a picture shows all of it, unscrolled
        return w;
    auto* area = new PaneScroll(true, w, this);
    area->setObjectName(QStringLiteral("editorPreviewColumn"));
    if (auto* scroll = area->findChild<QScrollArea*>()) {
        scroll->setObjectName(QStringLiteral("editorPreviewScroll"));
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Each scroll step restarts this single-shot timer, so the places are logged once, 200 ms
        // after the scrolling stops, and not at every step on the way.
        auto* settle = new QTimer(scroll);
        settle->setSingleShot(true);
        settle->setInterval(200);
        connect(settle, &QTimer::timeout, this, [this] { logPlaces(); });
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, settle, qOverload<>(&QTimer::start));
        // Off-screen previews pause: a scroll may bring the preview in or out of sight.
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_preview, &CustomWidgetPreviewBox::viewportChanged);
    }
    return area;
}

// Logs where each canvas part lies on the screen, and does nothing unless the overlay is there and
// visible. A part at path 1, 0 is logged as "1.0".
void CustomWidgetEditor::logColumnPlaces()
{
    CustomCanvasOverlay* overlay = m_preview ? m_preview->canvasOverlay() : nullptr;
    if (!overlay || !overlay->isVisible())
        return;
    for (const CustomCanvasMath::Item& item : overlay->layout().items) {
        QStringList path;
        for (int i : item.path)
            path << QString::number(i);
        // Item frames are unscaled, so the centre is multiplied by the overlay's scale before it
        // is mapped to the screen: a centre of (40, 20) at scale 0.5 is the overlay's point (20,
        // 10).
        const QPoint c = overlay->mapToGlobal((item.frame.center() * overlay->scale()).toPoint());
        qCInfo(lcCustomEditorView, "custom editor canvas part %s at %d %d", qPrintable(path.join(QLatin1Char('.'))), c.x(), c.y());
    }
}

// Cancel goes to reject and Save to save. Whether Save can be pressed follows the draft's
// isRenderable() on every sync, so the footer keeps no state of its own.
QWidget* CustomWidgetEditor::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 11, 16, 11);
    row->setSpacing(10);
    auto* cancel = new CustomEditorParts::TextButton(QString(), L(QStringLiteral("custom.cancel"), QStringLiteral("Cancel")), 12.5,
                                                     QFont::Medium, m_chrome.textSecondary.toQColor(), footer);
    cancel->setObjectName(QStringLiteral("editorCancel"));
    connect(cancel, &QAbstractButton::clicked, this, &CustomWidgetEditor::reject);
    row->addWidget(cancel);
    row->addStretch(1);
    auto* save = new KitButton(L(QStringLiteral("custom.save"), QStringLiteral("Save")), AccentButtonStyle{AccentButtonStyle::Kind::prominent},
                               m_chrome, footer);
    save->setObjectName(QStringLiteral("editorSave"));
    // In a dialog an auto-default button can be pressed by Enter, so a return typed in a field
    // could otherwise save the widget.
    save->setAutoDefault(false);
    save->setMinimumWidth(76);
    connect(save, &QPushButton::clicked, this, &CustomWidgetEditor::save);
    row->addWidget(save);
    m_syncs << [this, save] {
        const bool renders = m_model->draft().isRenderable();
        // Acts only on a change, so the log gets one line for each switch and not one for each
        // sync.
        if (save->isEnabled() != renders) {
            save->setEnabled(renders);
            qCInfo(lcCustomEditorView, "custom editor save %s", renders ? "enabled" : "disabled");
        }
        // Dimmed only while disabled: an effect at full opacity would still take
        // the button out of the pictures drawn of the sheet.
        if (renders)
            save->setGraphicsEffect(nullptr);
        else if (!save->graphicsEffect()) {
            // Made once for each disabled spell; later syncs find it in place. The button owns the
            // effect, and setting a null one deletes it.
            auto* dim = new QGraphicsOpacityEffect(save);
            dim->setOpacity(0.5);
            save->setGraphicsEffect(dim);
        }
    };
    return footer;
}

} // namespace qv
