/*
 * Draws QR codes with libqrencode and reads them with ZXing. Both directions are free functions
 * without state, and bad input or failure gives a null image or an empty list.
 */
#include "platform/SmallLibraryModules.h"
#include "platform/ModuleEntry.h"


// text() as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <memory>

namespace qv::platform {

namespace {

QImage makeCode(const QByteArray& bytes, int moduleSide)
{
    if (bytes.isEmpty() || moduleSide < 1)
        return {};
    // Version 0 lets the library choose the smallest size that fits. The result is null when the
    // data is too long for a code.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width < 1)
        return {};
    // Readers need a light margin around the code. A 21-module code becomes 29 modules wide, or
    // 145 pixels with a `moduleSide` of 5.
    constexpr int quiet = 4;
    const int modules = code->width + 2 * quiet;
    QImage out(modules * moduleSide, modules * moduleSide, QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    out.fill(255);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit tells dark from light; the others describe the module's role.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSide; ++dy) {
                uchar* line = out.scanLine((y + quiet) * moduleSide + dy);
                std::fill_n(line + (x + quiet) * moduleSide, moduleSide, uchar(0));
            }
        }
    return out;
}

QStringList readCodes(const QImage& picture)
{
    QStringList out;
    if (picture.isNull())
        return out;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels, so `grey` must live until reading is done.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            out << QString::fromStdString(r.text());
    return out;
}

} // namespace

class LibQrModule final : public QrModule {
public:
    QImage make(const QByteArray& bytes, int moduleSide) override { return makeCode(bytes, moduleSide); }
    QStringList read(const QImage& picture) override { return readCodes(picture); }
};

} // namespace qv::platform

QV_MODULE(qv::platform::QrModule, qv::platform::LibQrModule)
