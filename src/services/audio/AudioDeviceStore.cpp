/*
 * Keeps a cached picture of the sound devices that is replaced whole by readings from the backend.
 * Commands leave the cached lists, volume and mute flags alone: when one succeeds, it normally
 * ends in `commandDone`, and the reading that follows brings the new values in through `apply`. A
 * command counter ties the two paths together, so a reading that overlapped the end of a command
 * is dropped and repeated. For outputs without a hardware mute, the level saved by the mute
 * command is what `readLevels` later uses to tell a muted output from one merely at 0.
 */
#include "services/audio/AudioDeviceStore.h"

#include "platform/PulseAudioDevices.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcAudio, "quorvane.audio", QtWarningMsg)

namespace qv {

namespace {
// While a live view waits for a sound server that is not there.
constexpr int serverRetryMs = 3000;
constexpr int serverRetryCapMs = 30000;
} // namespace

AudioDeviceStore& AudioDeviceStore::shared()
{
    // Created on the first call and never deleted, so the reference stays valid during static
    // destruction at exit.
    static AudioDeviceStore* store = new AudioDeviceStore(std::make_unique<platform::PulseAudioDevices>());
    return *store;
}

AudioDeviceStore::AudioDeviceStore(std::unique_ptr<platform::AudioDeviceBackend> backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_retry(serverRetryMs, serverRetryCapMs, [this] { refresh(); })
{
    connect(m_backend.get(), &platform::AudioDeviceBackend::changed, this, &AudioDeviceStore::refresh);
}

AudioDeviceStore::~AudioDeviceStore() = default;

std::optional<AudioDevice> AudioDeviceStore::defaultOutput() const
{
    // The default's uid can name a device that is not among the outputs; the search then ends
    // without a result.
    if (!m_defaultOutputUID)
        return std::nullopt;
    for (const AudioDevice& d : m_outputs)
        if (d.uid == *m_defaultOutputUID)
            return d;
    return std::nullopt;
}

bool AudioDeviceStore::canMute() const
{
    // The muted test matters for an emulated mute: its volume is 0, yet it must still be possible
    // to unmute it.
    return m_hardwareMute || m_outputMuted || (m_outputVolume && *m_outputVolume > 0);
}

void AudioDeviceStore::retain()
{
    if (m_users++ > 0)
        return;
    refresh();
    m_backend->listen(true);
}

void AudioDeviceStore::release()
{
    const int old = m_users;
    // From 2 users to 1, listening goes on; from 1 to 0 it stops. A surplus call at 0 leaves the
    // count at 0 and repeats the stop.
    m_users = std::max(0, old - 1);
    if (old > 1)
        return;
    m_backend->listen(false);
    m_retry.stop();
}

void AudioDeviceStore::refresh()
{
    // However many requests arrive during a reading, they collapse into one flag and so one
    // further reading.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    // If the counter is 4 here and 5 when the answer comes, a command ended in between and the
    // answer is not applied.
    m_readingSince = m_commands;
    m_backend->read([this](platform::AudioSystemState state) {
        m_reading = false;
        // A command that ended meanwhile may have changed what was read.
        if (m_readingSince != m_commands)
            m_readAgain = true;
        else
            apply(state);
        // The flag is cleared before `refresh` runs, so a request made during the new reading can
        // set it again.
        if (std::exchange(m_readAgain, false))
            refresh();
    });
}

void AudioDeviceStore::apply(const platform::AudioSystemState& state)
{
    // Copies of all the published state are compared afterwards, so a reading that finds nothing
    // new emits no signal.
    const auto before = std::tuple(m_outputs, m_inputs, m_defaultOutputUID, m_defaultInputUID, m_outputVolume, m_outputMuted,
                                   m_hardwareMute, m_reachable);
    m_reachable = state.reachable;
    m_outputs.clear();
    m_inputs.clear();
    for (const AudioDevice& d : state.devices) {
        // A device with both directions goes into both lists.
        if (d.hasOutput)
            m_outputs.append(d);
        if (d.hasInput)
            m_inputs.append(d);
    }
    m_defaultOutputUID = state.defaultOutput.isEmpty() ? std::nullopt : std::optional(state.defaultOutput);
    m_defaultInputUID = state.defaultInput.isEmpty() ? std::nullopt : std::optional(state.defaultInput);
    // `defaultOutput` searches the members, so the lists and the default uid must be filled in
    // before this call.
    if (const std::optional<AudioDevice> output = defaultOutput()) {
        readLevels(output->uid, state.outputLevels);
    } else {
        m_outputVolume.reset();
        m_outputMuted = false;
        m_hardwareMute = false;
    }
    followServer();
    const auto after = std::tuple(m_outputs, m_inputs, m_defaultOutputUID, m_defaultInputUID, m_outputVolume, m_outputMuted,
                                  m_hardwareMute, m_reachable);
    if (before != after)
        emit changed();
}

void AudioDeviceStore::readLevels(const QString& uid, const platform::AudioLevels& levels)
{
    m_hardwareMute = levels.hardwareMute;
    m_outputVolume = levels.volume;
    if (m_hardwareMute) {
        m_outputMuted = levels.muted;
        return;
    }
    // Raising an emulated-muted output by any means ends its mute.
    if (m_outputVolume && *m_outputVolume > 0)
        m_muteMemory.remove(uid);
    // With 0.4 saved, a reading of 0 means muted. A reading of 0 with nothing saved is just a
    // volume of 0.
    m_outputMuted = m_muteMemory.contains(uid) && m_outputVolume && *m_outputVolume == 0;
}

void AudioDeviceStore::followServer()
{
    if (m_users > 0 && !m_reachable)
        m_retry.schedule();
    else if (m_users > 0)
        m_retry.found();
    else
        m_retry.stop();
}

void AudioDeviceStore::commandDone()
{
    // Counting comes before the refresh, so a reading already under way is recognised as stale
    // when it answers.
    ++m_commands;
    refresh();
}

void AudioDeviceStore::select(const AudioDevice& device, bool output)
{
    m_backend->makeDefault(device, output, [this, output](bool ok) {
        if (ok) {
            commandDone();
            return;
        }
        // The device's name may name a person: it stays out of the log.
        qCWarning(lcAudio).nospace() << "Could not switch the default " << (output ? "output" : "input") << ".";
    });
}

void AudioDeviceStore::cycleOutput()
{
    if (m_outputs.size() < 2)
        return;
    // With -1, an unknown default leads to the first output. With three outputs and the default at
    // 2, (2 + 1) % 3 wraps to 0.
    int index = -1;
    for (int i = 0; i < m_outputs.size(); ++i) {
        if (m_defaultOutputUID && m_outputs[i].uid == *m_defaultOutputUID) {
            index = i;
            break;
        }
    }
    select(m_outputs[(index + 1) % m_outputs.size()], true);
}

void AudioDeviceStore::setOutputVolume(float level)
{
    // Clamping would let a NaN through, as all its comparisons are false.
    if (std::isnan(level) || !defaultOutput())
        return;
    level = std::clamp(level, 0.0f, 1.0f);
    if (m_volumeUnderWay) {
        m_waitingVolume = level; // the latest wins
        return;
    }
    sendVolume(level);
}

void AudioDeviceStore::sendVolume(float level)
{
    // Looked up anew for each send: a level that waited goes to whichever output is the default by
    // then.
    const std::optional<AudioDevice> output = defaultOutput();
    if (!output)
        return;
    m_volumeUnderWay = true;
    m_backend->setVolume(output->uid, level, [this, level](bool ok) {
        m_volumeUnderWay = false;
        // The waiting level goes out even if the previous change failed, and no reading is asked
        // for until the last one is done.
        if (const std::optional<float> next = std::exchange(m_waitingVolume, std::nullopt)) {
            sendVolume(*next);
            return;
        }
        if (!ok)
            return;
        // Turning up an output muted in hardware also unmutes it; `setMuted` then asks for the
        // reading itself.
        if (level > 0 && m_outputMuted && m_hardwareMute) {
            setMuted(false);
            return;
        }
        commandDone();
    });
}

void AudioDeviceStore::setMuted(bool muted)
{
    const std::optional<AudioDevice> output = defaultOutput();
    if (!output)
        return;
    // The callbacks keep this uid, so a level is saved or forgotten for the output the command
    // went to, even if the default changes meanwhile.
    const QString uid = output->uid;
    if (m_hardwareMute) {
        m_backend->setMute(uid, muted, [this](bool ok) {
            if (ok)
                commandDone();
        });
        return;
    }
    if (muted) {
        // Saving a level of 0 would make the later unmute restore silence.
        if (!m_outputVolume || *m_outputVolume <= 0)
            return;
        const float previous = *m_outputVolume;
        m_backend->setVolume(uid, 0, [this, uid, previous](bool ok) {
            if (!ok)
                return;
            // Saved before the new reading, because `readLevels` reports the mute only if it finds
            // the uid here.
            m_muteMemory.insert(uid, previous);
            commandDone();
        });
        return;
    }
    const auto saved = m_muteMemory.constFind(uid);
    if (saved == m_muteMemory.constEnd())
        return;
    m_backend->setVolume(uid, *saved, [this, uid](bool ok) {
        if (!ok)
            return;
        // Forgotten only after success, so a failed unmute can be tried again with the same level.
        m_muteMemory.remove(uid);
        commandDone();
    });
}

} // namespace qv
