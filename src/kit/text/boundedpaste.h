#pragma once

// Pasting into the program's text fields without taking the whole clipboard.
// Any program of the desktop can put hundreds of megabytes there, and a
// field's own paste has Qt hand over all of it, converted, while the window
// waits; its own edit menu does the same only to tell whether Paste may be
// chosen. Watched, a field pasted into by key (Ctrl+V, Shift+Insert), from
// its edit menu or by the middle button (the selection) gets the
// start of the text instead, read while the window goes on; what the field
// keeps of it is then up to its own limit, as for anything typed.

#include <QObject>

namespace orvella {

class BoundedPaste : public QObject
{
    Q_OBJECT

public:
    // How much of the clipboard one paste reads, in bytes: more than any of
    // the program's fields holds.
    static constexpr qsizetype readBytes = qsizetype(256) * 1024;

    // Watches every editable line edit and text edit of `application`; once.
    static void watch(QObject *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BoundedPaste(QObject *parent);
};

} // namespace orvella
