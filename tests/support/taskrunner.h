#pragma once

#include "patience.h"

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace orvella::testsupport {

// How a coroutine ended: its value, or the exception it threw.
template<typename T>
struct Finished
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool done = false;
    std::optional<Value> value;
    std::exception_ptr exception;

    bool succeeded() const { return done && !exception; }

    // The thrown error when it is of type E.
    template<typename E>
    std::optional<E> error() const
    {
        if (!exception)
            return std::nullopt;
        try {
            std::rethrow_exception(exception);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace detail {

template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, Finished<T> *finished)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            finished->value.emplace();
        } else {
            finished->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        finished->exception = std::current_exception();
    }
    finished->done = true;
}

} // namespace detail

// Runs the event loop until the task ends (tests only: product code never
// waits like this), for as long as the suite's patience allows.
template<typename T>
Finished<T> finish(QCoro::Task<T> task)
{
    auto finished = std::make_unique<Finished<T>>();
    detail::collect(std::move(task), finished.get());
    // The running task points at `finished`: it must not be left behind.
    if (!finished->done && !QTest::qWaitFor([&] { return finished->done; }, patienceMs))
        qFatal("a task did not finish within the suite's patience");
    return std::move(*finished);
}

// Starts a task and leaves it running; the test waits on `done` later.
template<typename T>
std::unique_ptr<Finished<T>> running(QCoro::Task<T> task)
{
    auto finished = std::make_unique<Finished<T>>();
    detail::collect(std::move(task), finished.get());
    return finished;
}

} // namespace orvella::testsupport
