#include "platform/TextRecognition.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <memory>

namespace qv::platform::TextRecognition {

namespace {

QString dataFolder()
{
    const QByteArray env = qgetenv("TESSDATA_PREFIX");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    for (const QString& d : {QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"), QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata"),
                             QStringLiteral("/usr/share/tessdata")})
        if (QDir(d).exists())
            return d;
    return {};
}

} // namespace

QStringList installedLanguages()
{
    const QString folder = dataFolder();
    QStringList out;
    if (folder.isEmpty())
        return out;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
        const QString code = f.chopped(int(sizeof(".traineddata") - 1));
        if (code != QLatin1String("osd") && !code.startsWith(QLatin1String("equ")))
            out << code;
    }
    return out;
}

Lines recognize(const QImage& picture, int deadlineMs)
{
    Lines out;
    const QStringList languages = installedLanguages();
    if (picture.isNull() || languages.isEmpty()) {
        out.status = Lines::Status::unavailable;
        return out;
    }
    // Tesseract is heavy in memory and threads: one recognition at a time.
    static QMutex one;
    const QMutexLocker lock(&one);
    tesseract::TessBaseAPI api;
    if (api.Init(dataFolder().toLocal8Bit().constData(), languages.join(QLatin1Char('+')).toLatin1().constData(),
                 tesseract::OEM_DEFAULT) != 0) {
        out.status = Lines::Status::unavailable;
        return out;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(deadlineMs);
    const int failed = api.Recognize(&monitor);
    if (monitor.deadline_exceeded()) {
        out.status = Lines::Status::timedOut;
        api.End();
        return out;
    }
    if (failed == 0) {
        const std::unique_ptr<char[]> text(api.GetUTF8Text());
        if (text)
            for (const QString& line : QString::fromUtf8(text.get()).split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    out.lines << line.trimmed();
    }
    api.End();
    return out;
}

} // namespace qv::platform::TextRecognition
