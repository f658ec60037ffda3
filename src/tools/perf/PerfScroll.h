#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QWidget;

namespace qv {

struct PerfFrameRun;
struct PerfSection;

// The settings window's performance harness: for each named section it builds
// the live settings window off screen on fresh stores, times its opening and,
// once it settled, writes its widget census and pictures, its main-thread load
// at rest, its scroll, resize, chrome-switch and pane-switch frame times and at the end a
// memory report: one tab-separated results file, echoed on standard error.
// Everything runs on timers of the main event loop; nothing is shown on screen
// and nothing the user keeps is written.
class PerfScroll : public QObject {
    Q_OBJECT
public:
    // Reads "--perf-scroll OUT [SECTION…] [--energy MODE] [--liquid]" from the
    // whole argument list and runs the harness in the application's event loop.
    // Ends the process: 2 on a bad line (no output), 1 when the results file
    // could not be written, else 0.
    [[noreturn]] static void run(const QStringList& arguments);

    // The scroll areas worth scrolling: content more than 40 points taller than
    // the viewport, depth first, widest first (found order among equals).
    static QList<QAbstractScrollArea*> scrollers(QWidget* root);
    // How far an area scrolls vertically, in points.
    static double scrollRange(const QAbstractScrollArea* area);

    ~PerfScroll() override;

private:
    PerfScroll(QString out, QStringList sections, bool liquid, QString energy);

    void next();
    double build(const QString& name);
    void settled(const QString& name);
    void endSheets();
    void recordLayers(const QString& name);
    void shoot(const QString& name);
    void idle(const QString& name);
    void scroll(const QString& name, QList<QPointer<QAbstractScrollArea>> list);
    void resize(const QString& name);
    void switchChrome(const QString& name);
    void switchPanes(const QString& name, QStringList kinds);
    void sectionDone();
    void closeWindow();
    void finish();

    // Measures `count` frames, each after `step(i)` (i from 1), one per turn of
    // the event loop; fewer when the window goes away.
    void frames(int count, std::function<void(int)> step, std::function<void(QList<double>)> done);
    void tick(const std::shared_ptr<PerfFrameRun>& run);
    // One frame now: posted layouts, the content's layout, a synchronous
    // repaint of the window; its time in milliseconds.
    double frame();
    void after(double seconds, std::function<void()> body);
    void settle(int passes, int ms);

    bool measuresMemory() const;
    static double footprintMB();
    void noteOpenFootprint();
    void reportMemory();

    QString m_out;
    QStringList m_sections;
    bool m_liquid = false;
    QString m_energy;
    std::unique_ptr<PerfSection> m_section;
    QStringList m_lines;
    QStringList m_switchKinds;
    double m_openFootprint = 0;
    double m_startFootprint = 0;
};

} // namespace qv
