/*
 * Puts a secret on the clipboard together with its hint, both in one QMimeData so that a clipboard
 * manager never sees the text without the mark.
 */
#include "platform/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv::platform::SecretClipboard {

bool copy(const QString& text)
{
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return false;
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(concealedType), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data); // the clipboard owns it
    return true;
}

} // namespace qv::platform::SecretClipboard
