#pragma once

#include <memory>

class InjectionContainer;
class MprisService;
class QWindow;

// The media controls on the session bus for the app's player, raising `window`; none when they
// cannot be published (no session bus, a second instance), which is logged and not fatal.
std::unique_ptr<MprisService> publishMediaControls(InjectionContainer& container, QWindow* window);
