#pragma once

#include <QObject>

#include <coroutine>
#include <deque>
#include <utility>

// Lets asynchronous steps pass one at a time, in the order in which they arrived. Awaiting
// enter() gives a Pass; the next step goes through when the Pass is destroyed.
class SerialGate {
public:
    class Pass {
    public:
        explicit Pass(SerialGate* gate)
            : m_gate(gate) {}
        Pass(Pass&& other) noexcept
            : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        Pass& operator=(Pass&&) = delete;
        ~Pass() {
            if (m_gate)
                m_gate->leave();
        }

    private:
        SerialGate* m_gate;
    };

    struct Entry {
        SerialGate& gate;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiting) { gate.m_waiting.push_back(waiting); }
        Pass await_resume() noexcept { return Pass(&gate); }
    };

    Entry enter() { return Entry{*this}; }

private:
    void leave();

    // Pending hand-overs die with the gate, so no step resumes into a destroyed owner.
    QObject m_context;
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};
