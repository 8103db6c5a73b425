#pragma once

// Looking into the AI pane's pages the way a user reads them.

#include "app/ai/briefingcarddelegate.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "patience.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace orvella::testsupport {

// The first visible button named `name` (its text as shown) under `root`.
inline QAbstractButton *buttonNamed(const QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == name)
            return button;
    }
    return nullptr;
}

inline QWidget *part(const QWidget *root, const QString &objectName)
{
    return root ? root->findChild<QWidget *>(objectName) : nullptr;
}

// Every label's text under `root`, in creation order.
inline QStringList texts(const QWidget *root)
{
    QStringList shown;
    if (!root)
        return shown;
    for (const QLabel *label : root->findChildren<QLabel *>())
        shown.append(label->text());
    return shown;
}

// The object names of the direct blocks of a page, top to bottom.
inline QStringList blockNames(const QWidget *page)
{
    QStringList names;
    if (!page)
        return names;
    for (const QObject *child : page->children()) {
        if (const auto *widget = qobject_cast<const QWidget *>(child))
            names.append(widget->objectName().isEmpty() ? QStringLiteral("?") : widget->objectName());
    }
    return names;
}

// The painted cards of a section of the briefing page (its object name).
inline BriefingCardList *cardsOf(const QWidget *page, const QString &section)
{
    const QWidget *block = part(page, section);
    return block ? block->findChild<BriefingCardList *>() : nullptr;
}

// The card about `target` in a section, or nullptr.
inline const BriefingCard *cardAbout(const QWidget *page, const QString &section, const QString &target)
{
    const BriefingCardList *list = cardsOf(page, section);
    const int row = list ? list->cards()->rowOf(target) : -1;
    return row < 0 ? nullptr : &list->cards()->card(row);
}

// Presses and releases the mouse on a card's control, as the user would;
// false when the card or the control is not there.
inline bool clickCard(const QWidget *page, const QString &section, const QString &target, CardAction action,
                      const QString &taskId = QString())
{
    BriefingCardList *list = cardsOf(page, section);
    const int row = list ? list->cards()->rowOf(target) : -1;
    if (row < 0 || !QTest::qWaitFor([list] { return list->isVisible(); }, patienceMs))
        return false;
    const QRect area = list->hitRect(row, CardHit {action, taskId});
    if (area.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, area.center());
    return true;
}

// A section as it reads: its heading, then each card's title and line.
inline QStringList sectionTexts(const QWidget *page, const QString &section)
{
    QStringList shown;
    const QWidget *block = part(page, section);
    if (!block)
        return shown;
    if (const auto *title = block->findChild<QLabel *>(QStringLiteral("sectionTitle")))
        shown.append(title->text());
    if (const BriefingCardList *list = block->findChild<BriefingCardList *>()) {
        for (const BriefingCard &card : list->cards()->cards()) {
            shown.append(card.title);
            if (!card.detail.isEmpty())
                shown.append(card.detail);
        }
    }
    return shown;
}

} // namespace orvella::testsupport
