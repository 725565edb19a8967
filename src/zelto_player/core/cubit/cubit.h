#pragma once

#include "cubit_base.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

// Whether `status`, a value of a state holder's `Status` enum, stands for the state S of its
// variant State: each holder checks its enum with these at compile time.
template <typename State, auto status, typename S>
inline constexpr bool statusNames =
    std::is_same_v<std::variant_alternative_t<std::size_t(status), State>, S>;

// A state holder over one immutable state value: a std::variant of state structs, each with a
// static `name` and value equality. A new state replaces the old one whole; a state equal to the
// current one is skipped once a first state has been emitted.
template <typename State> class Cubit : public CubitBase {
public:
    explicit Cubit(State initial, QObject* parent = nullptr)
        : CubitBase(parent)
        , m_state(std::move(initial)) {}

    const State& state() const { return m_state; }

    template <typename S> bool is() const { return std::holds_alternative<S>(m_state); }

    // The current state as a value of the holder's `Status` enum, which lists one value per
    // state in the order of the variant.
    template <typename Status> Status statusOf() const { return Status(m_state.index()); }

    QString stateName() const override {
        return std::visit(
            [](const auto& s) { return QString::fromLatin1(std::decay_t<decltype(s)>::name); },
            m_state);
    }

protected:
    void emitState(State next) {
        if (m_emitted && next == m_state)
            return;
        m_state = std::move(next);
        m_emitted = true;
        Q_EMIT stateChanged();
    }

private:
    State m_state;
    bool m_emitted = false;
};
