#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Kept apart from the test's class: moc misreads raw strings that hold \".
namespace orvella::jsonreadercases {

struct Case
{
    QString name;
    QByteArray bytes;
};

// Plain JSON: escapes, surrogates, nothing characters, UTF-8, numbers at the
// edges, literals, structure, byte order marks, trailing bytes and depth.
QList<Case> plainJson();
// Records: keys missing, null, repeated, escaped or out of order, values of
// the wrong type, several faults at once, older copies of a document.
QList<Case> records();

// A valid item, its keys in the table's order, with `head` after the opening
// brace and `tail` before the closing one.
QByteArray item(const QByteArray &head = {}, const QByteArray &tail = {});
// A valid document holding `items`, with `rest` before its closing brace.
QByteArray document(const QByteArray &items, const QByteArray &rest = {});

} // namespace orvella::jsonreadercases
