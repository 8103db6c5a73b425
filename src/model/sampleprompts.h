#pragma once

// The four ready-made prompts the user can copy and give the outside agent,
// usually on a schedule. The connections pane starts with these and shows the
// service's own list instead when it offers a non-empty one.

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace orvella {

// One prompt template, as the service also sends them.
struct SamplePrompt
{
    QString id; // stable; also its identity
    QString title;
    QString subtitle; // one line on when or how to use it
    QString text; // the prompt itself, paragraphs separated by an empty line

    friend bool operator==(const SamplePrompt &, const SamplePrompt &) = default;
};

size_t qHash(const SamplePrompt &prompt, size_t seed = 0) noexcept;

namespace SamplePrompts {

// Nightly review, conversation, watchdog, morning briefing. Built once on first
// read (thread-safe) and never changed; reading touches no network.
const QList<SamplePrompt> &bundled();

} // namespace SamplePrompts

} // namespace orvella
