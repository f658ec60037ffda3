#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

namespace qv::platform {

// A PDF file opened for rendering its pages (QtPdf, through its module). Use
// on one thread.
class PdfPages {
public:
    // None when the file is no PDF, is damaged or needs a password, or when
    // PDF pages are not available here (`missing` then names the package).
    static std::unique_ptr<PdfPages> open(const QString& path, QString* missing = nullptr);
    // The package that brings PDF pages.
    static QString package();
    ~PdfPages();

    int pageCount() const;
    // The page as it is shown (its rotation applied), in points.
    QSizeF pointSize(int page) const;
    // The page upright on white at `pixels`; a null picture when it fails.
    QImage render(int page, const QSize& pixels) const;

private:
    PdfPages();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::platform
