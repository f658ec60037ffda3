/*
 * Supplies the audio kind's tile factory, its sample devices and the small rules for texts and
 * symbols. The rules are pure functions of their arguments, so samples and live readings go
 * through the same code. The definition and both lists are built on first use and handed out by
 * reference afterwards.
 */
#include "widgets/audio/AudioWidget.h"

#include "widgets/audio/AudioView.h"

#include <cmath>

namespace qv {

namespace {

AudioDevice device(quint32 id, const char* uid, const char* name, bool output, bool input, platform::AudioTransport transport)
{
    AudioDevice d;
    d.id = id;
    d.uid = QString::fromLatin1(uid);
    d.name = QString::fromLatin1(name);
    d.hasOutput = output;
    d.hasInput = input;
    d.transport = transport;
    return d;
}

} // namespace

const WidgetDefinition& AudioWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new AudioView(size, environment); },
        {},
    };
    return definition;
}

const QList<AudioDevice>& AudioWidget::demoOutputs()
{
    using T = platform::AudioTransport;
    static const QList<AudioDevice> list = {
        device(1, "demo-mac", "Speakers", true, false, T::builtIn),
        device(2, "demo-airpods", "Headphones", true, true, T::bluetooth),
        device(3, "demo-display", "Display", true, false, T::displayPort),
        device(4, "demo-homepod", "Living Room", true, false, T::airPlay),
    };
    return list;
}

const QList<AudioDevice>& AudioWidget::demoInputs()
{
    using T = platform::AudioTransport;
    // The headphones carry the same id and uid here as in demoOutputs(), as one device that both
    // plays and records.
    static const QList<AudioDevice> list = {
        device(5, "demo-mic", "Microphone", false, true, T::builtIn),
        device(2, "demo-airpods", "Headphones", true, true, T::bluetooth),
    };
    return list;
}

QString AudioWidget::percent(std::optional<double> level)
{
    // NaN and infinity get the dash too, since llround has no defined result for them.
    if (!level || !std::isfinite(*level))
        return QStringLiteral("\u2014");
    return QString::number(std::llround(*level * 100)) + u'%';
}

QString AudioWidget::nextOutput(const QList<AudioDevice>& outputs, const QString& current)
{
    if (outputs.isEmpty())
        return current;
    // Starting at -1 makes an unknown uid land on (-1 + 1) % 4 = 0, the first output; the last of
    // four, index 3, wraps to 0 as well.
    int index = -1;
    for (int i = 0; i < outputs.size(); ++i)
        if (outputs[i].uid == current) {
            index = i;
            break;
        }
    return outputs[(index + 1) % outputs.size()].uid;
}

AudioWidget::MuteLook AudioWidget::muteLook(bool muted, std::optional<double> volume)
{
    // Mute is tested first, so a muted output at volume 0 takes the secondary colour. Unmuted at 0
    // it has the same symbol in ink, and an unknown volume shows the waves.
    if (muted)
        return {QStringLiteral("speaker.slash.fill"), true};
    if (volume && *volume == 0)
        return {QStringLiteral("speaker.slash.fill"), false};
    return {QStringLiteral("speaker.wave.2.fill"), false};
}

} // namespace qv
