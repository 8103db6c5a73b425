#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace orvella {

class PillRow;

// A filter chip ("All", or one section) with its outstanding count. A click
// emits clicked(); the chip does nothing else itself.
class SectionChip : public QAbstractButton
{
    Q_OBJECT

public:
    SectionChip(const QString &title, const QString &symbol, const QColor &tint, std::optional<int> count,
                bool selected, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QColor tint() const { return m_tint; }
    // The tint usually comes from the palette: set it again when the scheme changes.
    void setTint(const QColor &tint);
    std::optional<int> count() const { return m_count; }
    void setCount(std::optional<int> count);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The count badge is shown only for a count of at least one.
    bool showsCountBadge() const { return m_count && *m_count >= 1; }
    // Where a row of chips lacks the room, a chip leaves its count to its
    // tool tip rather than being cut.
    void setCountDrawn(bool drawn);
    bool drawsCount() const { return m_countDrawn && showsCountBadge(); }
    // The width the chip takes with its count drawn.
    int widthWithCount() const;
    // The width the chip takes with its count left to the tool tip.
    int widthWithoutCount() const;

    static QString toolTipText(const QString &title, std::optional<int> count, bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Checked only by the filter it stands for: a click asks, the list answers.
    void nextCheckState() override {}

private:
    PillRow row(bool withCount) const;
    void changed();
    // The title's colour on an unchosen chip of this palette.
    QColor inkOn(const QColor &ground) const;

    QString m_title;
    QString m_symbol;
    QColor m_tint;
    std::optional<int> m_count;
    bool m_selected;
    bool m_countDrawn = true;
    // The last ink found, for the tint and ground it was found for: a search
    // of up to two hundred shades, asked for by each size hint and paint.
    mutable QRgb m_inkTint = 0;
    mutable QRgb m_inkGround = 0;
    mutable std::optional<QColor> m_ink;
};

} // namespace orvella
