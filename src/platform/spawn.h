#pragma once

// Starting work that nobody awaits: a view or the application starts a
// coroutine and goes on. The task runs to its end even though the caller drops
// it; its result reaches `then` only while `context` is alive; an exception
// that escapes it ends the task quietly instead of ending the program.
//
// The task itself must guard every object it touches after a co_await:
//
//     QCoro::Task<> Pane::reload()
//     {
//         const QPointer self(this);
//         const auto reply = co_await m_client.usage();
//         if (!self)
//             co_return; // the pane closed while the request ran
//         m_label->setText(...);
//     }

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <type_traits>
#include <utility>

namespace orvella {

namespace detail {

// Leaves a line under "orvella.platform" naming the type of what escaped a
// detached task; its text may hold anything and is not logged.
void logEscaped(std::exception_ptr escaped);

template<typename T, typename Then>
QCoro::Task<> runDetached(QCoro::Task<T> task, QPointer<QObject> context, Then then)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (context)
                then();
        } else {
            auto result = co_await std::move(task);
            if (context)
                then(std::move(result));
        }
    } catch (...) {
        // Nobody is left to tell: the task's own code reports what the user must see.
        logEscaped(std::current_exception());
    }
}

struct Ignore
{
    template<typename... Args>
    void operator()(Args &&...) const
    {
    }
};

} // namespace detail

template<typename T, typename Then>
void spawn(QObject *context, QCoro::Task<T> &&task, Then then)
{
    detail::runDetached(std::move(task), QPointer<QObject>(context), std::move(then));
}

template<typename T>
void spawn(QObject *context, QCoro::Task<T> &&task)
{
    spawn(context, std::move(task), detail::Ignore {});
}

} // namespace orvella
