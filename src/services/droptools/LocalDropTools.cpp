/*
 * Converts, resizes and reads dropped files, and makes QR codes. apply() runs one tool on one
 * source and writes to the output it is given; batch() runs a workflow over many files and lets
 * saveCopy() find a free name for each. Both pass the source through checkSource() and load
 * pictures with image(), which bounds their size before encode() or a reader sees them. Results
 * come back as an Outcome with a problem, a text or a path, so a caller must look at the problem
 * first.
 */
#include "services/droptools/LocalDropTools.h"

#include "platform/HeifPicture.h"
#include "platform/PdfPages.h"
#include "platform/QrCodes.h"
#include "platform/TextRecognition.h"
#include "settings/Localization.h"
#include "settings/StoredFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::LocalDropTools {

const QList<LocalDropTool>& tools()
{
    using T = LocalDropTool;
    static const QList<LocalDropTool> list{T::convert, T::resize, T::pdf, T::ocr, T::qrRead, T::qrWrite};
    return list;
}

QString raw(LocalDropTool tool)
{
    switch (tool) {
    case LocalDropTool::convert: return QStringLiteral("convert");
    case LocalDropTool::resize: return QStringLiteral("resize");
    case LocalDropTool::pdf: return QStringLiteral("pdf");
    case LocalDropTool::ocr: return QStringLiteral("ocr");
    case LocalDropTool::qrRead: return QStringLiteral("qrRead");
    case LocalDropTool::qrWrite: return QStringLiteral("qrWrite");
    }
    return {};
}

QString title(LocalDropTool tool)
{
    switch (tool) {
    case LocalDropTool::convert: return L(QStringLiteral("droptools.convert"), QStringLiteral("Convert image"));
    case LocalDropTool::resize: return L(QStringLiteral("droptools.resize"), QStringLiteral("Resize image"));
    case LocalDropTool::pdf: return L(QStringLiteral("droptools.pdf"), QStringLiteral("PDF to images"));
    case LocalDropTool::ocr: return L(QStringLiteral("droptools.ocr"), QStringLiteral("Extract text"));
    case LocalDropTool::qrRead: return L(QStringLiteral("droptools.qrRead"), QStringLiteral("Read QR code"));
    case LocalDropTool::qrWrite: return L(QStringLiteral("droptools.qrWrite"), QStringLiteral("Create QR code"));
    }
    return {};
}

QString symbol(LocalDropTool tool)
{
    switch (tool) {
    case LocalDropTool::convert: return QStringLiteral("photo");
    case LocalDropTool::resize: return QStringLiteral("arrow.down.right.and.arrow.up.left");
    case LocalDropTool::pdf: return QStringLiteral("doc.richtext");
    case LocalDropTool::ocr: return QStringLiteral("text.viewfinder");
    case LocalDropTool::qrRead:
    case LocalDropTool::qrWrite: return QStringLiteral("qrcode");
    }
    return {};
}

// One text serves several cases: tooLarge stands for file bytes, pixels, side length, PDF pages,
// the number of files in a batch and the bytes of a QR text.
QString message(Problem problem)
{
    switch (problem) {
    case Problem::unreadable: return L(QStringLiteral("droptools.unreadable"), QStringLiteral("The file could not be read."));
    case Problem::tooLarge: return L(QStringLiteral("droptools.tooLarge"), QStringLiteral("The file exceeds the size or page limit."));
    case Problem::noText: return L(QStringLiteral("droptools.noText"), QStringLiteral("No matching text or QR code was found."));
    case Problem::unsupportedOutput: return L(QStringLiteral("droptools.outputError"), QStringLiteral("The output could not be saved."));
    case Problem::timedOut:
        return L(QStringLiteral("droptools.timedOut"), QStringLiteral("The computer did not finish reading in time. Try again."));
    case Problem::pdfNotInstalled:
        return L(QStringLiteral("droptools.pdfNotInstalled"), QStringLiteral("PDF pages are not available here: install the package %1."))
            .arg(platform::PdfPages::package());
    case Problem::ocrNotInstalled:
        return L(QStringLiteral("droptools.ocrNotInstalled"), QStringLiteral("Text recognition is not available here: install the package %1."))
            .arg(platform::TextRecognition::package());
    }
    return {};
}

namespace {

Outcome failed(Problem p)
{
    return Outcome{p, std::nullopt, {}};
}

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

// Looks at the content and not the extension: bytes 4 to 7 must be "ftyp" and bytes 8 to 11 a
// listed brand. Only this main brand is compared, and a file shorter than 12 bytes is refused.
bool isHeif(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    return brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "heim" || brand == "heis" || brand == "avif";
}

QImage flattened(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    // Formats without transparency get white behind it, not black.
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    return StoredFile::writeAtomic(path, bytes, nullptr, StoredFile::Access::Shared);
}

// A stored workflow can hold any int, so the side is bounded here: 0 becomes 128, 1600 stays,
// 20000 becomes 8192.
int clampedSide(int side)
{
    return std::clamp(side, 128, 8192);
}

} // namespace

// Answers none when the file may be used. A file of exactly maxFileBytes still passes.
std::optional<Problem> checkSource(const QString& path)
{
    struct stat st {};
    // Followed: a link to a regular file is that file; to a device, refused.
    if (path.isEmpty() || ::stat(local(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return Problem::unreadable;
    if (st.st_size > maxFileBytes)
        return Problem::tooLarge;
    return std::nullopt;
}

bool sameFile(const QString& a, const QString& b)
{
    // The canonical path sees through symbolic links and "..". It is empty for a missing file,
    // hence the check, or two missing files would count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && ca == cb)
        return true;
    // Hard links have different canonical paths but share device and inode, so they are found
    // here.
    struct stat sa {}, sb {};
    return ::stat(local(a).constData(), &sa) == 0 && ::stat(local(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// With preserveOriginal a picture over the maximum side is refused; without it the picture is
// scaled down, and a smaller one is never enlarged.
Loaded image(const QString& path, int maximum, bool preserveOriginal)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size as stored, before the automatic rotation. Turning by 90 degrees changes neither the
    // longest side nor the area, so the checks hold for both.
    const QSize size = reader.size();
    if (reader.canRead() && size.isValid()) {
        const qint64 longest = std::max(size.width(), size.height());
        if (preserveOriginal && longest > maximum)
            return {{}, Problem::tooLarge};
        // Refused before decoding: the header alone can ask for gigabytes.
        if (qint64(size.width()) * size.height() > maxPixels)
            return {{}, Problem::tooLarge};
        // The limit is in megabytes at 4 bytes a pixel, with 1 added for the part the division
        // drops. A maxPixels of 100000000 would give 381 + 1 = 382.
        reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
        if (longest > maximum) {
            const double f = double(maximum) / double(longest);
            // For 6000 by 4000 and a maximum of 1600 this asks for 1600 by 1067. The lower bound
            // of 1 keeps a very thin picture, such as 10000 by 2, from rounding to a height of 0.
            reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * f))), std::max(1, int(std::lround(size.height() * f)))));
        }
        QImage out = reader.read();
        if (out.isNull())
            return {{}, Problem::unreadable};
        return {out, std::nullopt};
    }
    // Reached when Qt cannot read the file or tell its size. The brand check comes before the
    // whole file is loaded into memory.
    if (!isHeif(path))
        return {{}, Problem::unreadable};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, Problem::unreadable};
    const QByteArray bytes = f.readAll();
    // With preserveOriginal the decoder gets a far larger side than the maximum, and the check
    // below refuses the picture if it is too long.
    QImage out = platform::HeifPicture::decode(bytes, preserveOriginal ? 1 << 20 : maximum, maxPixels * 4);
    if (out.isNull())
        return {{}, Problem::unreadable};
    if (preserveOriginal && std::max(out.width(), out.height()) > maximum)
        return {{}, Problem::tooLarge};
    return {out, std::nullopt};
}

// Only PNG keeps transparency; JPEG and HEIC are flattened first. A null image gives none, so
// callers need no check of their own.
std::optional<QByteArray> encode(const QImage& image, DropImageFormat format)
{
    if (image.isNull())
        return std::nullopt;
    if (format == DropImageFormat::heic)
        return platform::HeifPicture::encode(flattened(image), 88);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == DropImageFormat::png ? "png" : "jpeg");
    writer.setQuality(88);
    if (!writer.write(format == DropImageFormat::jpg ? flattened(image) : image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// Writes the bytes under the first free name: "photo.jpg", then "photo-2.jpg", up to
// "photo-1024.jpg". If all are taken, it fails.
Outcome saveCopy(const QByteArray& bytes, const QString& stem, DropImageFormat format, const QString& folder)
{
    const QString ext = DropImageFormats::raw(format);
    // Made in the target folder itself, since a hard link cannot cross file systems. The temporary
    // name goes away with the object, while the linked name keeps the data.
    QTemporaryFile temp(folder + QStringLiteral("/.drop-XXXXXX"));
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush())
        return failed(Problem::unsupportedOutput);
    // QTemporaryFile creates files for the owner alone. The link shares the permissions, so they
    // are widened before the name appears.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    for (int n = 1; n <= 1024; ++n) {
        const QString name = (n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n)) + QLatin1Char('.') + ext;
        const QString target = folder + QLatin1Char('/') + name;
        // A hard link never replaces an existing name: the whole file appears at once, or not at all.
        if (::link(local(temp.fileName()).constData(), local(target).constData()) == 0)
            return Outcome{std::nullopt, std::nullopt, target};
        // Only a taken name moves on to the next number. An error such as a full disk would meet
        // every name alike and ends the loop.
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV)
            return failed(Problem::unsupportedOutput);
        // A file system without hard links: create the name exclusively.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The open can fail because another program took the name or because the folder
            // refuses new files. Only the first is worth another number.
            if (out.exists())
                continue;
            return failed(Problem::unsupportedOutput);
        }
        if (out.write(bytes) != bytes.size() || !out.flush()) {
            // The name was created by this call, so removing the partial file cannot hit a file of
            // the user's.
            out.remove();
            return failed(Problem::unsupportedOutput);
        }
        return Outcome{std::nullopt, std::nullopt, target};
    }
    return failed(Problem::unsupportedOutput);
}

Outcome visionLines(const QImage& image, bool text)
{
    if (image.isNull())
        return failed(Problem::unreadable);
    QStringList lines;
    if (text) {
        const auto read = platform::TextRecognition::recognize(image, readingDeadlineMs);
        if (read.status == platform::TextRecognition::Lines::Status::timedOut)
            return failed(Problem::timedOut);
        // Asked before the general unavailable status, so that the user is told which package to
        // install.
        if (read.notInstalled)
            return failed(Problem::ocrNotInstalled);
        if (read.status == platform::TextRecognition::Lines::Status::unavailable)
            return failed(Problem::unreadable);
        lines = read.lines;
    } else {
        lines = platform::QrCodes::read(image);
    }
    // Finding nothing is a problem and not an empty text, for both kinds of reading.
    if (lines.isEmpty())
        return failed(Problem::noText);
    return Outcome{std::nullopt, lines.join(QLatin1Char('\n')), {}};
}

Outcome pdf(const QString& source, const QString& folder)
{
    QString missing;
    const std::unique_ptr<platform::PdfPages> pages = platform::PdfPages::open(source, &missing);
    // Checked before the null test: without the package the answer must name it, not call the file
    // unreadable.
    if (!missing.isEmpty())
        return failed(Problem::pdfNotInstalled);
    if (!pages || pages->pageCount() < 1)
        return failed(Problem::unreadable);
    if (pages->pageCount() > maxPages)
        return failed(Problem::tooLarge);
    const QString name = QStringLiteral("PDF-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    QDir parent(folder);
    // mkdir() fails when the name exists, so the folder is always new. The clean-up below relies
    // on this: it deletes the folder with all its content.
    if (folder.isEmpty() || !parent.exists() || !parent.mkdir(name))
        return failed(Problem::unsupportedOutput);
    const QString out = parent.filePath(name);
    for (int i = 0; i < pages->pageCount(); ++i) {
        const QSizeF pt = pages->pointSize(i);
        std::optional<Problem> problem;
        // Written as "not greater than 0" so that NaN is refused as well; infinity is caught by
        // isfinite().
        if (!(pt.width() > 0) || !(pt.height() > 0) || !std::isfinite(pt.width()) || !std::isfinite(pt.height())) {
            problem = Problem::unreadable;
        } else {
            // Two pixels a point, but at most 2400 on the longest side. A page of 595 by 842
            // points becomes 1190 by 1684; one of 3000 by 2000 is scaled by 0.8 to 2400 by 1600.
            const double scale = std::min(2400.0 / std::max(pt.width(), pt.height()), 2.0);
            const QSize px(std::max(1, int(std::lround(pt.width() * scale))), std::max(1, int(std::lround(pt.height() * scale))));
            const QImage page = pages->render(i, px);
            const auto bytes = page.isNull() ? std::nullopt : encode(page, DropImageFormat::png);
            if (!bytes || !writeFile(out + QString::asprintf("/%03d.png", i + 1), *bytes))
                problem = Problem::unsupportedOutput;
        }
        if (problem) {
            // One bad page undoes the pages already written, so a folder that stays holds the
            // complete document.
            QDir(out).removeRecursively();
            return failed(*problem);
        }
    }
    return Outcome{std::nullopt, std::nullopt, out};
}

Outcome qrCode(const QString& text, const QString& file)
{
    const QByteArray bytes = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters: "é" takes two. An empty text is refused here
    // too.
    if (bytes.isEmpty() || bytes.size() > maxQrBytes)
        return failed(Problem::tooLarge);
    const QImage code = platform::QrCodes::make(bytes, 8);
    const auto png = code.isNull() ? std::nullopt : encode(code, DropImageFormat::png);
    if (!png || file.isEmpty() || !writeFile(file, *png))
        return failed(Problem::unsupportedOutput);
    return Outcome{std::nullopt, std::nullopt, file};
}

// For the picture tools the output is a file, which may be replaced; for pdf it is the folder in
// which a new one is made. The reading tools ignore it.
Outcome apply(LocalDropTool tool, const QString& source, DropImageFormat format, int longestSide, const std::optional<QString>& output)
{
    if (const auto problem = checkSource(source))
        return failed(*problem);
    switch (tool) {
    case LocalDropTool::convert:
    case LocalDropTool::resize: {
        // Convert keeps the dimensions and refuses a side over 8192. Resize uses the requested
        // side after clamping and leaves smaller pictures at their size.
        const Loaded loaded = tool == LocalDropTool::convert ? image(source, 8192, true) : image(source, clampedSide(longestSide), false);
        if (loaded.problem)
            return failed(*loaded.problem);
        // Never over the source, also through a link to it.
        if (!output || output->isEmpty() || sameFile(*output, source))
            return failed(Problem::unsupportedOutput);
        const auto bytes = encode(loaded.image, format);
        if (!bytes || !writeFile(*output, *bytes))
            return failed(Problem::unsupportedOutput);
        return Outcome{std::nullopt, std::nullopt, *output};
    }
    case LocalDropTool::pdf:
        if (!output || output->isEmpty())
            return failed(Problem::unsupportedOutput);
        return pdf(source, *output);
    case LocalDropTool::ocr:
    case LocalDropTool::qrRead: {
        // Scaled to at most 4096 on the longest side before reading, which bounds the work for
        // large photos.
        const Loaded loaded = image(source, 4096, false);
        if (loaded.problem)
            return failed(*loaded.problem);
        return visionLines(loaded.image, tool == LocalDropTool::ocr);
    }
    // Making a code starts from text, not from a source file, so it goes through qrCode() and is
    // refused here.
    case LocalDropTool::qrWrite: break;
    }
    return failed(Problem::unreadable);
}

// None is returned only when the number of files is out of range, and the problem pointer may be
// null. Otherwise a bad file is counted and the rest go on, so saved and failed add up to the
// number of files.
std::optional<BatchResult> batch(const QStringList& files, const DropWorkflow& workflow, const QString& folder, std::optional<Problem>* problem)
{
    if (files.isEmpty() || files.size() > maxBatch) {
        if (problem)
            *problem = Problem::tooLarge;
        return std::nullopt;
    }
    BatchResult result;
    result.directory = folder;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        bool ok = !checkSource(path).has_value();
        if (ok) {
            const Loaded loaded = image(path, clampedSide(workflow.longestSide), false);
            const auto bytes = loaded.problem ? std::nullopt : encode(loaded.image, workflow.format);
            // The number is the place in the batch, not the count of saved files: if the second of
            // three fails, a prefix "Trip" leaves "Trip-001" and "Trip-003".
            ok = bytes && !saveCopy(*bytes, workflow.fileStem(path, int(i + 1)), workflow.format, folder).problem;
        }
        if (ok) {
            ++result.saved;
        } else {
            ++result.failed;
            if (!result.firstFailure)
                result.firstFailure = QFileInfo(path).fileName();
        }
    }
    return result;
}

} // namespace qv::LocalDropTools
