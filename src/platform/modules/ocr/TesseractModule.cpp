/*
 * Recognises text in a picture with Tesseract and returns the trimmed, non-empty lines. Each call
 * sets up its own engine and blocks until it finishes or the deadline passes.
 */
#include "platform/TextRecognitionModule.h"
#include "platform/ModuleEntry.h"


#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <memory>

namespace qv::platform {

class TesseractModule final : public TextRecognitionModule {
public:
    TextRecognition::Lines recognize(const QImage& rgb, int deadlineMs, const QByteArray& dataFolder, const QByteArray& languages) override
    {
        using Lines = TextRecognition::Lines;
        Lines out;
        tesseract::TessBaseAPI api;
        // Fails when, for instance, the language data is not in the folder.
        if (api.Init(dataFolder.constData(), languages.constData(), tesseract::OEM_DEFAULT) != 0) {
            out.status = Lines::Status::unavailable;
            return out;
        }
        api.SetPageSegMode(tesseract::PSM_AUTO);
        // Three bytes per pixel are assumed, so the picture must be in an RGB888 layout.
        api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
        tesseract::ETEXT_DESC monitor;
        monitor.set_deadline_msecs(deadlineMs);
        const int failed = api.Recognize(&monitor);
        // Tested before the return code, so a timeout is reported as such and partial text is
        // dropped.
        if (monitor.deadline_exceeded()) {
            out.status = Lines::Status::timedOut;
            api.End();
            return out;
        }
        if (failed == 0) {
            // Tesseract allocates the text with new[], hence the array form.
            const std::unique_ptr<char[]> text(api.GetUTF8Text());
            if (text)
                for (const QString& line : QString::fromUtf8(text.get()).split(QLatin1Char('\n')))
                    if (!line.trimmed().isEmpty())
                        out.lines << line.trimmed();
        }
        api.End();
        return out;
    }
};

} // namespace qv::platform

QV_MODULE(qv::platform::TextRecognitionModule, qv::platform::TesseractModule)
