/*
 * Divides a page's blocks into passages for a screen reader and gives each its text. passagesIn
 * goes down through the layouts to the stretches free of controls, wordsOf gathers the words of
 * each, and readInPassages joins them, carrying very short readings over to the next passage.
 */
#include "kit/help/pagereading.h"

#include "kit/controls/passagereading.h"
#include "kit/text/spokenjoin.h"

#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace orvella {

namespace {

bool takesKeyboard(const QWidget *widget)
{
    // Tests the Tab bit alone, so StrongFocus and WheelFocus count too, while ClickFocus does not.
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool holdsControl(const QWidget *widget)
{
    if (takesKeyboard(widget))
        return true;
    // Searches at every depth, so one button deep inside a block is enough to have the block taken
    // apart.
    const QList<QWidget *> under = widget->findChildren<QWidget *>();
    return std::any_of(under.cbegin(), under.cend(), takesKeyboard);
}

// The widgets laid out in `layout`, in its order, through the layouts nested in it.
void laidOut(const QLayout *layout, QList<QWidget *> &parts)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // A hidden widget is skipped with all it contains: a widget's item has no layout() of its
        // own, so the else branch adds nothing.
        if (QWidget *widget = item->widget(); widget && !widget->isHidden())
            parts << widget;
        else if (const QLayout *nested = item->layout())
            laidOut(nested, parts);
    }
}

QList<QWidget *> partsOf(const QWidget *widget)
{
    QList<QWidget *> parts;
    if (const QLayout *layout = widget->layout())
        laidOut(layout, parts);
    return parts;
}

// The words `widget` shows: a label's text, or the name of a piece that
// paints its own (a button's title in a capsule, a step's number).
void wordsOf(const QWidget *widget, QStringList &words)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (!label->text().isEmpty())
            words << label->text();
        return;
    }
    // A widget with a layout is read through its parts alone; its own accessible name is not used.
    if (widget->layout()) {
        for (const QWidget *part : partsOf(widget))
            wordsOf(part, words);
        return;
    }
    if (!widget->accessibleName().isEmpty())
        words << widget->accessibleName();
}

// A control is left out and a container holding one is split. A step row with a link button gives
// two passages, the badge and the note, while a row without one stays whole.
void passagesIn(QWidget *widget, QList<QWidget *> &passages)
{
    if (!holdsControl(widget)) {
        passages << widget;
        return;
    }
    if (takesKeyboard(widget))
        return;
    for (QWidget *part : partsOf(widget))
        passagesIn(part, passages);
}

bool isAWordOrTwo(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts).size() < 3;
}

} // namespace

void readInPassages(const QList<QWidget *> &blocks)
{
    QList<QWidget *> passages;
    for (QWidget *block : blocks)
        passagesIn(block, passages);
    QString lead;
    QWidget *leading = nullptr;
    for (QWidget *passage : std::as_const(passages)) {
        QStringList words;
        wordsOf(passage, words);
        // A lead still waiting is kept for the next passage that has words.
        if (words.isEmpty())
            continue;
        QString reading = lead;
        for (const QString &piece : std::as_const(words))
            reading = joinSentences(reading, piece);
        // The waiting lead counts towards the length, so several short passages in a row build up
        // until the reading reaches three words.
        if (isAWordOrTwo(reading)) {
            exposeAsReadWithNext(passage);
            lead = reading;
            leading = passage;
            continue;
        }
        exposeAsPassage(passage, reading);
        lead.clear();
        leading = nullptr;
    }
    // Nothing after it to be read with.
    if (leading)
        exposeAsPassage(leading, lead);
}

} // namespace orvella
