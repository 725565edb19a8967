#pragma once

#include <QCoroTask>

#include <coroutine>
#include <cstddef>

// With GCC 12, QCoro's debug check "handle != nullptr" on a task whose result is an
// std::expected of a pointer-like value (GDrive::authenticateClient's) picks std::expected's
// comparison and fails to compile. This exact match is chosen instead; include it wherever
// such a task is awaited.
namespace QCoro::detail {
template <typename T>
constexpr bool operator!=(std::coroutine_handle<TaskPromise<T>> handle, std::nullptr_t) noexcept {
    return static_cast<bool>(handle);
}
} // namespace QCoro::detail
