#include "kit/drawing/decoration.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace orvella {

namespace {

constexpr char decorativeProperty[] = "orvellaDecorative";

// A decorative widget as assistive technology sees it: nameless, with no
// role, and not showing.
class DecorationInterface : public QAccessibleWidget
{
public:
    explicit DecorationInterface(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }

    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *decorationInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(decorativeProperty).toBool())
        return new DecorationInterface(widget);
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget *widget)
{
    // Qt keeps one list of interface factories for the process; ours only
    // answers for widgets marked here.
    static const bool installed = [] {
        QAccessible::installFactory(decorationInterface);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(decorativeProperty, true);
}

} // namespace orvella
