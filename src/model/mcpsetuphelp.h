#pragma once

// The built-in page that walks the user through connecting the outside agent
// (Claude) to the list over the Model Context Protocol: its texts, and the two
// places in the program a note can send the user.

#include "model/wireenum.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

namespace McpSetupHelp {

enum class Destination { Connections, Prompts };

} // namespace McpSetupHelp

template<>
struct WireEnumTraits<McpSetupHelp::Destination>
{
    static constexpr std::string_view name = "McpSetupHelp.Destination";
    static constexpr WireCase<McpSetupHelp::Destination> cases[] = {
        {McpSetupHelp::Destination::Connections, "connections"},
        {McpSetupHelp::Destination::Prompts, "prompts"},
    };
};

namespace McpSetupHelp {

struct Note
{
    QString title;
    QString body;
    std::optional<Destination> link; // where the note's button leads; most notes have none

    const QString &id() const { return title; }

    friend bool operator==(const Note &, const Note &) = default;
};

size_t qHash(const Note &note, size_t seed = 0) noexcept;

// The title of a note's link button.
QString label(Destination destination);

inline const QString title = QStringLiteral("Using Claude with MCP");
inline const QString button = QStringLiteral("Connect Claude with MCP");
inline const QString tryHeading = QStringLiteral("Try it");

const QString &lead();
const QList<Note> &steps(); // five, in order
const QList<Note> &tryNotes(); // three, in order
const Note &trouble();

} // namespace McpSetupHelp

} // namespace orvella
