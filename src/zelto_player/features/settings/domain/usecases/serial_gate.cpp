#include "serial_gate.h"

bool SerialGate::Entry::await_ready() noexcept {
    if (gate.m_busy)
        return false;
    gate.m_busy = true;
    return true;
}

void SerialGate::leave() {
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The gate stays busy: it passes straight to the oldest waiting step.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    next.resume();
}
