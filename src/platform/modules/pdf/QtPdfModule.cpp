/*
 * Opens PDF files with Qt PDF and offers their page count, page sizes and rendered pages. The
 * module hands out a document only once it has loaded fully, so its methods can rely on a ready
 * QPdfDocument.
 */
#include "platform/PdfModule.h"
#include "platform/ModuleEntry.h"

#include <QPdfDocument>

namespace qv::platform {

namespace {

class QtPdfDocument final : public PdfDocument {
public:
    QPdfDocument document;
    int pageCount() const override { return document.pageCount(); }
    QSizeF pointSize(int page) const override { return document.pagePointSize(page); }
    // QPdfDocument::render() is not a const method, while the interface's is, hence the cast.
    QImage render(int page, const QSize& pixels) const override { return const_cast<QPdfDocument&>(document).render(page, pixels); }
};

} // namespace

class QtPdfModule final : public PdfModule {
public:
    std::unique_ptr<PdfDocument> open(const QString& path) override
    {
        auto pages = std::make_unique<QtPdfDocument>();
        // A locked file fails to load without its password: nothing asks for one.
        if (pages->document.load(path) != QPdfDocument::Error::None || pages->document.status() != QPdfDocument::Status::Ready)
            return nullptr;
        return pages;
    }
};

} // namespace qv::platform

QV_MODULE(qv::platform::PdfModule, qv::platform::QtPdfModule)
