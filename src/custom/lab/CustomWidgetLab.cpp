#include "CustomWidgetLab.h"

#include "custom/importer/CustomWidgetImporter.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::CustomWidgetLab {

bool Report::works() const { return decoded && blocking.isEmpty() && missing.isEmpty() && sourcesFailed == 0; }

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
    return lines.join(QLatin1Char('\n'));
}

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
    report.name = widget.name;
    for (WidgetSize s : widget.sizes)
        report.sizes.append(rawValue(s));
    report.rows = int(widget.rows.size());
    report.elements = int(widget.allElements().size());
    for (const CustomWidgetIssue& issue : widget.issues())
        (issue.isBlocking() ? report.blocking : report.warnings).append(issue.message());
    out.widget = std::move(widget);
    return out;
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
