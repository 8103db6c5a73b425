#pragma once

// The two records every built-in help document is made of: a titled paragraph
// and a button of a screen explained. The briefing and updates help tables
// share them, so one help view can show either.

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace orvella {

struct HelpNote
{
    QString title;
    QString body;

    // Unique within each list of the tables.
    const QString &id() const { return title; }

    friend bool operator==(const HelpNote &, const HelpNote &) = default;
};

struct HelpAction
{
    QString label; // the button's title exactly as its screen shows it
    QString does;
    std::optional<QString> swipe; // "left", "right" or none: the touch gesture doing the same

    const QString &id() const { return label; }

    friend bool operator==(const HelpAction &, const HelpAction &) = default;
};

size_t qHash(const HelpNote &note, size_t seed = 0) noexcept;
size_t qHash(const HelpAction &action, size_t seed = 0) noexcept;

} // namespace orvella
