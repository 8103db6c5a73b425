#pragma once

#include "app/ai/briefingcard.h"
#include "kit/drawing/paintedrow.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

class QPushButton;

namespace orvella {


// Where the parts of a card go at a given width, for painting and for
// hit-testing alike. Rectangles are in the item's coordinates.
struct CardGeometry
{
    QRect box; // the card (or the record's lines), without the gap below
    QRect title;
    QRect source;
    QRect due;
    QRect stars;
    QRect chip;
    QRect detail;
    QRect reason; // a past finding's reason, between a record's title and its line
    QRect toggle;
    QList<QRect> tasks; // one per shown task line
    QList<QRect> buttons; // as cardButtons()
    int height = 0; // with the gap below
};

// A hit area of a card: an action, and the task of a task line.
struct CardHit
{
    CardAction action;
    QString taskId;

    friend bool operator==(const CardHit &, const CardHit &) = default;
};

// Paints the cards of a BriefingCardModel: a finding's title, its details
// (source, due day, stars, focus chip), its reason and its answer buttons; an
// observation's text, its task toggle and lines, and its two buttons; or a
// record's two lines. Buttons are drawn in the look of the pane's own; their
// presses arrive as actionChosen.
class BriefingCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit BriefingCardDelegate(QObject *parent = nullptr);
    ~BriefingCardDelegate() override;

    static constexpr int gap = 8; // between two cards

    CardGeometry geometry(const BriefingCard &card, const QRect &item, bool last) const;
    // The action under `point` (item coordinates), if any and if it can be chosen.
    std::optional<CardHit> hitAt(const BriefingCard &card, const QRect &item, bool last,
                                 const QPoint &point) const;
    // Where the control for `hit` lies; empty when the card has none.
    QRect hitRect(const BriefingCard &card, const QRect &item, bool last, const CardHit &hit) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Heights are measured where cards are drawn: at a width, the first
    // cards and those painted get their own, the others the mean of the
    // measured cards of their shape, until they are painted themselves; a
    // card whose height then differs announces it with sizeHintChanged.
    // Kept per width until the cards change.
    void forgetHeights();
    // How many cards have been measured at the current width.
    int measuredCount() const { return int(m_heights.size()); }

Q_SIGNALS:
    void actionChosen(int row, orvella::CardAction action, const QString &taskId);

private:
    struct Prototypes;
    QSize buttonSize(const CardButton &button) const;
    Prototypes &prototypes(const QWidget *view) const;

    mutable std::unique_ptr<Prototypes> m_prototypes;
    mutable QHash<QString, QSize> m_buttonSizes;
    struct Mean
    {
        qint64 sum = 0;
        int count = 0;
    };
    int knownHeight(const BriefingCard &card, int row, int width, bool last) const;
    void followWidth(int width) const;

    mutable QHash<int, int> m_heights; // row -> measured height at m_heightWidth
    mutable QHash<int, int> m_guessed; // row -> height given without measuring
    mutable QHash<quint32, Mean> m_means; // shape -> measured heights at m_heightWidth
    mutable int m_heightWidth = -1;
    ControlPress<CardHit> m_press;
};

} // namespace orvella
