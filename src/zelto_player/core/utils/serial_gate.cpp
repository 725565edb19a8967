#include "zelto_player/core/utils/serial_gate.h"

#include <QTimer>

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
    // The gate stays busy: it passes straight to the oldest waiting step. That step resumes from
    // the event loop, not inside the teardown of the step that is leaving.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QTimer::singleShot(0, &m_context, [next] { next.resume(); });
}
