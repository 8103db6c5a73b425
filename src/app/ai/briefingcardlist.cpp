/*
 * Shows briefing cards as a list that sets its own fixed height from its rows, and passes the
 * user's choices on as a signal. The model holds the cards and the delegate measures, paints and
 * hit-tests them. Replacing the cards drops the remembered heights first, then makes row 0
 * current. Painted buttons, menu entries and screen reader actions all end in choose(), which
 * checks the row and the card's busy state before it emits actionChosen. The menu and screen
 * reader paths remember a card by its target, since its row may change before the choice arrives.
 */
#include "app/ai/briefingcardlist.h"

#include "app/ai/briefingcarddelegate.h"
#include "app/ai/briefingcardmodel.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/controls/rowaccess.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// On a busy card only these three actions are held back; any other action the card offers can
// still be chosen.
bool waitsOnItsAnswer(const BriefingCard &card, CardAction action)
{
    return card.busy &&
        (action == CardAction::Act || action == CardAction::Escalate || action == CardAction::Ignore);
}

} // namespace

BriefingCardList::BriefingCardList(bool interactive, QWidget *parent)
    : TuneListView(parent)
    , m_cards(new BriefingCardModel(this))
    , m_delegate(new BriefingCardDelegate(this))
{
    setItemDelegate(m_delegate);
    // The delegate keeps heights by row number, so they must go before new cards take those rows;
    // otherwise the new card in row 3 would get the old one's height.
    connect(m_cards, &QAbstractItemModel::modelAboutToBeReset, m_delegate, &BriefingCardDelegate::forgetHeights);
    setModel(m_cards);
    // A card drawn for the first time may differ from the height it was
    // given unmeasured: the list grows or shrinks to it once the paint is over.
    connect(
        m_delegate, &QAbstractItemDelegate::sizeHintChanged, this,
        [this] {
            // One paint can announce many changed heights; the flag folds them into a single
            // queued refit.
            if (m_refitting)
                return;
            m_refitting = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the resize, so that a height change the resize brings about
                    // can queue another refit.
                    m_refitting = false;
                    setFixedHeight(rowsHeight());
                },
                Qt::QueuedConnection);
        });
    // Connected after setModel(), so the view's own reset, which clears the current index, has
    // already run when row 0 is made current.
    connect(m_cards, &QAbstractItemModel::modelReset, this, [this] {
        if (m_cards->rowCount() > 0)
            setCurrentIndex(m_cards->index(0));
    });
    // NoFocus also marks a list that only shows: the menu handlers below test the focus policy to
    // stay out of it.
    if (!interactive) {
        setFocusPolicy(Qt::NoFocus);
        return;
    }
    connect(m_delegate, &BriefingCardDelegate::actionChosen, this,
            [this](int row, CardAction action, const QString &taskId) {
                // Done before choose(), because what the choice sets off may replace the cards and
                // leave `row` pointing at another one.
                setCurrentIndex(m_cards->index(row));
                choose(row, action, taskId);
            });
    // A screen reader answers a card by the buttons it paints, as its actions.
    exposeRowActions(this, [this](const QModelIndex &index) {
        QList<RowAction> actions;
        if (index.row() < 0 || index.row() >= m_cards->rowCount())
            return actions;
        const BriefingCard &card = m_cards->card(index.row());
        for (const CardChoice &choice : cardChoices(card)) {
            if (waitsOnItsAnswer(card, choice.action))
                continue;
            // If the card moves from row 2 to row 0 before the action runs, rowOf() finds it at 0;
            // if it is gone, rowOf() gives -1 and choose() does nothing.
            const QString target = card.target;
            const CardAction action = choice.action;
            const QString taskId = choice.taskId;
            actions.append(RowAction {choice.label, [this, target, action, taskId] {
                                choose(m_cards->rowOf(target), action, taskId);
                            }});
        }
        return actions;
    });
}

void BriefingCardList::setCards(QList<BriefingCard> cards)
{
    m_cards->setCards(std::move(cards));
}

QRect BriefingCardList::hitRect(int row, const CardHit &hit) const
{
    if (row < 0 || row >= m_cards->rowCount())
        return {};
    const QModelIndex index = m_cards->index(row);
    return m_delegate->hitRect(m_cards->card(row), visualRect(index), row == m_cards->rowCount() - 1, hit);
}

void BriefingCardList::choose(int row, CardAction action, const QString &taskId)
{
    if (row < 0 || row >= m_cards->rowCount())
        return;
    // A copy: what the choice sets off may replace the cards.
    const BriefingCard card = m_cards->card(row);
    if (waitsOnItsAnswer(card, action))
        return;
    Q_EMIT actionChosen(card, action, taskId);
}

// The menu deletes itself once closed, but one that is never shown stays until the caller or this
// list deletes it. A row out of range gives an empty menu, not null.
QMenu *BriefingCardList::menuFor(int row)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (row < 0 || row >= m_cards->rowCount())
        return menu;
    const BriefingCard &card = m_cards->card(row);
    for (const CardChoice &choice : cardChoices(card)) {
        // A single & would be taken as a shortcut marker: "R&D" has to be passed as "R&&D" to read
        // "R&D".
        QAction *entry = menu->addAction(QString(choice.label).replace(u'&', u"&&"_s));
        // Held-back answers stay in the menu greyed out, whereas the screen reader's actions leave
        // them out.
        entry->setEnabled(!waitsOnItsAnswer(card, choice.action));
        const CardAction action = choice.action;
        const QString taskId = choice.taskId;
        const QString target = card.target;
        connect(entry, &QAction::triggered, this, [this, target, action, taskId] {
            // The cards may have changed while the menu was open.
            choose(m_cards->rowOf(target), action, taskId);
        });
    }
    return menu;
}

QMenu *BriefingCardList::openMenu() const
{
    return m_menu;
}

void BriefingCardList::popUpMenu(int row, const QPoint &at, bool byKeyboard)
{
    // m_menu turns null by itself when the menu is deleted, which lets the next one open.
    if (m_menu || row < 0)
        return;
    m_menu = menuFor(row);
    if (m_menu->isEmpty()) {
        m_menu->deleteLater();
        return;
    }
    // The qualifier is needed: the member of the same name would hide the free function.
    orvella::popUpMenu(m_menu, at, byKeyboard);
}

void BriefingCardList::contextMenuEvent(QContextMenuEvent *event)
{
    if (focusPolicy() == Qt::NoFocus)
        return;
    const bool byKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = byKeyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QPoint at = byKeyboard ? viewport()->mapToGlobal(visualRect(index).topLeft() + QPoint(24, 24))
                                 : event->globalPos();
    popUpMenu(index.row(), at, byKeyboard);
}

void BriefingCardList::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && focusPolicy() != Qt::NoFocus && currentIndex().isValid()) {
        const QModelIndex index = currentIndex();
        // Scrolling can move the card, so it comes before visualRect() is read for the menu's
        // position.
        scrollTo(index);
        popUpMenu(index.row(), viewport()->mapToGlobal(visualRect(index).topLeft() + QPoint(24, 24)), true);
        event->accept();
        return;
    }
    // A card's answers act on the service (a drop deletes the task), and
    // the keyboard moves on to the next card after each: Space and Return,
    // pressed without a second thought, answer nothing. The answers stay on
    // their buttons and in the menu.
    const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter;
    if (pressKey) {
        event->accept();
        return;
    }
    TuneListView::keyPressEvent(event);
}

void BriefingCardList::mouseMoveEvent(QMouseEvent *event)
{
    TuneListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overControl = index.isValid() &&
        m_delegate
            ->hitAt(m_cards->card(index.row()), visualRect(index), index.row() == m_cards->rowCount() - 1,
                    event->position().toPoint())
            .has_value();
    if (overControl)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void BriefingCardList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TuneListView::currentChanged(current, previous);
    // A reset also makes row 0 current; without the focus test, new cards would scroll the page
    // while the user is elsewhere.
    if (!current.isValid() || !hasFocus())
        return;
    // The page scrolls, not the list: the card the keyboard moved to comes into view.
    for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(outer); area && area->widget()) {
            const QRect card = visualRect(current);
            const QPoint centre = viewport()->mapTo(area->widget(), card.center());
            // Margins of half the card's size around its centre cover the whole card: at 400 by
            // 120 they are 200 and 60.
            area->ensureVisible(centre.x(), centre.y(), card.width() / 2, card.height() / 2);
            return;
        }
    }
}

} // namespace orvella
