/*
 * Finds the libmpv shared library at run time and fills an MpvLibrary with pointers to the client
 * functions the engine calls. MpvLibrary::load runs the search once per process through a
 * function-local static, so every later call returns the same pointer, or the same nullptr,
 * without trying again.
 */
#include "mpv_library.h"

#include "common/logging.h"

#include <QLibrary>

#include <optional>

namespace {
// Stores the looked-up symbol in the given member and reports whether it was found, logging each
// missing name so the cause of a failed load can be seen.
template <typename Function> bool resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        qCWarning(lcPlayback) << "the audio library lacks" << name;
    return function != nullptr;
}

std::optional<MpvLibrary> loadLibrary() {
    // The major version of the client API is the library's file version.
    QLibrary library(QStringLiteral("mpv"), MPV_CLIENT_API_VERSION >> 16);
    if (!library.load()) {
        qCWarning(lcPlayback).noquote()
            << "the audio library could not be loaded:" << library.errorString();
        return std::nullopt;
    }
    MpvLibrary api{};
    // The && chain stops at the first missing symbol, so only that name is logged and the
    // remaining members stay zeroed; a single gap makes the whole library count as unusable.
    const bool complete = resolve(library, "mpv_create", api.create) &&
                          resolve(library, "mpv_initialize", api.initialize) &&
                          resolve(library, "mpv_terminate_destroy", api.terminateDestroy) &&
                          resolve(library, "mpv_set_option_string", api.setOptionString) &&
                          resolve(library, "mpv_set_property", api.setProperty) &&
                          resolve(library, "mpv_set_property_string", api.setPropertyString) &&
                          resolve(library, "mpv_get_property", api.getProperty) &&
                          resolve(library, "mpv_observe_property", api.observeProperty) &&
                          resolve(library, "mpv_command", api.command) &&
                          resolve(library, "mpv_command_ret", api.commandRet) &&
                          resolve(library, "mpv_free_node_contents", api.freeNodeContents) &&
                          resolve(library, "mpv_wait_event", api.waitEvent) &&
                          resolve(library, "mpv_set_wakeup_callback", api.setWakeupCallback) &&
                          resolve(library, "mpv_error_string", api.errorString);
    if (!complete)
        return std::nullopt;
    // Stays loaded for the life of the process: the functions above point into it.
    return api;
}
} // namespace

const MpvLibrary* MpvLibrary::load() {
    // A function-local static is initialised once, even when several threads call at the same
    // time; a failed load is kept as well, so a missing library is not searched for again.
    static const std::optional<MpvLibrary> library = loadLibrary();
    return library ? &*library : nullptr;
}
