#pragma once

#include "kit/theme/keptscrollbar.h"

#include <QHash>
#include <QPalette>
#include <QProxyStyle>

namespace orvella {

// Fusion, with the edges of its text fields, boxes, buttons and frames drawn
// in the palette's Mid role. Fusion derives those edges from the window
// colour alone (40 % darker), which on a dark window leaves them nearly
// invisible; palettes keep their edge colour in Mid (kit/theme/theme.h).
class ControlEdgeStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ControlEdgeStyle();

    // Whether `style` is the one this style builds on, so the program only
    // takes Fusion's place and leaves any other desktop style alone.
    static bool replaces(const QStyle *style);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // A long scroll bar is drawn from kept pictures of its parts.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    const KeptScrollBar &scrollBars() const { return m_scrollBars; }
    // A menu's action that destroys something, marked with this property set
    // to true, is worded in the scheme's warning colour.
    static constexpr const char *destructiveProperty = "destructive";

    // A push button the keyboard is on gets a ring: Fusion's own focus mark
    // is the frame it also draws around the default button, so on that one
    // focus would not show.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    // A push button keeps `buttonTextPadding` clear each side of its text:
    // Fusion pads only its narrowest width, so "Save" sat well inside its
    // frame while a longer title ran almost onto it.
    static constexpr int buttonTextPadding = 14;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

    // A tool bar's overflow button and a calendar's month arrows show our
    // chevrons: Fusion's are image files, and reading them would load Qt's
    // image plugins while the main window is first built.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    // `palette` with a window colour from which Fusion derives Mid as its edge.
    const QPalette &edged(const QPalette &palette) const;

    // Kept so that Fusion's pixmap cache, keyed by palette, keeps hitting.
    mutable QHash<qint64, QPalette> m_edged;
    mutable KeptScrollBar m_scrollBars;
};

} // namespace orvella
