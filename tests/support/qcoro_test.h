#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <stdexcept>

// Runs a task to completion from a plain test function (tests only: the app never blocks).
template <typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000) {
    std::optional<T> result;
    QEventLoop loop;
    [](QCoro::Task<T> t, std::optional<T>& out, QEventLoop& l) -> QCoro::Task<void> {
        out.emplace(co_await t);
        l.quit();
    }(std::move(task), result, loop);
    if (!result) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!result)
        throw std::runtime_error("task did not finish in time");
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<void> task, int timeoutMs = 20000) {
    bool done = false;
    QEventLoop loop;
    [](QCoro::Task<void> t, bool& d, QEventLoop& l) -> QCoro::Task<void> {
        co_await t;
        d = true;
        l.quit();
    }(std::move(task), done, loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("task did not finish in time");
}

// The error text of a failed Outcome, or "" when it holds a value (for QVERIFY2 messages).
template <typename Expected> QByteArray errorText(const Expected& outcome) {
    if (outcome.has_value())
        return {};
    if constexpr (requires { outcome.error().message; })
        return outcome.error().message.toUtf8();
    else
        return "failed";
}
