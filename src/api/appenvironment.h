#pragma once

#include "model/wireenum.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace orvella {

// The deployment of the service this build talks to. It follows from the
// application id fixed at build time and decides the base URL and the
// keyring service under which the token is kept.
enum class AppEnvironment { Production, Test };

template<>
struct WireEnumTraits<AppEnvironment>
{
    static constexpr std::string_view name = "AppEnvironment";
    static constexpr WireCase<AppEnvironment> cases[] = {
        {AppEnvironment::Production, "production"},
        {AppEnvironment::Test, "test"},
    };
};

// Application id to environment; any other id (letter case counts) has none.
inline constexpr std::array<std::pair<std::string_view, AppEnvironment>, 4> environmentIdentifiers = {{
    {"com.fenmoor.orvella", AppEnvironment::Production},
    {"com.fenmoor.orvella.ios", AppEnvironment::Production},
    {"com.fenmoor.orvella.test", AppEnvironment::Test},
    {"com.fenmoor.orvella.ios.test", AppEnvironment::Test},
}};

std::optional<AppEnvironment> environmentForBundle(const std::optional<QString> &identifier);

// The environment of this run, from the application id of the build.
std::optional<AppEnvironment> currentEnvironment();

// The environment's origin as configured at build time; a build that leaves
// it unset gets the placeholder origin, which never resolves.
QUrl baseURL(AppEnvironment environment);
QString keychainService(AppEnvironment environment);

// An https origin in ".invalid", a domain that never resolves.
QUrl unresolvedBaseURL();

} // namespace orvella
