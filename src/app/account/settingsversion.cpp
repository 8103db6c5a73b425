/*
 * Turns the build's configured strings into the version text, first marking empty ones as missing
 * so that the formatting has a single test for absence.
 */
#include "app/account/settingsversion.h"

#include "app/account/buildinfo.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// A null pointer also counts as missing, since fromUtf8 makes an empty string of it.
std::optional<QString> known(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

QString versionLabel(const std::optional<QString> &shortVersion, const std::optional<QString> &build,
                     const std::optional<QString> &revision)
{
    // A revision alone is not shown: without both other parts the dash replaces everything.
    if (!shortVersion || !build)
        return u"—"_s;
    QString label = *shortVersion + u" ("_s + *build + u")"_s;
    if (revision)
        label += u" · "_s + *revision;
    return label;
}

QString buildVersionLabel()
{
    return versionLabel(known(buildinfo::shortVersion), known(buildinfo::buildNumber),
                        known(buildinfo::gitCommit));
}

} // namespace orvella
