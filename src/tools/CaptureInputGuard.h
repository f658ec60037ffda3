#pragma once

#include <QObject>

namespace qv {

// While it lives, the application's widgets receive no pointer, wheel, key or
// touch input: a capture that shows real panels on the user's display runs
// no click action, however the user's pointer moves over them meanwhile.
class CaptureInputGuard : public QObject {
    Q_OBJECT
public:
    CaptureInputGuard();
    ~CaptureInputGuard() override;

    static bool isInput(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qv
