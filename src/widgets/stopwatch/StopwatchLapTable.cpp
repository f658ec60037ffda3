#include "widgets/stopwatch/StopwatchLapTable.h"

#include "settings/Localization.h"
#include "widgets/common/OptionRows.h"
#include "widgets/stopwatch/StopwatchLapBook.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>

namespace qv {

namespace {

QString lapTableDecimals(double v)
{
    return Localization::locale().toString(v, 'f', 2);
}

// Plain text at `px`, optionally bold.
QLabel* lapTableText(const QString& text, QWidget* parent, const QColor& color, int px, bool bold = false)
{
    QLabel* l = OptionRows::text(text, px, color, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

StopwatchExportTarget StopwatchExportTarget::fileDialog()
{
    return {[](QWidget* parent, const QString& name) {
                const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                return QFileDialog::getSaveFileName(parent, QString(), folder + QLatin1Char('/') + name,
                                                    QStringLiteral("CSV (*.csv)"));
            },
            [](const QString& path, const QByteArray& bytes) -> QString {
                QSaveFile file(path);
                if (!file.open(QIODevice::WriteOnly))
                    return file.errorString();
                if (file.write(bytes) != bytes.size()) {
                    const QString why = file.errorString();
                    file.cancelWriting();
                    return why;
                }
                if (!file.commit())
                    return file.errorString();
                return QString();
            }};
}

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
        l->setFixedWidth(columnWidth);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columns->addWidget(l);
    }
    stack->addWidget(m_columns);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    m_scroll->setWidget(m_rows);
    stack->addWidget(m_scroll);
    m_message = lapTableText(QString(), this, QColor(255, 59, 48), 12);
    m_message->setWordWrap(true);
    m_message->hide();
    stack->addWidget(m_message);
    refresh();
}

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
    // Runs newest first, each run's laps in the order taken.
    QList<qint64> runs;
    for (const auto& lap : book.laps)
        if (!runs.contains(lap.id.run))
            runs << lap.id.run;
    std::sort(runs.begin(), runs.end(), std::greater<>());
    // A book that never went past its first run needs no headings.
    const bool showRuns = book.run > 1;
    for (qint64 run : runs) {
        if (showRuns) {
            auto* heading = lapTableText(L(QStringLiteral("stopwatch.runNumber"), QStringLiteral("Run %d"), run),
                                          m_rows, secondary, 12, true);
            heading->setObjectName(QStringLiteral("runHeading"));
            m_rowsLayout->addWidget(heading);
        }
        for (const auto& lap : book.laps) {
            if (lap.id.run != run)
                continue;
            auto* row = new QWidget(m_rows);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(lapTableText(QString::number(lap.id.number), row, secondary, 13));
            auto* name = new QLineEdit(lap.name, row);
            name->setPlaceholderText(L(QStringLiteral("stopwatch.lap"), QStringLiteral("Lap %d"), lap.id.number));
            name->setMaxLength(StopwatchLapBook::maximumNameLength * 4);
            name->setObjectName(QStringLiteral("name-%1-%2").arg(lap.id.run).arg(lap.id.number));
            const QString shown = lap.name;
            const qint64 number = lap.id.number;
            connect(name, &QLineEdit::editingFinished, this, [this, name, run, number, shown] {
                if (name->text() != shown)
                    rename(run, number, shown, name->text());
            });
            h->addWidget(name, 1);
            for (const double seconds : {lap.split, lap.elapsed}) {
                QLabel* l = lapTableText(lapTableDecimals(seconds), row, primary, 13);
                l->setFixedWidth(columnWidth);
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                h->addWidget(l);
            }
            m_rowsLayout->addWidget(row);
        }
    }
    m_rowsLayout->addStretch(1);
    const bool scrolls = book.laps.size() > lapsBeforeScrolling;
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (scrolls)
        m_scroll->setFixedHeight(scrollHeight);
    else {
        m_scroll->setMinimumHeight(0);
        m_scroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_scroll->setFixedHeight(m_rows->sizeHint().height());
    }
    m_exportButton->setEnabled(!book.laps.isEmpty());
    m_columns->setVisible(!book.laps.isEmpty());
}

bool StopwatchLapTable::rename(qint64 run, qint64 number, const QString& from, const QString& to)
{
    // The desktop process may have recorded or renamed laps meanwhile.
    if (m_instance.reload)
        m_instance.reload();
    WidgetInstance instance = m_instance.get();
    WidgetSettings settings = instance.settings.value_or(WidgetSettings{});
    StopwatchLapBook book(settings);
    if (book.rename({run, number}, from, to)) {
        m_message->setText(L(QStringLiteral("stopwatch.renameChanged"),
                             QStringLiteral("This lap changed. Open it again to edit its name.")));
        m_message->show();
        return false; // the editor keeps what was typed
    }
    book.store(settings);
    instance.settings = settings;
    m_instance.set(instance);
    m_message->hide();
    refresh();
    return true;
}

void StopwatchLapTable::exportCsv()
{
    const QString path = m_export.choosePath(this, QStringLiteral("Quorvane-Stopwatch.csv"));
    if (path.isEmpty())
        return; // cancelled: nothing to say
    const QByteArray bytes = StopwatchLapBook(m_instance.get().settings).csv(csvHeaders());
    const QString failure = m_export.write(path, bytes);
    if (failure.isEmpty()) {
        m_message->hide();
        return;
    }
    m_message->setText(L(QStringLiteral("stopwatch.exportError"), QStringLiteral("The lap table could not be exported.")));
    m_message->show();
}

QStringList StopwatchLapTable::headings() const
{
    QStringList out;
    for (auto* l : m_rows->findChildren<QLabel*>(QStringLiteral("runHeading")))
        out << l->text();
    return out;
}

QLineEdit* StopwatchLapTable::nameEditor(qint64 run, qint64 number) const
{
    return m_rows->findChild<QLineEdit*>(QStringLiteral("name-%1-%2").arg(run).arg(number));
}

} // namespace qv
