#pragma once

// One button of a screen explained: the button's title drawn as a chip, what
// pressing it does and, on documents that explain gestures, the swipe that
// does the same.

#include "kit/help/glyph.h"

#include <QWidget>

#include <optional>

namespace orvella {

class HelpLabel;

// A button's title in a capsule, as the screen's own button would read.
class HelpChip : public QWidget
{
    Q_OBJECT

public:
    explicit HelpChip(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

class HelpActionRow : public QWidget
{
    Q_OBJECT

public:
    // `swipe`: "right" reads "Swipe right"; any other present text "Swipe left";
    // none shows no caption at all.
    HelpActionRow(const QString &label, const QString &does, const std::optional<QString> &swipe,
                  QWidget *parent = nullptr);

    QString label() const;
    QString does() const;
    // The caption's text and arrow, when the row shows one.
    std::optional<QString> swipeCaption() const;
    std::optional<Glyph> swipeGlyph() const;

private:
    HelpChip *m_chip;
    HelpLabel *m_does;
    HelpLabel *m_swipeText = nullptr;
    GlyphView *m_swipeGlyph = nullptr;
};

} // namespace orvella
