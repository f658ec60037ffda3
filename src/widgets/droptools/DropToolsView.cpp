/*
 * Draws the Drop Tools tile and runs its jobs on dropped or chosen files, links and text. Input
 * goes through choose or the accept methods to run, writeQR or runBatch, which ask for a
 * destination where needed and start work on the thread pool. The result returns to the GUI thread
 * as a status, a text or a batch count. State changes show after relayout, which rebuilds the
 * drawing and moves the invisible button areas onto it. Pictures and demos can take their state
 * from seeds instead.
 */
#include "widgets/droptools/DropToolsView.h"

#include "kit/IsolatedText.h"

#include "kit/View.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "platform/FileManager.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/droptools/DropToolsWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QThreadPool>

namespace qv {

// Outcomes only, never a file name or a found text: the live check reads them.
Q_LOGGING_CATEGORY(lcDropTools, "quorvane.widgets.droptools", QtWarningMsg)

using namespace kit;

namespace {

// A copy of what one drawing needs, filled by relayout and turned into a view tree by body. The
// ids given to parts here must match those of the button areas in DropToolsView, since relayout
// finds each area's place by id.
struct DropToolsLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    bool keepPicked = false;
    bool live = false;
    bool workflowMode = false;
    bool working = false;
    bool over = false;
    LocalDropTool tool = LocalDropTool::convert;
    QString title;
    std::optional<QString> status;
    std::optional<QString> result;
    std::optional<LocalDropTools::BatchResult> batch;
    QString line;
    QString chooseLabel;

    bool large() const { return size == WidgetSize::large; }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }

    View toolTitle(const QString& text) const
    {
        return Text(text)
            .font(Font::system(size == WidgetSize::small ? 11 : 12, Weight::Semibold))
            .foreground(primary())
            .multilineTextAlignment(TextAlign::Center)
            .lineLimit(size == WidgetSize::small ? 3 : 2)
            .minimumScaleFactor(0.85);
    }

    View link(const QString& text, const QString& id) const
    {
        return Text(text).font(Font::system(10, Weight::Medium)).foreground(ink()).lineLimit(1).padding(2).id(id);
    }

    // Shows one outcome in order of precedence: batch counts, then the link for a found text, then
    // the plain line. hintText returns nothing for the first two, so the line never competes with
    // them.
    View statusRow() const
    {
        if (batch) {
            const QString counts = L(QStringLiteral("dropbatch.result"), QStringLiteral("%d saved · %d failed"), batch->saved, batch->failed);
            Views parts{Text(counts).font(Font::system(9)).foreground(secondary()).lineLimit(1).id(QStringLiteral("status"))};
            // Needs at least one saved file and more room than the small tile has. Without the
            // link there is no "show" frame, and relayout gives that button area an empty
            // rectangle.
            if (batch->saved > 0 && size != WidgetSize::small)
                parts.push_back(link(L(QStringLiteral("dropbatch.open"), QStringLiteral("Show Files")), QStringLiteral("show")));
            return VStack(parts).spacing(3);
        }
        if (result)
            return link(L(QStringLiteral("droptools.copy"), QStringLiteral("Copy result")), QStringLiteral("copy"));
        if (line.isEmpty())
            return View();
        return Text(line)
            .font(Font::system(9))
            .foreground(secondary())
            .lineLimit(2)
            .multilineTextAlignment(TextAlign::Center)
            .id(QStringLiteral("status"));
    }

    View chooseButton() const
    {
        // Computed here and captured by value, so the canvas callback doesn't depend on this
        // layout object when it paints.
        const QColor fill = TileTheme::withOpacity(theme.accent.toQColor(), 0.85);
        return Text(chooseLabel)
            .font(Font::system(11, Weight::Semibold))
            .foreground(Qt::white)
            .lineLimit(1)
            .minimumScaleFactor(0.8)
            .padding(Edge::Horizontal, 12)
            .padding(Edge::Vertical, 5)
            .background(Canvas([fill](QPainter& p, const QRectF& r) {
                PlateMaterial{InsettableShape::capsule(), QBrush(fill), true, 1, 1, p.device()->devicePixelRatioF()}.paint(p, r.size());
            }))
            .id(QStringLiteral("choose"));
    }

    // Stacks symbol, title, status row and, on an idle large tile, the choose button. A tile that
    // isn't live shows the bare title without the menu arrow, so it has no "menu" frame to click.
    View body() const
    {
        const QString glyph = workflowMode ? QStringLiteral("photo.on.rectangle.angled") : LocalDropTools::symbol(tool);
        Views column{Symbol(glyph).font(Font::system(large() ? 25 : 16, Weight::Semibold)).foreground(ink())};
        if (live)
            column.push_back(HStack({toolTitle(title), Symbol(QStringLiteral("chevron.down")).font(Font::system(7, Weight::Bold)).foreground(secondary())})
                                 .spacing(3)
                                 .opacity(working ? 0.5 : 1)
                                 .id(QStringLiteral("menu")));
        else
            column.push_back(toolTitle(title));
        column.push_back(statusRow());
        if (large() && live && !result && !batch && !working)
            column.push_back(chooseButton());
        View stack = VStack(column)
                         .spacing(large() ? 9 : 5)
                         .padding(Edge::Horizontal, size == WidgetSize::small ? 0 : 6)
                         .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        // Doesn't ask for live, so pictures of an idle large tile show the dashed frame too. Any
        // outcome or running job removes it, unless a drag is over the tile.
        const bool idleFrame = large() && !working && !status && !result && !batch;
        if (over || idleFrame) {
            const QColor c = over ? ink() : TileTheme::withOpacity(secondary(), 0.32);
            const double w = over ? 1.5 : 1;
            stack = stack.overlay(Canvas([c, w](QPainter& p, const QRectF& r) {
                QPen pen(c, w);
                // Qt measures dash lengths in pen widths, so dividing by w keeps them at 4 units:
                // at 1.5 wide, 4 / 1.5 × 1.5 is 4 again. The flat cap keeps the ends from
                // lengthening the dashes.
                pen.setDashPattern({4 / w, 4 / w});
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // Half the pen width is added because a stroke is centred on its path. At 1.5 wide
                // the path is inset by 2.75, which puts the outer edge at 2.
                const double in = 2 + w / 2;
                p.drawPath(Shape::roundedRect(12).path(r.adjusted(in, in, -in, -in)));
            }).id(QStringLiteral("outline")));
        }
        // Smaller tiles have no choose button, so this transparent layer makes the tile itself the
        // click target. It is left out while working, as a second job can't start then.
        if (!large() && live && !working)
            stack = stack.background(Color(Qt::transparent).id(QStringLiteral("layer")));
        return stack;
    }
};

} // namespace

DropToolsView::DropToolsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The areas must exist before setEnvironment, because its relayout places them at once. That
    // call also makes the store connection, which the base constructor knows nothing of.
    m_layer = new DrawnButtonArea(this, QStringLiteral("layer"), [this] { choose(); });
    m_menu = new DrawnButtonArea(this, QStringLiteral("menu"), [this] { showMenu(); });
    m_copy = new DrawnButtonArea(this, QStringLiteral("copy"), [this] { copyResult(); });
    m_show = new DrawnButtonArea(this, QStringLiteral("show"), [this] { showFiles(); });
    m_choose = new DrawnButtonArea(this, QStringLiteral("choose"), [this] { choose(); });
    setEnvironment(environment);
}

DropToolsView::~DropToolsView() = default;

// Gate for actions and for the store: on pictures and demo content, clicks, drops and jobs do
// nothing.
bool DropToolsView::live() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// Null when the tile isn't live, so pictures and demo content show no workflow of the user's and
// can't change the selection.
DropWorkflowStore* DropToolsView::store() const
{
    return live() && m_env.services.dropWorkflows ? m_env.services.dropWorkflows() : nullptr;
}

std::optional<DropWorkflow> DropToolsView::activeWorkflow() const
{
    DropWorkflowStore* s = store();
    return s ? s->selected() : std::nullopt;
}

bool DropToolsView::seeded() const
{
    // Scripted pictures set the seeds as well as interaction demos.
    return m_env.interactionDemo || m_env.snapshotMode;
}

// For a seeded tile a non-empty seed means working, and m_working is not consulted. over and
// status choose between seed and member in the same way.
bool DropToolsView::working() const
{
    if (seeded())
        return !DropToolsWidget::workingSeed().text(instance()).isEmpty();
    return m_working;
}

bool DropToolsView::over() const
{
    if (seeded())
        return !DropToolsWidget::overSeed().text(instance()).isEmpty();
    return m_target;
}

std::optional<QString> DropToolsView::status() const
{
    // The seed acts as a flag: any non-empty text shows the localized "Saved", not the seed's own
    // words.
    if (seeded())
        return DropToolsWidget::savedSeed().text(instance()).isEmpty() ? std::nullopt
                                                                       : std::optional<QString>(L(QStringLiteral("droptools.saved"), QStringLiteral("Saved")));
    return m_status;
}

QString DropToolsView::displayedTitle() const
{
    if (const auto w = activeWorkflow())
        return w->name;
    return LocalDropTools::title(m_tool);
}

// The first match wins: a batch or found text leaves the line to statusRow, a small idle tile
// stays blank, then come status, progress and the hint for the mode. Status can stand before
// progress because clearOutcome runs as a job starts.
QString DropToolsView::hintText() const
{
    if (m_batch || m_result)
        return {};
    const auto s = status();
    if (m_size == WidgetSize::small && !working() && !s)
        return {};
    if (s)
        return *s;
    if (working())
        return L(QStringLiteral("droptools.working"), QStringLiteral("Processing…"));
    if (activeWorkflow())
        return L(QStringLiteral("dropbatch.hint"), QStringLiteral("Drop images to run this workflow."));
    return L(QStringLiteral("droptools.hint"), QStringLiteral("Drop a file or click to choose."));
}

// Doesn't redraw; callers follow it with relayout.
void DropToolsView::clearOutcome()
{
    m_status.reset();
    m_result.reset();
    m_batch.reset();
}

void DropToolsView::chooseTool(LocalDropTool tool)
{
    // Leaves workflow mode first, since an active workflow takes precedence over the tool. select
    // redraws with the previous tool still set, so another relayout follows the assignment.
    select(std::nullopt);
    m_tool = tool;
    relayout();
}

// An empty id deselects the workflow. Old outcomes are cleared when the store accepts the change
// or when there is no store; a refused change shows a message instead.
void DropToolsView::select(const std::optional<QUuid>& workflow)
{
    DropWorkflowStore* s = store();
    if (s && !s->select(workflow)) {
        m_status = L(QStringLiteral("dropbatch.saveError"), QStringLiteral("Could not save workflows."));
    } else {
        clearOutcome();
    }
    relayout();
}

// Picks the input by mode: several images for a workflow, a text for writing a QR code, otherwise
// one file. The first argument of openFiles is true for the PDF tool, the second for a workflow.
// An unset or cancelled chooser ends the call without touching the last outcome.
void DropToolsView::choose()
{
    if (!live() || working())
        return;
    const DropToolsChoosers& c = DropToolsChoosers::current();
    if (const auto w = activeWorkflow()) {
        const QStringList files = c.openFiles ? c.openFiles(false, true) : QStringList();
        if (!files.isEmpty())
            runBatch(files, *w);
        return;
    }
    if (m_tool == LocalDropTool::qrWrite) {
        if (const auto text = c.qrText ? c.qrText() : std::nullopt)
            writeQR(*text);
        return;
    }
    const QStringList files = c.openFiles ? c.openFiles(m_tool == LocalDropTool::pdf, false) : QStringList();
    if (!files.isEmpty())
        run(files.first());
}

// Returns whether the drop was taken on, not whether a job began: a cancelled destination dialog
// still gives true. A workflow takes several local files and refuses the whole drop if one URL
// isn't local; a single tool takes exactly one.
bool DropToolsView::acceptUrls(const QList<QUrl>& urls)
{
    if (!live() || working() || urls.isEmpty())
        return false;
    const bool allFiles = std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
    if (const auto w = activeWorkflow()) {
        if (!allFiles)
            return false;
        QStringList files;
        for (const QUrl& u : urls)
            files << u.toLocalFile();
        runBatch(files, *w);
        return true;
    }
    if (urls.size() > 1) {
        m_status = L(QStringLiteral("dropbatch.selectWorkflow"), QStringLiteral("Select a workflow to process multiple images."));
        relayout();
        return false;
    }
    const QUrl& url = urls.first();
    // A web link becomes the content of the code, in its encoded form, so a space in it is written
    // as %20. A local file is refused by the next test when this tool is active.
    if (m_tool == LocalDropTool::qrWrite && !url.isLocalFile()) {
        writeQR(url.toString(QUrl::FullyEncoded));
        return true;
    }
    if (!url.isLocalFile() || m_tool == LocalDropTool::qrWrite)
        return false;
    run(url.toLocalFile());
    return true;
}

// Dropped text has a use just for the QR writing tool outside a workflow; anything else refuses
// it.
bool DropToolsView::acceptTexts(const QStringList& texts)
{
    if (!live() || working() || activeWorkflow() || m_tool != LocalDropTool::qrWrite || texts.isEmpty())
        return false;
    writeQR(texts.first());
    return true;
}

void DropToolsView::copyResult()
{
    if (m_result)
        QApplication::clipboard()->setText(*m_result);
}

void DropToolsView::showFiles()
{
    if (m_batch && !m_batch->directory.isEmpty())
        platform::FileManager::openItem(m_batch->directory);
}

void DropToolsView::run(const QString& source)
{
    if (!live() || working() || m_tool == LocalDropTool::qrWrite)
        return;
    // Tool, format and size are read once before any dialog opens, so the suggested name and the
    // job use the same values.
    const LocalDropTool tool = m_tool;
    const DropImageFormat format = DropToolsWidget::formatOf(instance());
    const int pixels = DropToolsWidget::pixelsOf(instance());
    const DropToolsChoosers& c = DropToolsChoosers::current();
    std::optional<QString> output;
    // PDF work needs a folder, converting and resizing need a target file, and the remaining tools
    // run with no output. Cancelling returns before perform, so the previous outcome stays
    // visible.
    if (tool == LocalDropTool::pdf) {
        output = c.folder ? c.folder() : std::nullopt;
        if (!output)
            return;
    } else if (tool == LocalDropTool::convert || tool == LocalDropTool::resize) {
        const QFileInfo info(source);
        // A dot at position 0 belongs to a hidden file's name and isn't a suffix. "photo.old.png"
        // becomes "photo.old-export." plus the format, while ".photo" keeps its whole name.
        const qsizetype dot = info.fileName().lastIndexOf(QLatin1Char('.'));
        const QString name = dot > 0 ? info.fileName().left(dot) : info.fileName();
        const QString suggested = info.absolutePath() + QLatin1Char('/') + name + QStringLiteral("-export.") + DropImageFormats::raw(format);
        output = c.saveFile ? c.saveFile(suggested, format) : std::nullopt;
        // Never over its own source, also through a link.
        if (!output || LocalDropTools::sameFile(*output, source))
            return;
    }
    // Captured by value because the job runs on another thread after this method has returned. It
    // uses no member of the view, which may be destroyed meanwhile.
    perform([=] { return LocalDropTools::apply(tool, source, format, pixels, output); });
}

void DropToolsView::writeQR(const QString& text)
{
    if (!live() || working())
        return;
    // Nothing to encode: refused before any dialog.
    const QByteArray bytes = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters, so a text with many accented letters or emoji
    // reaches it sooner.
    if (bytes.isEmpty() || bytes.size() > LocalDropTools::maxQrBytes) {
        clearOutcome();
        m_status = LocalDropTools::message(LocalDropTools::Problem::tooLarge);
        relayout();
        return;
    }
    const DropToolsChoosers& c = DropToolsChoosers::current();
    const QString suggested = QDir::homePath() + QStringLiteral("/QR.png");
    const auto output = c.saveFile ? c.saveFile(suggested, DropImageFormat::png) : std::nullopt;
    if (!output)
        return;
    perform([=] { return LocalDropTools::qrCode(text, *output); });
}

void DropToolsView::runBatch(const QStringList& files, const DropWorkflow& workflow)
{
    if (!live() || working())
        return;
    // Checked before the folder dialog, so an oversized selection is refused without asking for a
    // destination first. Older outcomes are removed because they would hide the message.
    if (files.size() > LocalDropTools::maxBatch) {
        m_result.reset();
        m_batch.reset();
        m_status = L(QStringLiteral("dropbatch.limit"), QStringLiteral("Select up to %d images at a time."), LocalDropTools::maxBatch);
        relayout();
        return;
    }
    // The workflow's saved folder is used when it resolves; otherwise the user is asked for this
    // batch. Cancelling leaves the last outcome in place.
    std::optional<QString> folder = workflow.resolvedFolder();
    if (!folder) {
        const DropToolsChoosers& c = DropToolsChoosers::current();
        folder = c.folder ? c.folder() : std::nullopt;
        if (!folder)
            return;
    }
    const QString into = *folder;
    clearOutcome();
    // Set before the job starts, so the guards in choose, run and the accept methods turn away
    // further input until the result arrives.
    m_working = true;
    relayout();
    QPointer<DropToolsView> self(this);
    QThreadPool::globalInstance()->start([self, files, workflow, into] {
        const auto result = LocalDropTools::batch(files, workflow, into);
        // Posted to the application object, not the view, because the view may be deleted while
        // the batch runs. The callback runs on the GUI thread, where self can be tested and then
        // used without the view vanishing in between.
        QMetaObject::invokeMethod(qApp, [self, result] {
            if (!self)
                return;
            self->m_working = false;
            if (result)
                self->m_batch = result;
            else
                self->m_status = LocalDropTools::message(LocalDropTools::Problem::unsupportedOutput);
            // The category starts at warning level, so these info messages appear only when
            // logging rules enable them.
            qCInfo(lcDropTools, "batch finished: %d saved, %d failed", result ? result->saved : 0, result ? result->failed : 0);
            self->relayout();
            emit self->runFinished();
        }, Qt::QueuedConnection);
    });
}

// Starts one job in the background and brings its outcome to finish on the GUI thread. It doesn't
// check for a running job itself; run and writeQR do that before calling.
void DropToolsView::perform(Job job)
{
    clearOutcome();
    m_working = true;
    relayout();
    QPointer<DropToolsView> self(this);
    QThreadPool::globalInstance()->start([self, job = std::move(job)] {
        const LocalDropTools::Outcome outcome = job();
        // The view may be gone by now: its state goes with it.
        QMetaObject::invokeMethod(qApp, [self, outcome] {
            if (self)
                self->finish(outcome);
        }, Qt::QueuedConnection);
    });
}

// A problem outranks a text, and an outcome with neither counts as saved. A text goes to m_result,
// which makes the copy link appear. The signal comes last, when state and drawing are already up
// to date.
void DropToolsView::finish(const LocalDropTools::Outcome& outcome)
{
    m_working = false;
    if (outcome.problem)
        m_status = LocalDropTools::message(*outcome.problem);
    else if (outcome.text)
        m_result = outcome.text;
    else
        m_status = L(QStringLiteral("droptools.saved"), QStringLiteral("Saved"));
    qCInfo(lcDropTools, "%s run finished: %s", qPrintable(LocalDropTools::raw(m_tool)),
           outcome.problem ? "problem" : outcome.text ? "text found" : "saved");
    relayout();
    emit runFinished();
}

void DropToolsView::showMenu()
{
    if (!live() || working())
        return;
    QMenu menu(this);
    if (DropWorkflowStore* s = store(); s && !s->workflows().isEmpty()) {
        for (const DropWorkflow& w : s->workflows()) {
            // The action keeps the id instead of a reference into the list. select then passes
            // that id to the store.
            const QUuid id = w.id;
            menu.addAction(w.name, this, [this, id] { select(id); });
        }
        menu.addSeparator();
    }
    for (LocalDropTool t : LocalDropTools::tools())
        menu.addAction(LocalDropTools::title(t), this, [this, t] { chooseTool(t); });
    const auto frame = m_layout.frame(QStringLiteral("menu"));
    qCInfo(lcDropTools, "menu opened with %d workflows", store() ? int(store()->workflows().size()) : 0);
    // Opens under the drawn title, or at the tile's top left corner if the title has no frame.
    // exec blocks until the menu closes, so a menu on the stack lives long enough.
    menu.exec(mapToGlobal(frame ? frame->bottomLeft().toPoint() : QPoint()));
}

void DropToolsView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // Dropped first because the new environment may bring another store or none. Without this,
    // repeated calls would add connections and redraw several times per change. On the first call
    // there is nothing to disconnect, which Qt permits.
    QObject::disconnect(m_storeChanged);
    if (DropWorkflowStore* s = store())
        m_storeChanged = connect(s, &DropWorkflowStore::changed, this, [this] { relayout(); });
    relayout();
}

void DropToolsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames behind the button areas depend on the size, so they have to be computed anew.
    relayout();
}

void DropToolsView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Tests just the kind of data. Whether the current tool or workflow can use it is decided on
    // drop, so an accepted drag may still be refused there.
    if (!live() || working() || !data || (!data->hasUrls() && !data->hasText())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Plain text is accepted too, but the highlight is shown for URLs alone.
    if (data->hasUrls()) {
        m_target = true;
        relayout();
    }
}

void DropToolsView::dragLeaveEvent(QDragLeaveEvent* event)
{
    LaidOutTileView::dragLeaveEvent(event);
    m_target = false;
    relayout();
}

void DropToolsView::dropEvent(QDropEvent* event)
{
    // Cleared before the accept methods run, because they may redraw and would otherwise still
    // draw the highlight.
    m_target = false;
    const QMimeData* data = event->mimeData();
    bool taken = false;
    // URLs take precedence when a drag carries both. If they are refused, the text isn't tried
    // instead.
    if (data && data->hasUrls())
        taken = acceptUrls(data->urls());
    else if (data && data->hasText())
        taken = acceptTexts({data->text()});
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
    relayout();
}

// Brings the picture and the button areas in line with the current state, and has to run after a
// change to anything read here. The tree is laid out first, because the areas and the tooltip take
// their places from its frames.
void DropToolsView::relayout()
{
    DropToolsLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.live = live();
    const auto workflow = activeWorkflow();
    l.workflowMode = workflow.has_value();
    l.working = working();
    l.over = over();
    l.tool = m_tool;
    l.title = displayedTitle();
    l.status = status();
    l.result = m_result;
    l.batch = m_batch;
    l.line = hintText();
    // The same text labels the large tile's button and names the click layer for assistive tools
    // on smaller tiles.
    l.chooseLabel = l.workflowMode ? L(QStringLiteral("dropbatch.pickImages"), QStringLiteral("Choose Images…"))
                    : m_tool == LocalDropTool::qrWrite ? LocalDropTools::title(LocalDropTool::qrWrite)
                                                      : L(QStringLiteral("droptools.choose"), QStringLiteral("Choose File…"));
    m_layout.run(l.body().frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    setAcceptDrops(l.live);
    // Remembers the last mode logged, so frequent relayouts don't repeat the message.
    if (l.live && m_loggedMode != int(l.workflowMode)) {
        m_loggedMode = int(l.workflowMode);
        qCInfo(lcDropTools, "Drop Tools tile in %s mode", l.workflowMode ? "workflow" : "tool");
    }
    // An area that is switched off, or whose id isn't in the current drawing, gets an empty
    // rectangle and with it no clickable surface.
    const auto place = [this](DrawnButtonArea* area, const QString& id, bool on) {
        area->place(on ? m_layout.frame(id).value_or(QRectF()) : QRectF());
        area->raise();
    };
    place(m_layer, QStringLiteral("layer"), l.live && !l.working);
    place(m_menu, QStringLiteral("menu"), l.live && !l.working);
    // Needs no test for working: starting a job clears the outcomes, and the copy and show links
    // vanish from the drawing with them.
    place(m_copy, QStringLiteral("copy"), l.live);
    place(m_show, QStringLiteral("show"), l.live);
    place(m_choose, QStringLiteral("choose"), l.live && !l.working);
    m_menu->setToolTip(l.live ? l.title.toHtmlEscaped() : QString());
    m_menu->setAccessibleName(l.title);
    m_layer->setAccessibleName(l.chooseLabel);
    // place raises each area it handles, so the layer is put back at the bottom at the end. Above
    // the others it would take clicks meant for the menu or the links.
    m_layer->lower();
    if (m_batch)
        m_show->setToolTip(QString());
    // After a batch the tooltip names the first failure, or stays empty if there was none.
    // Escaping keeps a file name with tags in it from being shown as rich text.
    if (const auto statusFrame = m_layout.frame(QStringLiteral("status")); statusFrame && m_batch)
        setToolTip(kit::isolatedName(m_batch->firstFailure.value_or(QString())).toHtmlEscaped());
    else
        setToolTip(QString());
    update();
}

} // namespace qv
