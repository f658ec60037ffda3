#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <optional>

namespace qv::platform {

// Modules around small libraries that only a few features call: loaded, the
// library's relocated data costs every program that maps it (some 50-90 KB of
// private pages each), so a desktop that never calls them never maps them.
// Each does the work its front end (ExifDate, LanguageRecognizer, QrCodes)
// describes. Any thread.

// libexif: ExifDate::original.
class ExifModule {
public:
    virtual ~ExifModule() = default;
    virtual std::optional<QString> original(const QByteArray& bytes) = 0;
};

// CLD2: the top language of a text.
class LanguageModule {
public:
    struct Summary {
        QString language; // ISO 639-1
        int percent = 0;
        bool reliable = false;
    };
    virtual ~LanguageModule() = default;
    virtual std::optional<Summary> summary(const QString& text) = 0;
};

// libqrencode and zxing-cpp: QrCodes::make and QrCodes::read.
class QrModule {
public:
    virtual ~QrModule() = default;
    virtual QImage make(const QByteArray& bytes, int moduleSide) = 0;
    virtual QStringList read(const QImage& picture) = 0;
};

} // namespace qv::platform

#define QvExifModule_iid "org.quorvane.ExifModule/1"
Q_DECLARE_INTERFACE(qv::platform::ExifModule, QvExifModule_iid)
#define QvLanguageModule_iid "org.quorvane.LanguageModule/1"
Q_DECLARE_INTERFACE(qv::platform::LanguageModule, QvLanguageModule_iid)
#define QvQrModule_iid "org.quorvane.QrModule/1"
Q_DECLARE_INTERFACE(qv::platform::QrModule, QvQrModule_iid)
