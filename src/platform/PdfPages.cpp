/*
 * Opens a PDF through a module loaded at run time and renders its pages onto white. open hands out
 * an object only once its document exists, so the other methods use the document without a null
 * check.
 */
#include "platform/PdfPages.h"

#include "platform/Modules.h"
#include "platform/PdfModule.h"

#include <QPainter>

namespace qv::platform {

namespace {
constexpr Modules::Module pdfModule{"pdf", "libqt6pdf6"};
} // namespace

struct PdfPages::Impl {
    std::unique_ptr<PdfDocument> document;
};

PdfPages::PdfPages()
    : d(std::make_unique<Impl>())
{
}

PdfPages::~PdfPages() = default;

QString PdfPages::package()
{
    return QLatin1String(pdfModule.package);
}

std::unique_ptr<PdfPages> PdfPages::open(const QString& path, QString* missing)
{
    PdfModule* module = Modules::load<PdfModule>(pdfModule, missing);
    if (!module)
        return nullptr;
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<PdfPages> pages(new PdfPages);
    pages->d->document = module->open(path);
    if (!pages->d->document)
        return nullptr;
    return pages;
}

int PdfPages::pageCount() const
{
    return d->document->pageCount();
}

QSizeF PdfPages::pointSize(int page) const
{
    return d->document->pointSize(page);
}

QImage PdfPages::render(int page, const QSize& pixels) const
{
    const QImage drawn = d->document->render(page, pixels);
    if (drawn.isNull())
        return {};
    // Transparent parts of the page become paper white.
    QImage out(drawn.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels and the page blends over whatever is there, so the
    // fill comes first.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, drawn);
    p.end();
    return out;
}

} // namespace qv::platform
