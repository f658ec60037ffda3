#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "widgets/web/WebPaneHost.h"

#include <QPointer>

class QPainter;

namespace qv {

class WidgetNotice;

// The Web Page tile: the live page in an engine pane, a notice asking for an
// address, refusing one or naming the engine's missing package, or the drawn
// browser that pictures and demo tiles show (it loads nothing).
class WebView : public TileView {
    Q_OBJECT
public:
    enum class Shown { demo, empty, refused, page, missing };

    WebView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;
    QSize sizeHint() const override;

    Shown shown() const { return m_shown; }
    // The host in the drawn browser's address bar.
    QString demoHost() const { return m_host; }
    WebPaneView* pane() const { return m_pane; }
    const WebPaneInputs& paneInputs() const { return m_inputs; }
    bool paneClickable() const { return m_clickable; }

    // The drawn browser in `rect`: roomy above 150 points, compact below.
    // `corner`: the rounding of the content area, which the page follows.
    static void paintDemoPage(QPainter& painter, const QRectF& rect, const QString& host, const Theme& theme,
                              double corner = 8);
    static double heroHeight(double height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void dropPane();
    void dropNotice();
    // The notice over a page whose renderer stopped, with its reload.
    void showStopped();

    WidgetSize m_size;
    ViewEnvironment m_env;
    Shown m_shown = Shown::demo;
    QString m_host;
    QPointer<WebPaneView> m_pane;
    bool m_clickable = false;
    WebPaneInputs m_inputs;
    QString m_missing; // the engine's package, when it is not installed
    bool m_paneStopped = false;
    WidgetNotice* m_notice = nullptr;
    std::optional<Shown> m_noticeFor;
};

} // namespace qv
