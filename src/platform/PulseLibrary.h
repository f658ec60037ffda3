#pragma once

// For the files that talk to the sound server only (they carry libpulse's
// compile flags). The program does not link libpulse: its calls go through
// the sound module (libqv_sound.so), loaded on the first call, so a desktop
// that never plays, mixes or lists a device never maps libpulse and the
// codec libraries under it.

#include <QtPlugin>
#include <pulse/pulseaudio.h>

#define QV_PULSE_CALLS(X)                                                                                             \
    X(channel_map_init_stereo)                                                                                        \
    X(context_connect)                                                                                                \
    X(context_disconnect)                                                                                             \
    X(context_errno)                                                                                                  \
    X(context_get_server_info)                                                                                        \
    X(context_get_sink_info_by_name)                                                                                  \
    X(context_get_sink_info_list)                                                                                     \
    X(context_get_sink_input_info_list)                                                                               \
    X(context_get_source_info_list)                                                                                   \
    X(context_get_source_output_info_list)                                                                            \
    X(context_get_state)                                                                                              \
    X(context_new_with_proplist)                                                                                      \
    X(context_set_default_sink)                                                                                       \
    X(context_set_default_source)                                                                                     \
    X(context_set_sink_input_volume)                                                                                  \
    X(context_set_sink_mute_by_name)                                                                                  \
    X(context_set_sink_volume_by_index)                                                                               \
    X(context_set_state_callback)                                                                                     \
    X(context_set_subscribe_callback)                                                                                 \
    X(context_subscribe)                                                                                              \
    X(context_unref)                                                                                                  \
    X(cvolume_avg)                                                                                                    \
    X(cvolume_set)                                                                                                    \
    X(mainloop_dispatch)                                                                                              \
    X(mainloop_free)                                                                                                  \
    X(mainloop_get_api)                                                                                               \
    X(mainloop_new)                                                                                                   \
    X(mainloop_poll)                                                                                                  \
    X(mainloop_prepare)                                                                                               \
    X(operation_get_state)                                                                                            \
    X(operation_set_state_callback)                                                                                   \
    X(operation_unref)                                                                                                \
    X(proplist_free)                                                                                                  \
    X(proplist_gets)                                                                                                  \
    X(proplist_new)                                                                                                   \
    X(proplist_sets)                                                                                                  \
    X(stream_begin_write)                                                                                             \
    X(stream_connect_playback)                                                                                        \
    X(stream_disconnect)                                                                                              \
    X(stream_drain)                                                                                                   \
    X(stream_get_context)                                                                                             \
    X(stream_get_state)                                                                                               \
    X(stream_new)                                                                                                     \
    X(stream_set_state_callback)                                                                                      \
    X(stream_set_write_callback)                                                                                      \
    X(stream_unref)                                                                                                   \
    X(stream_write)                                                                                                   \
    X(strerror)                                                                                                       \
    X(sw_volume_from_linear)                                                                                          \
    X(sw_volume_to_linear)                                                                                            \
    X(threaded_mainloop_free)                                                                                         \
    X(threaded_mainloop_get_api)                                                                                      \
    X(threaded_mainloop_lock)                                                                                         \
    X(threaded_mainloop_new)                                                                                          \
    X(threaded_mainloop_start)                                                                                        \
    X(threaded_mainloop_stop)                                                                                         \
    X(threaded_mainloop_unlock)                                                                                       \
    X(usec_to_bytes)

namespace qv::platform {

// The libpulse calls the program makes, each named without its "pa_".
struct PulseCalls {
#define QV_PULSE_CALL(name) decltype(&::pa_##name) name;
    QV_PULSE_CALLS(QV_PULSE_CALL)
#undef QV_PULSE_CALL
};

// The sound module's root.
class SoundModule {
public:
    virtual ~SoundModule() = default;
    virtual const PulseCalls& calls() = 0;
};

// libpulse, the module loaded on the first call (any thread). Without the
// module every call does nothing and answers zero or null: no loop starts,
// so the sound stack reads as having no server.
const PulseCalls& libpulse();

} // namespace qv::platform

#define QvSoundModule_iid "org.quorvane.SoundModule/1"
Q_DECLARE_INTERFACE(qv::platform::SoundModule, QvSoundModule_iid)
