#include "platform/PdfModule.h"

#include <QObject>
#include <QPdfDocument>

namespace qv::platform {

namespace {

class QtPdfDocument final : public PdfDocument {
public:
    QPdfDocument document;
    int pageCount() const override { return document.pageCount(); }
    QSizeF pointSize(int page) const override { return document.pagePointSize(page); }
    QImage render(int page, const QSize& pixels) const override { return const_cast<QPdfDocument&>(document).render(page, pixels); }
};

} // namespace

class QtPdfModule final : public QObject, public PdfModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvPdfModule_iid)
    Q_INTERFACES(qv::platform::PdfModule)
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

#include "QtPdfModule.moc"
