#pragma once

#include "platform/TextRecognition.h"

#include <QtPlugin>

namespace qv::platform {

// What the text recognition module offers (Tesseract, which the program never
// links). Any thread; the caller runs one recognition at a time.
class TextRecognitionModule {
public:
    virtual ~TextRecognitionModule() = default;
    // `languages` joined as Tesseract takes them ("eng+deu"), read from `dataFolder`.
    virtual TextRecognition::Lines recognize(const QImage& rgb888, int deadlineMs, const QByteArray& dataFolder,
                                             const QByteArray& languages) = 0;
};

} // namespace qv::platform

#define QvTextRecognitionModule_iid "org.quorvane.TextRecognitionModule/1"
Q_DECLARE_INTERFACE(qv::platform::TextRecognitionModule, QvTextRecognitionModule_iid)
