#pragma once

#include <memory>

class InjectionContainer;
class MprisService;
class QWindow;
class TrackNotifier;

// The media controls on the session bus for the app's player, raising `window`; none when they
// cannot be published (no session bus, a second instance), which is logged and not fatal.
std::unique_ptr<MprisService> publishMediaControls(InjectionContainer& container, QWindow* window);

// A notification for each new track while `window` is not in front, with "next" where the
// notification server offers actions.
std::unique_ptr<TrackNotifier> notifyTracks(InjectionContainer& container, QWindow* window);
