/*
 * Shows the laps of one stopwatch as rows, renames them through a single editor row and exports
 * them as CSV. The widget keeps no book of its own: refresh() and exportCsv() each decode it from
 * m_instance, and save() reads it again, changes it, stores it and then rebuilds the rows.
 * Pressing a row passes a copy of its lap to edit(), which holds it in m_editing until cancel() or
 * a successful save(); that copy is what save() compares with the stored lap. Nothing here watches
 * the settings, so laps recorded elsewhere appear only after refresh().
 */
#include "widgets/stopwatch/StopwatchLapTable.h"

#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>

namespace qv {

namespace {

// For the screen only: the locale picks the decimal sign, so 61.239 reads "61.24" in English and
// "61,24" in German. The CSV gets its numbers from StopwatchLapBook::csv() instead.
QString lapTableDecimals(double v)
{
    return Localization::locale().toString(v, 'f', 2);
}

// Plain text at `px`, optionally bold.
QLabel* lapTableText(const QString& text, QWidget* parent, const QColor& color, int px, bool bold = false)
{
    QLabel* l = UI::label(text, UI::font(px), color, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

// The two functions share one convention on which exportCsv() relies: an empty path means the user
// cancelled, and an empty result from the writer means success.
StopwatchExportTarget StopwatchExportTarget::fileDialog()
{
    return {[](QWidget* parent, const QString& name) {
                const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                return QFileDialog::getSaveFileName(parent, QString(), folder + QLatin1Char('/') + name,
                                                    QStringLiteral("CSV (*.csv)"));
            },
            [](const QString& path, const QByteArray& bytes) -> QString {
                // QSaveFile writes to a temporary file and puts it in place of `path` in commit(),
                // so an export that fails halfway leaves an earlier file of that name as it was.
                QSaveFile file(path);
                if (!file.open(QIODevice::WriteOnly))
                    return file.errorString();
                // A short write counts as a failure too. The reason is read before
                // cancelWriting(), so it describes the write and not the cancelling.
                if (file.write(bytes) != bytes.size()) {
                    const QString why = file.errorString();
                    file.cancelWriting();
                    return why;
                }
                // Buffered data may reach the disk only here, so a full disk can still show up at
                // this point, after write() has reported every byte taken.
                if (!file.commit())
                    return file.errorString();
                return QString();
            }};
}

// Builds the fixed parts once, top to bottom: title, column headings, scrolling rows, editor,
// message. Only the content of m_rows is replaced later, by refresh(), which needs the button,
// headings and scroll area to exist and is therefore called last.
StopwatchLapTable::StopwatchLapTable(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
    , m_export(StopwatchExportTarget::fileDialog())
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // Title row: the table's name and its export.
    auto* title = new QHBoxLayout;
    title->addWidget(lapTableText(L(QStringLiteral("stopwatch.table"), QStringLiteral("Lap table")), this,
                                  m_chrome.textPrimary.toQColor(), 15, true));
    title->addStretch(1);
    m_exportButton = new QPushButton(L(QStringLiteral("stopwatch.exportCSV"), QStringLiteral("Export CSV…")), this);
    m_exportButton->setObjectName(QStringLiteral("export"));
    connect(m_exportButton, &QPushButton::clicked, this, &StopwatchLapTable::exportCsv);
    title->addWidget(m_exportButton);
    stack->addLayout(title);
    // Column headings over the rows.
    m_columns = new QWidget(this);
    auto* columns = new QHBoxLayout(m_columns);
    columns->setContentsMargins(0, 0, 0, 0);
    const QColor secondary = m_chrome.textSecondary.toQColor();
    columns->addWidget(lapTableText(L(QStringLiteral("stopwatch.lapColumn"), QStringLiteral("Lap")), m_columns,
                                    secondary, 11, true), 1);
    for (const auto& [key, english] : {std::pair{"stopwatch.splitSeconds", "Split (s)"},
                                       std::pair{"stopwatch.totalSeconds", "Total (s)"}}) {
        QLabel* l = lapTableText(L(QString::fromLatin1(key), QString::fromLatin1(english)), m_columns, secondary, 11,
                                 true);
        // The same fixed width and alignment as the number cells in refresh(); the two have to
        // change together or the headings no longer stand over their numbers.
        l->setFixedWidth(columnWidth);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columns->addWidget(l);
    }
    stack->addWidget(m_columns);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the width of the viewport, so a narrower table resizes the lap buttons and
    // eventFilter() cuts their names again. That is why no horizontal scroll bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(5);
    m_scroll->setWidget(m_rows);
    stack->addWidget(m_scroll);
    // One editor for the lap being renamed.
    m_editor = new QWidget(this);
    auto* editor = new QHBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    m_draft = new QLineEdit(m_editor);
    m_draft->setObjectName(QStringLiteral("draft"));
    m_draft->setPlaceholderText(L(QStringLiteral("custom.field.name"), QStringLiteral("Name")));
    // QLineEdit counts UTF-16 units while the book's limit counts user-perceived characters, which
    // can take several units each. The field therefore accepts 120 * 4 = 480 units and leaves the
    // exact cut to the book's encoding.
    m_draft->setMaxLength(StopwatchLapBook::maximumNameLength * 4);
    m_draft->setClearButtonEnabled(false);
    connect(m_draft, &QLineEdit::returnPressed, this, &StopwatchLapTable::save);
    editor->addWidget(m_draft, 1);
    auto* cancelButton = new QPushButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), m_editor);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    connect(cancelButton, &QPushButton::clicked, this, &StopwatchLapTable::cancel);
    editor->addWidget(cancelButton);
    auto* saveButton = new QPushButton(L(QStringLiteral("custom.save"), QStringLiteral("Save")), m_editor);
    saveButton->setObjectName(QStringLiteral("save"));
    connect(saveButton, &QPushButton::clicked, this, &StopwatchLapTable::save);
    editor->addWidget(saveButton);
    m_editor->hide();
    stack->addWidget(m_editor);
    m_message = lapTableText(QString(), this, m_chrome.textSecondary.toQColor(), 12);
    m_message->setWordWrap(true);
    m_message->hide();
    stack->addWidget(m_message);
    refresh();
}

// The export has a column for the run, which the table on screen shows as headings between the
// rows instead. The order here has to match the order of the cells in StopwatchLapBook::csv().
QStringList StopwatchLapTable::csvHeaders()
{
    return {L(QStringLiteral("stopwatch.runColumn"), QStringLiteral("Run")),
            L(QStringLiteral("stopwatch.lapColumn"), QStringLiteral("Lap")),
            L(QStringLiteral("custom.field.name"), QStringLiteral("Name")),
            L(QStringLiteral("stopwatch.splitSeconds"), QStringLiteral("Split (s)")),
            L(QStringLiteral("stopwatch.totalSeconds"), QStringLiteral("Total (s)"))};
}

void StopwatchLapTable::refresh()
{
    // takeAt() gives up ownership of the item but not of its widget, so both are deleted; the
    // closing stretch has no widget, and deleting null does nothing. Rows go at once, not through
    // deleteLater(), so refresh() must not run inside a lap button's own click handler. edit()
    // keeps to that, and the Save button lives outside m_rows.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const StopwatchLapBook book(m_instance.get().settings);
    const QColor primary = m_chrome.textPrimary.toQColor();
    const QColor secondary = m_chrome.textSecondary.toQColor();
    if (book.laps.isEmpty())
        m_rowsLayout->addWidget(lapTableText(L(QStringLiteral("stopwatch.noLaps"), QStringLiteral("No laps yet")),
                                              m_rows, secondary, 13));
    // Newest first; a book that never went past its first run needs no headings.
    const bool showRuns = book.run > 1;
    // Empty at first, so it differs from every run number and the topmost lap gets a heading. With
    // laps 1 and 2 of run 1 and lap 1 of run 2, the list reads: Run 2, lap 1, Run 1, lap 2, lap 1.
    std::optional<qint64> runAbove;
    for (auto lap = book.laps.crbegin(); lap != book.laps.crend(); ++lap) {
        if (showRuns && runAbove != lap->id.run) {
            auto* heading = lapTableText(
                L(QStringLiteral("stopwatch.runNumber"), QStringLiteral("Run %d"), lap->id.run), m_rows, secondary,
                11, true);
            heading->setObjectName(QStringLiteral("runHeading"));
            m_rowsLayout->addWidget(heading);
        }
        runAbove = lap->id.run;
        auto* row = new QWidget(m_rows);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(lapRow(*lap, row), 1);
        // Split first, then total, in the order of the column headings.
        for (const double seconds : {lap->split, lap->elapsed}) {
            QLabel* l = lapTableText(lapTableDecimals(seconds), row, primary, 13);
            l->setFixedWidth(columnWidth);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->addWidget(l);
        }
        m_rowsLayout->addWidget(row);
    }
    m_rowsLayout->addStretch(1);
    // Counts laps, not run headings. Five laps are shown at their full height; the sixth fixes the
    // area at scrollHeight with a permanent scroll bar.
    const bool scrolls = book.laps.size() > lapsBeforeScrolling;
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrolls)
        m_scroll->setFixedHeight(scrollHeight);
    else {
        m_scroll->setMinimumHeight(0);
        m_scroll->setMaximumHeight(QWIDGETSIZE_MAX);
        // Taken from the layout's hint, so it has to come after the last row and heading are
        // added.
        m_scroll->setFixedHeight(m_rows->sizeHint().height());
    }
    m_exportButton->setEnabled(!book.laps.isEmpty());
    m_columns->setVisible(!book.laps.isEmpty());
}

// The button has no text or layout of its own: its face is made of child labels that eventFilter()
// finds by object name and places. Renaming one of those labels here means renaming it there as
// well.
QPushButton* StopwatchLapTable::lapRow(const StopwatchLapBook::Lap& lap, QWidget* parent)
{
    const QColor secondary = m_chrome.textSecondary.toQColor();
    auto* button = new QPushButton(parent);
    // lapButton() looks rows up by this name; lap 3 of run 2 is "lap-2-3".
    button->setObjectName(QStringLiteral("lap-%1-%2").arg(lap.id.run).arg(lap.id.number));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    // With no text on the button, a screen reader has only this name and the description to
    // announce.
    button->setAccessibleName(L(QStringLiteral("stopwatch.renameLap"), QStringLiteral("Rename lap %d"), lap.id.number));
    button->setAccessibleDescription(lap.name);
    // The face: the number in small type when the lap has a name, the name
    // (or "Lap n") cut at the end, and a pencil. Laid out by eventFilter.
    if (!lap.name.isEmpty()) {
        QLabel* number = lapTableText(Localization::locale().toString(lap.id.number), button, secondary, 11);
        number->setObjectName(QStringLiteral("number"));
    }
    const QString title =
        lap.name.isEmpty() ? L(QStringLiteral("stopwatch.lap"), QStringLiteral("Lap %d"), lap.id.number) : lap.name;
    QLabel* name = lapTableText(title, button, m_chrome.textPrimary.toQColor(), 13);
    name->setObjectName(QStringLiteral("name"));
    // eventFilter() overwrites the label's text with the cut one, so the whole title is kept here;
    // without it a row that grows wider could not show its full name again.
    name->setProperty("fullText", title);
    auto* pencil = new QLabel(button);
    pencil->setObjectName(QStringLiteral("pencil"));
    const int side = 11;
    // 22 by 22 pixels at a ratio of 2 make an 11 by 11 glyph that stays sharp on dense screens.
    // The painter works in the logical size, hence the rectangle of `side`, and its scope ends
    // before the pixmap is handed to the label.
    QPixmap glyph(side * 2, side * 2);
    glyph.setDevicePixelRatio(2);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        SymbolLibrary::instance().draw(p, QStringLiteral("pencil"), QRectF(0, 0, side, side), secondary);
    }
    pencil->setPixmap(glyph);
    pencil->setFixedSize(side, side);
    // Lets a press on the number, name or pencil reach the button beneath.
    for (QLabel* l : button->findChildren<QLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setMinimumHeight(name->sizeHint().height() + 4);
    button->setMinimumWidth(side * 3);
    button->installEventFilter(this);
    // The lap is captured by value because the book it comes from is a local of refresh() and is
    // gone when the click arrives.
    connect(button, &QPushButton::clicked, this, [this, lap] { edit(lap); });
    return button;
}

// Only places the labels when a lap button is shown or resized. The event itself goes on to the
// base class, so the button still handles it.
bool StopwatchLapTable::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || (event->type() != QEvent::Resize && event->type() != QEvent::Show))
        return QWidget::eventFilter(watched, event);
    // Leading: number, name (cut to what is left) and pencil, 5 apart.
    const int gap = 5;
    const int height = button->height();
    int x = 0;
    if (auto* number = button->findChild<QLabel*>(QStringLiteral("number"))) {
        const QSize hint = number->sizeHint();
        number->setGeometry(x, (height - hint.height()) / 2, hint.width(), hint.height());
        x += hint.width() + gap;
    }
    auto* name = button->findChild<QLabel*>(QStringLiteral("name"));
    auto* pencil = button->findChild<QLabel*>(QStringLiteral("pencil"));
    if (name && pencil) {
        const QString full = name->property("fullText").toString();
        const QFontMetrics metrics(name->font());
        // In a button 100 wide without a number, the 11 wide pencil and the gap leave 100 - 0 - 5
        // - 11 = 84. A title 120 wide is cut to 84 and the pencil starts at 89, ending at the
        // edge; a title 40 wide takes 41 and the pencil follows at 46. The lower bound of 0 keeps
        // a very narrow button from giving a negative width.
        const int room = std::max(0, button->width() - x - gap - pencil->width());
        const int width = std::min(metrics.horizontalAdvance(full) + 1, room);
        name->setText(metrics.elidedText(full, Qt::ElideRight, width));
        name->setGeometry(x, (height - metrics.height()) / 2, width, metrics.height());
        x += width + gap;
        pencil->move(x, (height - pencil->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

// Opening another lap while one is being edited replaces both the remembered lap and the draft;
// text typed for the first one is dropped.
void StopwatchLapTable::edit(const StopwatchLapBook::Lap& lap)
{
    m_editing = lap;
    m_draft->setText(lap.name);
    m_message->hide();
    m_editor->show();
    m_draft->setFocus();
}

// Also the closing step of a successful save(). The draft text stays in the hidden field until
// edit() overwrites it.
void StopwatchLapTable::cancel()
{
    m_editing.reset();
    m_message->hide();
    m_editor->hide();
}

void StopwatchLapTable::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->show();
}

bool StopwatchLapTable::save()
{
    if (!m_editing)
        return false;
    // The desktop process may have recorded or renamed laps meanwhile.
    if (m_instance.reload)
        m_instance.reload();
    // Read after the reload, so the rename is applied to the laps as stored now and does not put
    // back an older book.
    WidgetInstance instance = m_instance.get();
    WidgetSettings settings = instance.settings.value_or(WidgetSettings{});
    // Works on the local `settings`: if forEdit() moves an unreadable book aside and the rename
    // then fails, that move is discarded with the copy, since only set() below passes anything on.
    std::optional<StopwatchLapBook> book = StopwatchLapBook::forEdit(settings);
    // An instance that is gone reads as one without laps: the lap is missing.
    if (!book || book->rename(m_editing->id, m_editing->name, m_draft->text())) {
        showMessage(L(QStringLiteral("stopwatch.renameChanged"),
                      QStringLiteral("This lap changed. Open it again to edit its name.")));
        return false; // the editor keeps what was typed
    }
    book->store(settings);
    instance.settings = settings;
    m_instance.set(instance);
    cancel();
    refresh();
    return true;
}

void StopwatchLapTable::exportCsv()
{
    const QString path = m_export.choosePath(this, QStringLiteral("Quorvane-Stopwatch.csv"));
    if (path.isEmpty())
        return; // cancelled: nothing to say
    // The book is read after the dialog closes, so laps that reached the instance while it was
    // open are exported too.
    const QByteArray bytes = StopwatchLapBook(m_instance.get().settings).csv(csvHeaders());
    const QString failure = m_export.write(path, bytes);
    if (failure.isEmpty()) {
        m_message->hide();
        return;
    }
    showMessage(L(QStringLiteral("stopwatch.exportError"), QStringLiteral("The lap table could not be exported.")));
}

// The labels come in the order refresh() created them, which is top to bottom. The list is empty
// while the book is still in its first run.
QStringList StopwatchLapTable::headings() const
{
    QStringList out;
    for (auto* l : m_rows->findChildren<QLabel*>(QStringLiteral("runHeading")))
        out << l->text();
    return out;
}

// The pointer is good only until the next refresh(), which deletes all rows.
QPushButton* StopwatchLapTable::lapButton(qint64 run, qint64 number) const
{
    return m_rows->findChild<QPushButton*>(QStringLiteral("lap-%1-%2").arg(run).arg(number));
}

} // namespace qv
