#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace orvella {

// Texts that many items of a list repeat word for word, kept once while the
// list is read: who an item came from, a link's label, whom it is shared
// with. A list of ten thousand items names a few dozen people, and a copy of
// each name per item was most of a megabyte.
class RepeatedTexts
{
public:
    // Makes `text` share the copy kept of an equal text, or keeps it.
    void share(QString &text);
    void share(std::optional<QString> &text);

private:
    QSet<QString> m_kept;
};

} // namespace orvella
