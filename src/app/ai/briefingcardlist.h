#pragma once

#include "app/ai/briefingcard.h"
#include "app/ai/tunelistview.h"

#include <QPointer>

class QMenu;

namespace orvella {

class BriefingCardDelegate;
class BriefingCardModel;
struct CardHit;

// The cards of one section of the latest briefing, painted: as tall as its
// cards (the page scrolls, not the list), so drawing costs what is on screen
// however many cards there are. Every control of a card is a hit area; from
// the keyboard all of the current card's actions are in a menu on the Menu
// key or Shift+F10, and Space and Return answer nothing. Record lists only
// show.
class BriefingCardList : public TuneListView
{
    Q_OBJECT

public:
    explicit BriefingCardList(bool interactive, QWidget *parent = nullptr);

    BriefingCardModel *cards() const { return m_cards; }
    BriefingCardDelegate *cardDelegate() const { return m_delegate; }
    void setCards(QList<BriefingCard> cards);

    // Where `hit` of the card in `row` lies, in the viewport's coordinates;
    // empty when that card has no such control.
    QRect hitRect(int row, const CardHit &hit) const;
    // The menu of the card in `row`: every action it offers.
    QMenu *menuFor(int row);
    QMenu *openMenu() const;

Q_SIGNALS:
    void actionChosen(const orvella::BriefingCard &card, orvella::CardAction action, const QString &taskId);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void choose(int row, CardAction action, const QString &taskId);
    void popUpMenu(int row, const QPoint &at, bool byKeyboard);

    BriefingCardModel *m_cards;
    BriefingCardDelegate *m_delegate;
    QPointer<QMenu> m_menu;
    bool m_refitting = false;
};

} // namespace orvella
