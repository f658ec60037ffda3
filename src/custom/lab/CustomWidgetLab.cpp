#include "CustomWidgetLab.h"

#include "custom/builder/CustomAIPrompt.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/runtime/CustomDoctor.h"
#include "custom/document/CustomHostAccess.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "services/network/WebAddress.h"
#include "custom/values/CustomFilters.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <QCoroTask>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::CustomWidgetLab {

bool Report::works() const { return decoded && blocking.isEmpty() && missing.isEmpty() && sourcesFailed == 0; }

QString printable(const QString& line)
{
    // What a server or a document says reaches a terminal: no control
    // character, line break or direction mark is written as it is.
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char32_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029
            || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        if (control)
            out += QStringLiteral("\\u{%1}").arg(uint(u), 0, 16);
        else
            out += c;
    }
    return out;
}

QStringList longValues(const CustomWidgetDefinition& widget, const CustomValueBag& values)
{
    QStringList out;
    const QList<CustomRow> rows = widget.allRows();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<CustomElement>& elements = rows[r].elements;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const CustomElement& e = elements[i];
            bool cut = false;
            for (const std::optional<QString>& t : {e.text, e.symbol, e.prefix, e.suffix,
                                                    e.action ? e.action->target : std::optional<QString>()})
                if (t && t->contains(QLatin1Char('{')))
                    CustomTokens::render(*t, values, &cut);
            if (cut)
                out.append(L(QStringLiteral("custom.issue.longValue"),
                             QStringLiteral("Row %1$d, element %2$d makes a value longer than %3$d characters; it is cut there."),
                             int(r + 1), int(i + 1), int(CustomFilters::longestValue)));
        }
    }
    return out;
}

QString Report::text() const
{
    QStringList lines;
    lines.append(QStringLiteral("json: ") + (foundJSON ? QStringLiteral("found") : QStringLiteral("NOT FOUND")));
    QString decode = QStringLiteral("decode: ");
    if (decoded)
        decode += QStringLiteral("ok");
    else {
        decode += QStringLiteral("FAILED");
        if (decodeError)
            decode += QStringLiteral(" \u2014 ") + *decodeError;
    }
    lines.append(decode);
    if (decoded)
        lines.append(QStringLiteral("widget: %1 · sizes %2 · %3 rows · %4 elements")
                         .arg(name, sizes.join(QLatin1Char(',')))
                         .arg(rows)
                         .arg(elements));
    for (const QString& r : repairs)
        lines.append(QStringLiteral("repaired: ") + r);
    for (const QString& b : blocking)
        lines.append(QStringLiteral("BLOCKING: ") + b);
    for (const QString& w : warnings)
        lines.append(QStringLiteral("warning: ") + w);
    for (const QString& s : sources)
        lines.append(QStringLiteral("source: ") + s);
    for (const QString& m : missing)
        lines.append(QStringLiteral("MISSING: ") + m);
    lines.append(QStringLiteral("values resolved: %1").arg(resolved));
    lines.append(QStringLiteral("verdict: ") + (works() ? QStringLiteral("WORKS") : QStringLiteral("BROKEN")));
    for (QString& line : lines)
        line = printable(line);
    return lines.join(QLatin1Char('\n'));
}

namespace {

Views& installedViews()
{
    static Views views;
    return views;
}

// The bag every bench run fetches into: the sample values of this moment
// without the sample answer, so that only what the sources say is data.
CustomValueBag fetchBag()
{
    CustomValueBag bag = CustomValueBag::preview(QDateTime::currentDateTime());
    bag.data.reset();
    bag.named.clear();
    return bag;
}

void store(CustomValueBag& bag, const CustomSource& source, const CustomJSON& answer)
{
    if (source.name)
        bag.named.insert(*source.name, answer);
    else
        bag.data = answer;
}

// A file source has no address of its own; its path stands for it.
QString sourceAddress(const CustomSource& source) { return shownAddress(source.address()); }

int fieldCount(const CustomJSON& answer)
{
    QStringList paths;
    CustomJSON::walk(answer.root(), QString(), paths, 400);
    return int(paths.size());
}

} // namespace

QList<CustomSource> liveSources(const CustomWidgetDefinition& widget) { return widget.sources({}); }

Checked check(const QString& reply, bool strict)
{
    Checked out;
    Report& report = out.report;
    const auto outcome = CustomWidgetImporter::read(reply, CustomWidgetImporter::Options{strict, true});
    report.foundJSON = outcome.foundJSON;
    report.repairs = outcome.repairs;
    if (!outcome.widget) {
        report.decodeError = outcome.failure;
        return out;
    }
    report.decoded = true;
    CustomWidgetDefinition widget = outcome.widget->sanitized();
    // Sanitising keeps the first rows only: say so, since the widget checked is what was kept.
    const auto countRows = [](const QList<CustomRow>& rows) {
        qsizetype n = 0;
        std::vector<const CustomRow*> pending;
        for (const CustomRow& r : rows)
            pending.push_back(&r);
        while (!pending.empty()) {
            const CustomRow* r = pending.back();
            pending.pop_back();
            ++n;
            if (r->rows)
                for (const CustomRow& nested : *r->rows)
                    pending.push_back(&nested);
        }
        return n;
    };
    if (const qsizetype given = countRows(outcome.widget->rows); given > CustomRow::maximumRows && given > countRows(widget.rows))
        report.warnings.append(CustomWidgetIssue::plain(CustomWidgetIssue::Case::layoutTooLarge).message());
    report.name = widget.name;
    for (WidgetSize s : widget.sizes)
        report.sizes.append(rawValue(s));
    report.rows = int(widget.rows.size());
    report.elements = int(widget.allElements().size());
    for (const CustomWidgetIssue& issue : widget.issues())
        (issue.isBlocking() ? report.blocking : report.warnings).append(issue.message());
    report.warnings.append(longValues(widget, fetchBag()));
    // A host on the computer's own network waits for the user's yes on the tile.
    for (const CustomSource& s : widget.allSources())
        if (!s.file && CustomSource::reachOf(s.url) == WebAddress::Reach::ownNetwork)
            if (const auto host = CustomHostAccess::homeHost(s.url))
                report.warnings.append(L(QStringLiteral("custom.issue.ownNetwork"),
                                         QStringLiteral("%@ is on this computer’s network: the widget asks it only once you "
                                                        "allow it on its tile."),
                                         *host));
    out.widget = std::move(widget);
    return out;
}

QCoro::Task<Checked> check(QString reply, CheckOptions options, CustomSourceProbe* probe)
{
    Checked out = check(reply, options.strict);
    if (!options.fetch || !out.widget)
        co_return out;
    std::unique_ptr<CustomSourceProbe> own;
    if (!probe) {
        own = std::make_unique<CustomSourceProbe>();
        probe = own.get();
    }
    Report& report = out.report;
    CustomValueBag values = fetchBag();
    // One source after the other: never more than one request in flight.
    for (const CustomSource& source : liveSources(*out.widget)) {
        const CustomSourceProbe::Result result = co_await probe->answer(source, std::nullopt);
        if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&result)) {
            ++report.sourcesFailed;
            report.sources.append(sourceAddress(source) + QStringLiteral(" \u2192 FAILED: ") + failure->message);
            continue;
        }
        const auto& answer = std::get<CustomSourceProbe::Answer>(result);
        report.sources.append(sourceAddress(source) + QStringLiteral(" \u2192 ok (%1 fields)").arg(fieldCount(answer.json)));
        store(values, source, answer.json);
    }
    if (options.repair && !options.strict) {
        CustomWidgetDoctor::Repair repair = CustomWidgetDoctor::repaired(*out.widget, values);
        out.widget = std::move(repair.definition);
        report.repairs.append(repair.lines);
    }
    for (const QString& line : longValues(*out.widget, values))
        if (!report.warnings.contains(line))
            report.warnings.append(line);
    const CustomWidgetDoctor::Diagnosis diagnosis = CustomWidgetDoctor::examine(*out.widget, values);
    report.resolved = diagnosis.passed;
    for (const CustomWidgetDoctor::Problem& problem : diagnosis.problems)
        report.missing.append(problem.line());
    if (options.png)
        renderSheet(*out.widget, values, *options.png);
    co_return out;
}

QCoro::Task<CustomValueBag> liveValues(CustomWidgetDefinition widget, CustomSourceProbe* probe)
{
    std::unique_ptr<CustomSourceProbe> own;
    if (!probe) {
        own = std::make_unique<CustomSourceProbe>();
        probe = own.get();
    }
    CustomValueBag values = fetchBag();
    for (const CustomSource& source : liveSources(widget)) {
        const CustomSourceProbe::Result result = co_await probe->answer(source, std::nullopt);
        if (const auto* answer = std::get_if<CustomSourceProbe::Answer>(&result))
            store(values, source, answer->json);
    }
    co_return values;
}

QCoro::Task<std::optional<QString>> fixRequest(QString reply, bool german, CustomSourceProbe* probe)
{
    const auto outcome = CustomWidgetImporter::read(reply, CustomWidgetImporter::Options{false, true});
    if (!outcome.widget)
        co_return std::nullopt;
    CustomWidgetDefinition widget = outcome.widget->sanitized();
    std::unique_ptr<CustomSourceProbe> own;
    if (!probe) {
        own = std::make_unique<CustomSourceProbe>();
        probe = own.get();
    }
    // The time and nothing else: no readings of this computer go into a request.
    CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
    QList<CustomWidgetDoctor::SourceError> errors;
    for (const CustomSource& source : liveSources(widget)) {
        const CustomSourceProbe::Result result = co_await probe->answer(source, std::nullopt);
        if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&result))
            errors.append({sourceAddress(source), failure->message});
        else
            store(values, source, std::get<CustomSourceProbe::Answer>(result).json);
    }
    widget = CustomWidgetDoctor::repaired(widget, values).definition;
    const auto diagnosis = CustomWidgetDoctor::examine(widget, values);
    const QStringList cookbook = CustomAIPrompt::cookbookEntries();
    co_return CustomWidgetDoctor::fixRequest(widget, values, diagnosis.problems, errors, german, cookbook);
}

void setViews(Views views) { installedViews() = std::move(views); }

const Views& views() { return installedViews(); }

bool renderSheet(const CustomWidgetDefinition& widget, const std::optional<CustomValueBag>& values, const QString& path)
{
    const SheetPainter& painter = installedViews().sheet;
    return painter && !path.isEmpty() && painter(widget, values, path);
}

QString shownAddress(const QString& address)
{
    static const QStringList secretEndings = {QStringLiteral("key"), QStringLiteral("token"), QStringLiteral("secret"),
                                              QStringLiteral("sig"), QStringLiteral("password"), QStringLiteral("auth")};
    const QString hidden = QStringLiteral("\u2026");
    QString text = address;
    // A password in the authority: "scheme://user:password@host".
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const qsizetype start = scheme + 3;
        qsizetype end = text.size();
        for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = text.indexOf(stop, start);
            if (at >= 0 && at < end)
                end = at;
        }
        const qsizetype at = text.lastIndexOf(QLatin1Char('@'), end - 1);
        if (at >= start) {
            const qsizetype colon = text.indexOf(QLatin1Char(':'), start);
            if (colon >= 0 && colon < at)
                text.replace(colon + 1, at - colon - 1, hidden);
        }
    }
    qsizetype fragment = text.indexOf(QLatin1Char('#'));
    if (fragment < 0)
        fragment = text.size();
    const qsizetype query = text.indexOf(QLatin1Char('?'));
    if (query < 0 || query > fragment)
        return text;
    QStringList items = text.mid(query + 1, fragment - query - 1).split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8()).trimmed().toLower();
        if (std::any_of(secretEndings.cbegin(), secretEndings.cend(), [&](const QString& e) { return name.endsWith(e); }))
            item = item.left(equals + 1) + hidden;
    }
    return text.left(query + 1) + items.join(QLatin1Char('&')) + text.mid(fragment);
}

std::optional<QString> readAnswer(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // Non-blocking, so that a FIFO is refused at once instead of waiting for a writer.
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largestAnswer)
        return std::nullopt;
    QByteArray data;
    char buffer[64 * 1024];
    while (data.size() <= largestAnswer) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        data.append(buffer, qsizetype(got));
    }
    if (data.size() > largestAnswer)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace qv::CustomWidgetLab
