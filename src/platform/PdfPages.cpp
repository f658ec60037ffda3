#include "platform/PdfPages.h"

#include <QPainter>
#include <QPdfDocument>

namespace qv::platform {

struct PdfPages::Impl {
    QPdfDocument document;
};

PdfPages::PdfPages()
    : d(std::make_unique<Impl>())
{
}

PdfPages::~PdfPages() = default;

std::unique_ptr<PdfPages> PdfPages::open(const QString& path)
{
    std::unique_ptr<PdfPages> pages(new PdfPages);
    // A locked file fails to load without its password: nothing asks for one.
    if (pages->d->document.load(path) != QPdfDocument::Error::None || pages->d->document.status() != QPdfDocument::Status::Ready)
        return nullptr;
    return pages;
}

int PdfPages::pageCount() const
{
    return d->document.pageCount();
}

QSizeF PdfPages::pointSize(int page) const
{
    return d->document.pagePointSize(page);
}

QImage PdfPages::render(int page, const QSize& pixels) const
{
    const QImage drawn = d->document.render(page, pixels);
    if (drawn.isNull())
        return {};
    // Transparent parts of the page become paper white.
    QImage out(drawn.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, drawn);
    p.end();
    return out;
}

} // namespace qv::platform
