// A program that owns the desktop's CLIPBOARD with what it is told, and
// keeps owning it until it is stopped or loses it; or that prints the
// clipboard's text. For the clipboard tile's live check.
// Usage: clipboard_owner text TEXT [TYPE VALUE]...   (text/plain plus extra types)
//        clipboard_owner image                         (an image only)
//        clipboard_owner file PATH                     (the UTF-8 text of a file)
//        clipboard_owner read                          (prints the text, then exits)
#include <QGuiApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (args.first() == QLatin1String("read")) {
        // Asked from the event loop, so the owner's answer can arrive.
        QTimer::singleShot(0, [clipboard] {
            const QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return app.exec();
    }
    auto* mime = new QMimeData;
    if (args.first() == QLatin1String("text") && args.size() >= 2) {
        mime->setText(args.at(1));
        for (int i = 2; i + 1 < args.size(); i += 2)
            mime->setData(args.at(i), args.at(i + 1).toUtf8());
    } else if (args.first() == QLatin1String("file") && args.size() >= 2) {
        QFile f(args.at(1));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        mime->setText(QString::fromUtf8(f.readAll()));
    } else if (args.first() == QLatin1String("image")) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        mime->setImageData(image);
    } else {
        return 2;
    }
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    std::printf("owning\n");
    std::fflush(stdout);
    // Another owner took over: nothing more to serve.
    QObject::connect(clipboard, &QClipboard::changed, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::exit(0);
    });
    return app.exec();
}
