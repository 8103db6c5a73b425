#include "kit/controls/keyboardmenu.h"

#include "kit/controls/applicationfilter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPoint>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace orvella {

namespace {

// The style a proxy of ours stands in front of: the one that draws.
QString drawingStyleName(const QStyle *style)
{
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style ? style->name() : QString();
}

// Lets the keyboard rest on an entry that is off. A menu with nothing to
// choose (a text field's with no text and nothing to paste) would otherwise
// open with no entry current, and a reader would say nothing of it.
class GreyedEntriesReachable : public QProxyStyle
{
public:
    explicit GreyedEntriesReachable(const QStyle *like)
        : QProxyStyle(QStyleFactory::create(drawingStyleName(like)))
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void popUpMenu(QMenu *menu, const QPoint &at, bool byKeyboard)
{
    // Some menus fill themselves as they are about to show: their entries are
    // looked at once up.
    menu->popup(at);
    if (!byKeyboard)
        return;
    QAction *first = nullptr;
    for (QAction *entry : menu->actions()) {
        if (!entry->isVisible() || entry->isSeparator())
            continue;
        if (entry->isEnabled() && !entry->menu()) {
            menu->setActiveAction(entry);
            return;
        }
        if (!first)
            first = entry;
    }
    if (!first)
        return;
    // Every entry is off: it starts on its first all the same, which a
    // reader says as unavailable.
    if (!dynamic_cast<GreyedEntriesReachable *>(menu->style())) {
        auto *style = new GreyedEntriesReachable(menu->style());
        style->setParent(menu);
        menu->setStyle(style);
    }
    menu->setActiveAction(first);
}

namespace {

// Remembers whether its button's last press was a key's or the pointer's.
class PressSource : public QObject
{
public:
    explicit PressSource(QAbstractButton *button)
        : QObject(button)
    {
        button->installEventFilter(this);
    }

    bool byKey() const { return m_byKey; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_byKey = true;
        else if (event->type() == QEvent::MouseButtonPress)
            m_byKey = false;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_byKey = false;
};

} // namespace

void opensMenu(QAbstractButton *button, QMenu *menu)
{
    auto *source = new PressSource(button);
    QObject::connect(button, &QAbstractButton::clicked, menu, [button, menu, source] {
        popUpMenu(menu, button->mapToGlobal(QPoint(0, button->height())), source->byKey());
    });
}

MenuKeys::MenuKeys(QObject *parent)
    : QObject(parent)
{
}

void MenuKeys::watch(QObject *application)
{
    installApplicationFilterOnce<MenuKeys>(application, [](QObject *parent) { return new MenuKeys(parent); });
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    // The key comes here once for each widget it passes on its way up from
    // the one with the keyboard; at the window no widget has taken it.
    auto *window = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    if (!window->isWindow() || !focus || focus->window() != window || QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    // Where the menu key's menu opens: at the caret, else the widget's middle.
    QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    if (!focus->rect().contains(at))
        at = focus->rect().center();
    QContextMenuEvent asked(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers());
    QApplication::sendEvent(focus, &asked);
    return true;
}

} // namespace orvella
