#pragma once

// The three sample panels of the showcase: a piece of the list, an update
// the agent proposes, and standing rules. Static content in the palette of
// the widget's own scheme.

#include "kit/theme/palette.h"

#include <QWidget>

namespace orvella {

// A panel's card: a rounded surface with a thin outline.
class ShowcaseCard : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A small capsule of text in a channel's colours: the verb of a suggestion.
class ShowcaseVerbBadge : public QWidget
{
    Q_OBJECT

public:
    ShowcaseVerbBadge(const QString &verb, Channel tone, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_verb;
    Channel m_tone;
};

namespace ShowcasePanels {
ShowcaseCard *list(QWidget *parent = nullptr);
ShowcaseCard *review(QWidget *parent = nullptr);
ShowcaseCard *rules(QWidget *parent = nullptr);
} // namespace ShowcasePanels

} // namespace orvella
