#pragma once

#include <mpv/client.h>

// libmpv's client functions, resolved from the shared library the first time something is played.
// Loading libmpv brings in the whole media stack (about 35 MB of memory and a quarter of a second
// of start-up), so the program pays for it only once it plays.
struct MpvLibrary {
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminateDestroy;
    decltype(&::mpv_set_option_string) setOptionString;
    decltype(&::mpv_set_property) setProperty;
    decltype(&::mpv_set_property_string) setPropertyString;
    decltype(&::mpv_get_property) getProperty;
    decltype(&::mpv_observe_property) observeProperty;
    decltype(&::mpv_command) command;
    decltype(&::mpv_command_ret) commandRet;
    decltype(&::mpv_free_node_contents) freeNodeContents;
    decltype(&::mpv_wait_event) waitEvent;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&::mpv_error_string) errorString;

    // The library with every function resolved, or nullptr (the reason is logged) when it
    // cannot be loaded. Loaded once per process; later calls return the same answer.
    static const MpvLibrary* load();
};
