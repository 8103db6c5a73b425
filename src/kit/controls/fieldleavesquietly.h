#pragma once

#include <QObject>

namespace orvella {

// Lets a screen reader hear only the next control when the keyboard leaves
// a text field whose text is selected (as Tab into a field selects it).
// The field drops its selection as it loses the keyboard, before Qt tells
// where the keyboard went; a reader on this desktop takes that drop for the
// user's own and says "Text unselected" over the move. The selection still
// goes, as it always has; only the word of it is kept from the reader.
class FieldLeavesQuietly : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on; once is enough.
    static void watch(QObject *application);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FieldLeavesQuietly(QObject *parent);
};

} // namespace orvella
