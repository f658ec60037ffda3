#pragma once

#include "services/droptools/DropWorkflow.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The single-file tools of the Drop Tools tile, in the tile's order.
enum class LocalDropTool { convert, resize, pdf, ocr, qrRead, qrWrite };

namespace LocalDropTools {

inline constexpr qint64 maxFileBytes = 104'857'600;
inline constexpr int maxBatch = 100;
inline constexpr int maxPages = 100;
inline constexpr int maxQrBytes = 1200;
inline constexpr int readingDeadlineMs = 20'000;
// No picture past this many pixels is decoded, whatever its scaled size.
inline constexpr qint64 maxPixels = 150'000'000;

const QList<LocalDropTool>& tools();
QString raw(LocalDropTool tool);
QString title(LocalDropTool tool);
QString symbol(LocalDropTool tool);

enum class Problem { unreadable, tooLarge, noText, unsupportedOutput, timedOut, pdfNotInstalled, ocrNotInstalled };
QString message(Problem problem);

// What one run gives: a problem, or the text found (none for tools that write).
struct Outcome {
    std::optional<Problem> problem;
    std::optional<QString> text;
    QString written; // the file or folder written, when any
};

struct BatchResult {
    int saved = 0;
    int failed = 0;
    std::optional<QString> firstFailure; // the first failed file's name
    QString directory;
};

// A dropped file's checks: a regular file (links followed; devices, pipes and
// folders are never opened) of at most 100 MiB.
std::optional<Problem> checkSource(const QString& path);
// Whether two paths name one file (canonical path or device and inode).
bool sameFile(const QString& a, const QString& b);

struct Loaded {
    QImage image;
    std::optional<Problem> problem;
};
// The first picture of a file, upright, its longest side at most `maximum`
// (never enlarged); with `preserveOriginal` a larger one is refused.
Loaded image(const QString& path, int maximum, bool preserveOriginal);
// The encoded file; none when it cannot be encoded (HEIC without an encoder).
std::optional<QByteArray> encode(const QImage& image, DropImageFormat format);
// Writes `bytes` as <stem>.<ext> in `folder`, or <stem>-2 ... -1024 when taken;
// never replaces a file. The path written, or the problem.
Outcome saveCopy(const QByteArray& bytes, const QString& stem, DropImageFormat format, const QString& folder);

// One tool on one file. `output` is the file (convert, resize) or the folder
// (pdf) to write to; ocr and qrRead return the lines found.
Outcome apply(LocalDropTool tool, const QString& source, DropImageFormat format, int longestSide,
              const std::optional<QString>& output);
// The pages as PDF-XXXXXXXX/001.png ... in `folder`; nothing is left on failure.
Outcome pdf(const QString& source, const QString& folder);
// A QR code of `text` as a PNG file.
Outcome qrCode(const QString& text, const QString& file);
// The text lines (`text`) or QR payloads in a picture.
Outcome visionLines(const QImage& image, bool text);

// The workflow over up to 100 files into `folder`; per-file failures are counted.
std::optional<BatchResult> batch(const QStringList& files, const DropWorkflow& workflow, const QString& folder,
                                 std::optional<Problem>* problem = nullptr);

} // namespace LocalDropTools
} // namespace qv
