#include "platform/spawn.h"

#include <QLoggingCategory>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace orvella::detail {

namespace {

// Detached tasks are the windows' work, so their escapes are logged where the
// windows log; quiet until QT_LOGGING_RULES turns "orvella.app" on.
Q_LOGGING_CATEGORY(lcDetached, "orvella.app", QtCriticalMsg)

QByteArray typeName(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? QByteArray(demangled.get()) : QByteArray(type.name());
}

} // namespace

void logEscaped(std::exception_ptr escaped)
{
    if (!lcDetached().isWarningEnabled() || !escaped)
        return;
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception &error) {
        qCWarning(lcDetached) << "a detached task ended by an exception it did not handle:"
                              << typeName(typeid(error)).constData();
    } catch (...) {
        qCWarning(lcDetached) << "a detached task ended by an exception it did not handle";
    }
}

} // namespace orvella::detail
