#pragma once

#include <QString>
#include <QStringView>

namespace orvella {

// The search of the main list. The text the user typed is trimmed of
// horizontal white space at both ends (a line break is text, not space) and
// lower-cased; a title, source or note matches when, lower-cased, it contains
// that. Lower-casing is exactly QString::toLower(), done without a new string
// per text: the list is searched on every keystroke, across thousands of items.
class SearchQuery
{
public:
    explicit SearchQuery(QStringView search);

    // Spaces and tabs of every kind trimmed from both ends; line breaks stay.
    static QStringView trimmed(QStringView search);

    // The trimmed, lower-cased search; empty when it filters nothing.
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Whether `text` lower-cased contains the search (always, for an empty one).
    bool matches(QStringView text) const;

    // Appends `text` lower-cased as QString::toLower() does (a lone surrogate,
    // which no one can type, is kept as it is).
    static void appendLowered(QStringView text, QString &out);

private:
    QString m_text;
    // Reused for texts beyond ASCII, so that each match allocates nothing.
    mutable QString m_scratch;
};

} // namespace orvella
