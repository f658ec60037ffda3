#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace qv::test {

// Points the data folder, preferences and caches of this process at a fresh
// temporary folder for the lifetime of the object, and restores them after.
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString configDir() const { return m_dir.path() + QStringLiteral("/config"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldSupport, m_oldConfig, m_oldData, m_oldCache;
    bool m_hadSupport = false, m_hadConfig = false, m_hadData = false, m_hadCache = false;
};

// Where a test writes pictures for a reviewer: the folder the environment
// variable names (made when missing, kept), else a temporary folder that goes
// with this object, so that a test run leaves nothing behind.
class ReviewPictureDir {
public:
    explicit ReviewPictureDir(const char* variable);
    ReviewPictureDir(const ReviewPictureDir&) = delete;
    ReviewPictureDir& operator=(const ReviewPictureDir&) = delete;

    QString path() const { return m_kept.isEmpty() ? m_temp.path() : m_kept; }
    QString filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_temp;
    QString m_kept;
};

// A transparent picture of `size` with `paint(painter, size)` drawn on it.
template <typename Paint>
QImage paintInto(QSize size, Paint paint)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QSizeF(size));
    return image;
}

// Whether no pixel of the picture has any opacity.
inline bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Spins the event loop until the predicate holds or the time runs out.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

} // namespace qv::test
