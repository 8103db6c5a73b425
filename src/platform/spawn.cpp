/*
 * Logs the exception that ended a detached task, with a readable type name when it derives from
 * std::exception.
 */
#include "platform/spawn.h"

#include "platform/platformlog.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace orvella::detail {

namespace {

QByteArray typeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it; when it fails, the
    // raw name is returned instead.
    const std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? QByteArray(demangled.get()) : QByteArray(type.name());
}

} // namespace

void logEscaped(std::exception_ptr escaped)
{
    if (!lcPlatform().isWarningEnabled() || !escaped)
        return;
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception &error) {
        // typeid looks through the reference to the thrown object, so a std::runtime_error is
        // named as such, not as std::exception.
        qCWarning(lcPlatform) << "a detached task ended by an exception it did not handle:"
                              << typeName(typeid(error)).constData();
    } catch (...) {
        qCWarning(lcPlatform) << "a detached task ended by an exception it did not handle";
    }
}

} // namespace orvella::detail
