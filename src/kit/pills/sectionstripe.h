#pragma once

#include "model/wireenums.h"

#include <QWidget>

namespace orvella {

// The thin bar at the start of a list row in its section's colour; as tall as
// the row makes it.
class SectionStripe : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripeWidth = 3;

    explicit SectionStripe(Section section, bool dimmed = false, QWidget *parent = nullptr);

    Section section() const { return m_section; }
    void setSection(Section section);
    bool isDimmed() const { return m_dimmed; }
    void setDimmed(bool dimmed);
    // A dimmed stripe is drawn at a quarter of its strength.
    qreal opacity() const { return m_dimmed ? 0.25 : 1.0; }

    QSize sizeHint() const override { return {stripeWidth, 16}; }
    QSize minimumSizeHint() const override { return {stripeWidth, 0}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Section m_section;
    bool m_dimmed;
};

} // namespace orvella
