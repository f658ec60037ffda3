/*
 * Finds the language data, loads the recognition module on demand and passes it the picture with
 * every usable language. The data folder is looked up again at each call, so newly added languages
 * count without a restart.
 */
#include "platform/TextRecognition.h"

#include "platform/Modules.h"
#include "platform/TextRecognitionModule.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>


namespace qv::platform::TextRecognition {

namespace {

constexpr Modules::Module ocrModule{"ocr", "libtesseract5"};

QString dataFolder()
{
    const QByteArray env = qgetenv("TESSDATA_PREFIX");
    // Taken without checking that the folder exists; one without data files ends as an empty
    // language list.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    for (const QString& d : {QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"), QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata"),
                             QStringLiteral("/usr/share/tessdata")})
        if (QDir(d).exists())
            return d;
    return {};
}

} // namespace

QString package()
{
    return QLatin1String(ocrModule.package);
}

QStringList installedLanguages()
{
    const QString folder = dataFolder();
    QStringList out;
    if (folder.isEmpty())
        return out;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
        // sizeof counts the closing null, hence the minus 1: "eng.traineddata" loses 12 characters
        // and leaves "eng".
        const QString code = f.chopped(int(sizeof(".traineddata") - 1));
        // These hold orientation, script and equation data, not a language to read text in.
        if (code != QLatin1String("osd") && !code.startsWith(QLatin1String("equ")))
            out << code;
    }
    return out;
}

Lines recognize(const QImage& picture, int deadlineMs)
{
    Lines out;
    const QStringList languages = installedLanguages();
    // Checked before the module is loaded; notInstalled stays false, as the package is not what
    // stopped it.
    if (picture.isNull() || languages.isEmpty()) {
        out.status = Lines::Status::unavailable;
        return out;
    }
    TextRecognitionModule* module = Modules::load<TextRecognitionModule>(ocrModule);
    if (!module) {
        out.status = Lines::Status::unavailable;
        out.notInstalled = true;
        return out;
    }
    // Tesseract is heavy in memory and threads: one recognition at a time.
    static QMutex one;
    const QMutexLocker lock(&one);
    // The names come sorted, so "eng" and "deu" are passed as "deu+eng".
    return module->recognize(picture.convertToFormat(QImage::Format_RGB888), deadlineMs, dataFolder().toLocal8Bit(),
                             languages.join(QLatin1Char('+')).toLatin1());
}

} // namespace qv::platform::TextRecognition
