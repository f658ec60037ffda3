#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomValueBag.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

class CustomSourceProbe;

// The test bench: what the application makes of a widget text, from the
// command line and without a window.
namespace CustomWidgetLab {

struct Report {
    bool foundJSON = false;
    bool decoded = false;
    std::optional<QString> decodeError;
    QStringList repairs;
    QStringList blocking;
    QStringList warnings;
    QStringList sources;
    QStringList missing;
    int resolved = 0;
    QString name;
    QStringList sizes;
    int rows = 0;
    int elements = 0;
    int sourcesFailed = 0;

    bool works() const;
    QString text() const;
};

struct Checked {
    Report report;
    std::optional<CustomWidgetDefinition> widget; // sanitised; none when no widget was read
};

// A report line as it may reach a terminal: control characters, line breaks
// and direction marks written as "\u{1b}".
QString printable(const QString& line);
// "Row r, element i …" for each element whose tokens make a value longer
// than a token may give, with these values.
QStringList longValues(const CustomWidgetDefinition& widget, const CustomValueBag& values);

// Reads, sanitises and validates a widget text without fetching any source.
Checked check(const QString& reply, bool strict);

struct CheckOptions {
    bool fetch = true;
    bool strict = false;
    bool repair = true;                // data paths, only when fetching and not strict
    std::optional<QString> png;        // a sheet of the widget with the fetched values
};
// The whole check: read as above, then each live source fetched once, the
// data paths repaired where the closest path is certain, and what the
// answers do not hold listed. `probe` asks the sources (a default one when
// none is given); it must outlive the task. Main thread.
QCoro::Task<Checked> check(QString reply, CheckOptions options, CustomSourceProbe* probe = nullptr);

// Sample values with every live source of the widget fetched once; failures
// leave their answer out.
QCoro::Task<CustomValueBag> liveValues(CustomWidgetDefinition widget, CustomSourceProbe* probe = nullptr);

// The widget's sources as the bench asks them: each choice at its first option.
QList<CustomSource> liveSources(const CustomWidgetDefinition& widget);

// What the bench needs of the views, which sit above this library: the
// program installs them at start-up. Without them nothing is drawn, pictured
// values are the fetched ones and no fill is measured.
using SheetPainter =
    std::function<bool(const CustomWidgetDefinition&, const std::optional<CustomValueBag>&, const QString& path)>;
struct Views {
    // Writes the sheet PNG; false when nothing was written.
    SheetPainter sheet;
    // The values a still picture of the widget shows.
    std::function<CustomValueBag(CustomValueBag, const CustomWidgetDefinition&)> pictured;
    // For each of the widget's sizes, in its order, the largest width and
    // height shares of the tile that its content fills over all its faces.
    std::function<QList<QSizeF>(const CustomWidgetDefinition&, const CustomValueBag&)> fills;
};
void setViews(Views views);
const Views& views();

// The sheet picture: the widget as desktop tiles in its first five sizes,
// drawn off screen into a PNG; false when nothing was written.
bool renderSheet(const CustomWidgetDefinition& widget, const std::optional<CustomValueBag>& values, const QString& path);

struct TemplateReport {
    QString text;
    int broken = 0;
};
// Every built-in template (or only the one with the id `only`) made, its
// sources fetched, validated, examined and measured; one headline, detail
// lines and a fill line each, then the broken count. With `pictureFolder`
// each template's sheet goes to "<folder>/<id>.png".
QCoro::Task<TemplateReport> checkTemplates(std::optional<QString> only, std::optional<QString> pictureFolder = std::nullopt,
                                           CustomSourceProbe* probe = nullptr);
// The same over any list of templates, in its order.
struct Candidate {
    QString id;
    std::function<CustomWidgetDefinition()> make;
};
QCoro::Task<TemplateReport> checkTemplates(QList<Candidate> candidates, std::optional<QString> only,
                                           std::optional<QString> pictureFolder, CustomSourceProbe* probe);

// The correction request the application would send back to the assistant
// for the widget in `reply`, after its data paths are repaired; none when the
// reply holds no widget.
QCoro::Task<std::optional<QString>> fixRequest(QString reply, bool german, CustomSourceProbe* probe = nullptr);

// An address as the bench shows it: the value of every query item whose name
// ends in "key", "token", "secret", "sig", "password" or "auth" (any case),
// and a password in the address, as "…".
QString shownAddress(const QString& address);

// The plan run: a planner answer composed into a widget (every source asked
// once through `probe`, a default one when none is given), reported line by
// line and followed by the widget's file form; `composed` is false for no
// plan or nothing composed. `png` draws the sheet. Main thread.
struct PlanRun {
    QString text;
    bool composed = false;
};
QCoro::Task<PlanRun> plan(QString answer, QString wish, std::optional<QString> png = std::nullopt,
                          CustomSourceProbe* probe = nullptr);

// The largest answer file the bench reads.
inline constexpr qint64 largestAnswer = 1024 * 1024;
// A regular file of at most 1 MiB of UTF-8, read without blocking; none
// for a missing file, a folder, a device, a FIFO, a larger file or bytes
// that are not UTF-8.
std::optional<QString> readAnswer(const QString& path);

} // namespace CustomWidgetLab
} // namespace qv
