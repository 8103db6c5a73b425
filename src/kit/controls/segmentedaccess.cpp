/*
 * Presents a segmented control to assistive technology as a container with one child per choice,
 * though the choices are not widgets. A control is marked by exposeSegments(), after which the
 * factory builds its container interface, and that registers an interface for each segment. The
 * children hold no state of their own: they read the control when asked and send a press back to
 * it. Changes travel the other way as events raised on the control with a segment's index, so
 * indexes here must match the control's.
 */
#include "kit/controls/segmentedaccess.h"

#include "kit/controls/segmentedcontrol.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace orvella {

namespace {

// The mark the factory looks for. It has to be set before the control's interface is first asked
// for, since Qt keeps the interface it made then.
constexpr char exposedProperty[] = "orvellaSegmentsExposed";

// Decides between the tab and radio vocabulary; roles, states and change events all ask here so
// that they agree.
bool looksLikeTabs(const SegmentedControl &control)
{
    return control.look() == SegmentedControl::Look::Tabs;
}

// One choice of the control. It owns no widget of its own, so the control's
// interface keeps it and hands it to the reader by index.
class SegmentInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    SegmentInterface(SegmentedControl *control, int index)
        : m_control(control)
        , m_index(index)
    {
    }

    // Turns false once the control is gone or the index is past its segments.
    bool isValid() const override { return m_control && m_index < m_control->segments().size(); }
    // There is no QObject behind a segment, which is why events about it are raised on the control
    // with a child index.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_control && m_control->window() ? m_control->window()->windowHandle() : nullptr;
    }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        // Name is the one text a segment has; other kinds come back empty.
        if (!isValid() || t != QAccessible::Name)
            return {};
        return m_control->segments().at(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_control)
            return {};
        // Rounded outward to whole pixels, then moved to screen coordinates, which accessibility
        // expects. In a control 83 wide with two segments, the second starts at 41.5 and is 40.5
        // wide, so it is told as 41 with width 41.
        const QRect local = m_control->segmentRect(m_index).toAlignedRect();
        return QRect(m_control->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return m_control && looksLikeTabs(*m_control) ? QAccessible::PageTab : QAccessible::RadioButton;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_control)
            return state;
        const bool chosen = m_control->currentIndex() == m_index;
        state.focusable = true;
        state.selectable = true;
        // A tab is chosen by being selected; told as checked too, its check
        // changing under the keyboard has a reader say the tab left again.
        state.checkable = !looksLikeTabs(*m_control);
        state.checked = chosen && state.checkable;
        state.selected = chosen;
        // The keyboard focus belongs to the control as a whole; it is told as being on the chosen
        // segment.
        state.focused = chosen && m_control->hasFocus();
        state.disabled = !m_control->isEnabled();
        state.invisible = !m_control->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the result travels as void*: with two base classes, the action
        // part need not sit at the address of the object itself.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        // A disabled control ignores the press, as does an action name other than the one offered.
        if (m_control && m_control->isEnabled() && name == pressAction())
            m_control->chooseFromReader(m_index);
    }

private:
    // Clears itself when the control is destroyed, as a reader may still hold this interface then.
    QPointer<SegmentedControl> m_control;
    int m_index;
};

class SegmentedControlInterface : public QAccessibleWidget
{
public:
    // Children are made once, from the segments the control has now, and the role is likewise
    // settled by its look at this moment.
    explicit SegmentedControlInterface(SegmentedControl *control)
        : QAccessibleWidget(control, looksLikeTabs(*control) ? QAccessible::PageTabList : QAccessible::Grouping)
    {
        for (int i = 0; i < control->segments().size(); ++i) {
            auto *segment = new SegmentInterface(control, i);
            // Registering hands the interface to Qt, which owns it from here and gives back the id
            // to find it by.
            m_segments.push_back(QAccessible::registerAccessibleInterface(segment));
        }
    }
    // With no QObject to tie them to, the segments would stay registered after the control unless
    // removed here.
    ~SegmentedControlInterface() override
    {
        for (const QAccessible::Id id : m_segments)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(m_segments.size()); }
    QAccessibleInterface *child(int index) const override
    {
        // Also covers a negative index, so focusChild() can pass the current index on unchecked.
        if (index < 0 || index >= int(m_segments.size()))
            return nullptr;
        return QAccessible::accessibleInterface(m_segments.at(std::size_t(index)));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t i = 0; i < m_segments.size(); ++i)
            if (QAccessible::accessibleInterface(m_segments.at(i)) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        const auto *control = static_cast<const SegmentedControl *>(widget());
        return control->hasFocus() ? child(control->currentIndex()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Takes screen coordinates, like rect(). Outward rounding can make neighbours share a
        // pixel; the first match wins. With the 83-wide control above, column 41 lies in both and
        // goes to the first segment.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *segment = child(i); segment && segment->rect().contains(x, y))
                return segment;
        return nullptr;
    }

private:
    std::vector<QAccessible::Id> m_segments;
};

QAccessibleInterface *segmentedInterface(const QString &, QObject *object)
{
    auto *control = qobject_cast<SegmentedControl *>(object);
    // Null for anything unmarked lets Qt go on to its other factories.
    if (control && control->property(exposedProperty).toBool())
        return new SegmentedControlInterface(control);
    return nullptr;
}

} // namespace

void exposeSegments(SegmentedControl *control)
{
    // Qt keeps one list of interface factories for the process; this one
    // answers only for the controls marked here.
    static const bool installed = [] {
        QAccessible::installFactory(segmentedInterface);
        return true;
    }();
    Q_UNUSED(installed);
    control->setProperty(exposedProperty, true);
}

// Call it after the control has stored the new index, since a reader answers the events by asking
// for the state. A move from 0 to 2 sends state changes for 0 and 2, selections for 0 and 2, then
// focus on 2 if the control has the keyboard.
void reportSegmentChange(SegmentedControl *control, int previous, int current)
{
    if (!QAccessible::isActive())
        return;
    // Names which states changed, not their new values; those are read from the segment.
    QAccessible::State changed;
    changed.checked = !looksLikeTabs(*control);
    changed.selected = true;
    for (const int index : {previous, current}) {
        // Skips an end of the move that is no segment, such as a previous index of -1.
        if (index < 0 || index >= control->segments().size())
            continue;
        QAccessibleStateChangeEvent event(control, changed);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
    // The bridge to the desktop's bus tells a segment's selection only on
    // this event, as it stands: told for the segment left too, or a reader
    // finds that one still selected beside the new one, and reads it.
    for (const int index : {previous, current}) {
        if (index < 0 || index >= control->segments().size())
            continue;
        QAccessibleEvent selection(control, QAccessible::Selection);
        selection.setChild(index);
        QAccessible::updateAccessibility(&selection);
    }
    reportSegmentFocus(control);
}

void reportSegmentFocus(SegmentedControl *control)
{
    // The focus is checked here because the control also calls this from a queued call, by which
    // time the keyboard may have moved on.
    if (!QAccessible::isActive() || !control->hasFocus())
        return;
    QAccessibleEvent focus(control, QAccessible::Focus);
    focus.setChild(control->currentIndex());
    QAccessible::updateAccessibility(&focus);
}

} // namespace orvella
