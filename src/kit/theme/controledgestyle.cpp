/*
 * Draws controls through Fusion, but hands it a copy of the style option whose window colour is
 * altered so that the outline Fusion derives comes out in the palette's Mid colour. Edge-drawing
 * primitives, combo boxes and spin boxes take that path: edged supplies the altered palette and
 * drawAs copies the option by its real type. Other overrides add keyboard focus rings,
 * warning-coloured menu items, wider push buttons and palette-coloured icons. What none of them
 * handles goes on to QProxyStyle with its option unchanged.
 */
#include "kit/theme/controledgestyle.h"

#include "kit/drawing/paletteicon.h"
#include "kit/theme/theme.h"

#include <QAction>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr qreal fusionOutlineFactor = 1.4; // Fusion's outline: the window colour darker(140)
constexpr int cacheLimit = 32;

bool drawsEdge(QStyle::PrimitiveElement element)
{
    switch (element) {
    case QStyle::PE_Frame:
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_PanelLineEdit:
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorRadioButton:
    case QStyle::PE_PanelButtonCommand:
    case QStyle::PE_PanelButtonBevel:
    case QStyle::PE_PanelButtonTool:
        return true;
    default:
        return false;
    }
}

bool drawsEdge(QStyle::ComplexControl control)
{
    return control == QStyle::CC_ComboBox || control == QStyle::CC_SpinBox;
}

// Draws with a copy of `option`, of its own type, whose palette is `palette`.
template<typename Option, typename Draw>
bool drawAs(const QStyleOption *option, const QPalette &palette, Draw draw)
{
    const auto *typed = qstyleoption_cast<const Option *>(option);
    if (!typed)
        return false;
    // Copied by its full type, because a copy made as a plain QStyleOption would lose the fields,
    // such as a button's text or a frame's line width, that the drawing reads.
    Option copy(*typed);
    copy.palette = palette;
    draw(&copy);
    return true;
}

} // namespace

ControlEdgeStyle::ControlEdgeStyle()
    : QProxyStyle(u"Fusion"_s)
{
}

// False for null and for a ControlEdgeStyle, so asking again once this style is in place does not
// call for a second one.
bool ControlEdgeStyle::replaces(const QStyle *style)
{
    return style && !qobject_cast<const ControlEdgeStyle *>(style) &&
        style->name().compare(u"fusion"_s, Qt::CaseInsensitive) == 0;
}

const QPalette &ControlEdgeStyle::edged(const QPalette &palette) const
{
    const auto found = m_edged.constFind(palette.cacheKey());
    if (found != m_edged.cend())
        return *found;
    // The whole cache is dropped at 32 palettes, so references handed out earlier do not outlive a
    // later call.
    if (m_edged.size() >= cacheLimit)
        m_edged.clear();
    QPalette result = palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor edge = palette.color(group, QPalette::Mid).toHsv();
        // Undoes Fusion's darkening in advance: a Mid value of 0.5 is stored as 0.7, which Fusion
        // divides by 1.4 to reach 0.5 again. Values above about 0.71 meet the cap of 1.
        const float value = std::min(1.0f, edge.valueF() * float(fusionOutlineFactor));
        result.setColor(group, QPalette::Window,
                        QColor::fromHsvF(edge.hsvHueF(), edge.hsvSaturationF(), value));
    }
    // Filed under the key of the incoming palette, the one the next lookup has, not under the key
    // of the altered copy.
    return *m_edged.insert(palette.cacheKey(), result);
}

void ControlEdgeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (!option || !drawsEdge(element)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Held by value: drawing can come back into this style and call edged again, and an insert or
    // clear there would invalidate a reference into the hash.
    const QPalette palette = edged(option->palette);
    const auto draw = [&](const QStyleOption *copy) {
        QProxyStyle::drawPrimitive(element, copy, painter, widget);
    };
    if (drawAs<QStyleOptionFrame>(option, palette, draw) ||
        drawAs<QStyleOptionButton>(option, palette, draw) ||
        drawAs<QStyleOptionToolButton>(option, palette, draw))
        return;
    // Every option passes the cast to plain QStyleOption, so this has to be the last try; earlier
    // it would win over the frame and button types and drop their fields.
    drawAs<QStyleOption>(option, palette, draw);
}

void ControlEdgeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                          QPainter *painter, const QWidget *widget) const
{
    const auto *tool =
        control == CC_ToolButton ? qstyleoption_cast<const QStyleOptionToolButton *>(option) : nullptr;
    if (tool && tool->state.testFlag(State_HasFocus) && tool->state.testFlag(State_KeyboardFocusChange)) {
        // Fusion marks a focused tool button with a thin box much like the
        // one the pointer raises: the keyboard's gets a ring of its own.
        QStyleOptionToolButton plain(*tool);
        // Without the focus flag the nested call skips this branch, which ends the recursion and
        // leaves Fusion's own focus box out.
        plain.state &= ~State_HasFocus;
        drawComplexControl(control, &plain, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(tool->palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 pixel to each side of its path, so insetting the path by 1 keeps
        // the ring inside the button's rectangle.
        painter->drawRoundedRect(QRectF(tool->rect).adjusted(1, 1, -1, -1), 4, 4);
        painter->restore();
        return;
    }
    // When draw returns false, the bar goes on to the plain Fusion drawing below.
    if (const auto *bar = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider *>(option) : nullptr;
        bar && painter && m_scrollBars.draw(*baseStyle(), *bar, *painter, widget))
        return;
    if (!option || !drawsEdge(control)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QPalette palette = edged(option->palette);
    const auto draw = [&](const QStyleOptionComplex *copy) {
        QProxyStyle::drawComplexControl(control, copy, painter, widget);
    };
    if (drawAs<QStyleOptionComboBox>(option, palette, draw) ||
        drawAs<QStyleOptionSpinBox>(option, palette, draw))
        return;
    // Reached when the option's type does not fit the control; it is then drawn with its own
    // palette rather than not at all.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ControlEdgeStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element == CE_MenuItem && widget) {
        // A selected item keeps the text colour that goes with its highlight, and a disabled one
        // stays dimmed.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && !item->state.testFlag(State_Selected) && item->state.testFlag(State_Enabled)) {
            // The option carries no pointer to its action, so the two are matched by wording. Its
            // text may hold a shortcut after a tab: "Delete\tDel" is compared as "Delete".
            const QString shown = item->text.section(u'\t', 0, 0);
            for (const QAction *action : widget->actions()) {
                if (!action->property(destructiveProperty).toBool() || action->text() != shown)
                    continue;
                QStyleOptionMenuItem marked(*item);
                const QColor warning = paletteOf(*widget).overdue;
                // All three text roles are changed, so the result does not depend on which one the
                // base style reads.
                for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                    marked.palette.setColor(role, warning);
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    // The ring is painted over the finished button, and only for focus that the keyboard moved; a
    // click alone does not bring it up.
    if (element != CE_PushButton || !option || !option->state.testFlag(State_HasFocus) ||
        !option->state.testFlag(State_KeyboardFocusChange))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 4, 4);
    painter->restore();
}

QSize ControlEdgeStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                         const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // Flat buttons and those without text keep the size Fusion gives them.
    if (type != CT_PushButton || !button || button->text.isEmpty() ||
        button->features.testFlag(QStyleOptionButton::Flat))
        return result;
    // `size` is the text and icon; the frame's own width is what Fusion adds.
    const int frame = 2 * proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    // With a frame metric of 1, a text 120 wide needs 120 + 28 + 2 = 150. A text 30 wide needs
    // only 60, so a wider result from Fusion stands.
    result.setWidth(std::max(result.width(), size.width() + 2 * buttonTextPadding + frame));
    return result;
}

QIcon ControlEdgeStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                     const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton: {
        // The widget's direction goes before the option's, and the application's serves when both
        // are null. In a right-to-left tool bar the overflow lies to the left, so the chevron
        // turns with it.
        const Qt::LayoutDirection direction = widget
            ? widget->layoutDirection()
            : (option ? option->direction : QGuiApplication::layoutDirection());
        return paletteIcon(direction == Qt::RightToLeft ? u"chevron.left"_s : u"chevron.right"_s);
    }
    case SP_ToolBarVerticalExtensionButton:
        return paletteIcon(u"chevron.down"_s);
    // A calendar asks for these when it is built, in the quick-add row before
    // the first paint.
    case SP_ArrowLeft:
        return paletteIcon(u"chevron.left"_s);
    case SP_ArrowRight:
        return paletteIcon(u"chevron.right"_s);
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

} // namespace orvella
