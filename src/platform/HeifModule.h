#pragma once

#include <QByteArray>
#include <QImage>
#include <QtPlugin>
#include <optional>

namespace qv::platform {

// What the HEIF module offers (libheif and its codecs, which the program
// never links): HeifPicture's work, as HeifPicture describes it. Any thread.
class HeifModule {
public:
    virtual ~HeifModule() = default;
    virtual QImage decode(const QByteArray& bytes, int longest, qint64 maxBytes) = 0;
    virtual QByteArray exifBlock(const QByteArray& bytes) = 0;
    virtual std::optional<QByteArray> encode(const QImage& picture, int quality) = 0;
};

} // namespace qv::platform

#define QvHeifModule_iid "org.quorvane.HeifModule/1"
Q_DECLARE_INTERFACE(qv::platform::HeifModule, QvHeifModule_iid)
