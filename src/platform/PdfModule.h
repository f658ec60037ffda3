#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QtPlugin>
#include <memory>

namespace qv::platform {

// What the PDF module offers: its documents behind plain interfaces, so that
// the program never links the PDF library.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pointSize(int page) const = 0;
    // The page as drawn, transparent where the page is.
    virtual QImage render(int page, const QSize& pixels) const = 0;
};

class PdfModule {
public:
    virtual ~PdfModule() = default;
    // None when the file is no PDF, is damaged or needs a password.
    virtual std::unique_ptr<PdfDocument> open(const QString& path) = 0;
};

} // namespace qv::platform

#define QvPdfModule_iid "org.quorvane.PdfModule/1"
Q_DECLARE_INTERFACE(qv::platform::PdfModule, QvPdfModule_iid)
