/*
 * Turns one list of libpulse function names into a table of calls, which callers reach through
 * libpulse(). The list is a macro that takes another macro: expanded with QV_LIBRARY_FIELD it
 * makes the fields of PulseCalls, and expanded with QV_LIBRARY_SILENT in the source file it makes
 * the fallback for each of them. The pulse header supplies the types and constants, which callers
 * use directly, while functions go through the table. The interface declared at the end is typed
 * on that same table, so the program and the sound module both depend on its layout.
 */
#pragma once

// For the files that talk to the sound server only (they carry libpulse's
// compile flags). The program does not link libpulse: its calls go through
// the sound module (libqv_sound.so), loaded on the first call, so a desktop
// that never plays, mixes or lists a device never maps libpulse and the
// codec libraries under it.

#include "platform/LibraryCalls.h"

#include <QtPlugin>
#include <pulse/pulseaudio.h>

// Each entry gives the prefix and the rest of the name apart, so pa_cvolume_avg is called as
// libpulse().cvolume_avg(...). A function missing here is no member of the table, and using it
// that way does not compile. Entries carry no separator: the macro passed as X brings its own
// semicolon or comma. Every line but the last needs its closing backslash, so an entry added at
// the end means giving one to the line before it. A // comment among the entries would swallow the
// rest of the list, because the lines are joined before comments are removed.
#define QV_PULSE_CALLS(X)                                                                                              \
    X(pa_, channel_map_init_stereo)                                                                                    \
    X(pa_, context_connect)                                                                                            \
    X(pa_, context_disconnect)                                                                                         \
    X(pa_, context_errno)                                                                                              \
    X(pa_, context_get_server_info)                                                                                    \
    X(pa_, context_get_sink_info_by_name)                                                                              \
    X(pa_, context_get_sink_info_list)                                                                                 \
    X(pa_, context_get_sink_input_info_list)                                                                           \
    X(pa_, context_get_source_info_list)                                                                               \
    X(pa_, context_get_source_output_info_list)                                                                        \
    X(pa_, context_get_state)                                                                                          \
    X(pa_, context_new_with_proplist)                                                                                  \
    X(pa_, context_set_default_sink)                                                                                   \
    X(pa_, context_set_default_source)                                                                                 \
    X(pa_, context_set_sink_input_volume)                                                                              \
    X(pa_, context_set_sink_mute_by_name)                                                                              \
    X(pa_, context_set_sink_volume_by_index)                                                                           \
    X(pa_, context_set_state_callback)                                                                                 \
    X(pa_, context_set_subscribe_callback)                                                                             \
    X(pa_, context_subscribe)                                                                                          \
    X(pa_, context_unref)                                                                                              \
    X(pa_, cvolume_avg)                                                                                                \
    X(pa_, cvolume_set)                                                                                                \
    X(pa_, mainloop_dispatch)                                                                                          \
    X(pa_, mainloop_free)                                                                                              \
    X(pa_, mainloop_get_api)                                                                                           \
    X(pa_, mainloop_new)                                                                                               \
    X(pa_, mainloop_poll)                                                                                              \
    X(pa_, mainloop_prepare)                                                                                           \
    X(pa_, operation_get_state)                                                                                        \
    X(pa_, operation_set_state_callback)                                                                               \
    X(pa_, operation_unref)                                                                                            \
    X(pa_, proplist_free)                                                                                              \
    X(pa_, proplist_gets)                                                                                              \
    X(pa_, proplist_new)                                                                                               \
    X(pa_, proplist_sets)                                                                                              \
    X(pa_, stream_begin_write)                                                                                         \
    X(pa_, stream_connect_playback)                                                                                    \
    X(pa_, stream_disconnect)                                                                                          \
    X(pa_, stream_drain)                                                                                               \
    X(pa_, stream_get_context)                                                                                         \
    X(pa_, stream_get_state)                                                                                           \
    X(pa_, stream_new)                                                                                                 \
    X(pa_, stream_set_state_callback)                                                                                  \
    X(pa_, stream_set_write_callback)                                                                                  \
    X(pa_, stream_unref)                                                                                               \
    X(pa_, stream_write)                                                                                               \
    X(pa_, strerror)                                                                                                   \
    X(pa_, sw_volume_from_linear)                                                                                      \
    X(pa_, sw_volume_to_linear)                                                                                        \
    X(pa_, threaded_mainloop_free)                                                                                     \
    X(pa_, threaded_mainloop_get_api)                                                                                  \
    X(pa_, threaded_mainloop_lock)                                                                                     \
    X(pa_, threaded_mainloop_new)                                                                                      \
    X(pa_, threaded_mainloop_start)                                                                                    \
    X(pa_, threaded_mainloop_stop)                                                                                     \
    X(pa_, threaded_mainloop_unlock)                                                                                   \
    X(pa_, usec_to_bytes)

namespace qv::platform {

// The libpulse calls the program makes, each named without its "pa_".
struct PulseCalls {
    // One field for each entry, in the order of the list. The silent table in libpulse() is filled
    // by position from the same list, so the two match only while the list is the sole source of
    // fields. A field written by hand above this line would shift each fallback into the wrong
    // place, and a plain pointer written below it would be null in the silent table, so calling it
    // without the module would crash. New calls therefore go into QV_PULSE_CALLS.
    QV_PULSE_CALLS(QV_LIBRARY_FIELD)
};

// libpulse, the module loaded on the first call (any thread). Without the
// module every call does nothing and answers zero or null: no loop starts,
// so the sound stack reads as having no server.
const PulseCalls& libpulse();

} // namespace qv::platform

// Qt matches a plugin's interface by this string and knows nothing of the table's layout. Adding,
// removing or reordering entries in QV_PULSE_CALLS moves the fields while the string stays the
// same, so the program and the module must be built from the same list, or the string changed
// along with it. The declaration specialises Qt's own templates and so stands outside the
// namespace, with the type's name written in full. Module can take just one template argument
// here, since a bare comma would split the macro's arguments.
#define QvSoundModule_iid "org.quorvane.SoundModule/1"
Q_DECLARE_INTERFACE(qv::platform::LibraryCalls::Module<qv::platform::PulseCalls>, QvSoundModule_iid)
