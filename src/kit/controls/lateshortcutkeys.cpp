#include "kit/controls/lateshortcutkeys.h"

#include "kit/controls/applicationfilter.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace orvella {

LateShortcutKeys::LateShortcutKeys(QObject *parent)
    : QObject(parent)
{
}

void LateShortcutKeys::watch(QObject *application)
{
    installApplicationFilterOnce<LateShortcutKeys>(application,
                                                   [](QObject *parent) { return new LateShortcutKeys(parent); });
}

bool LateShortcutKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched);
            menu && (QGuiApplication::keyboardModifiers() & Qt::AltModifier))
            m_openedWithAlt = menu;
        break;
    case QEvent::KeyRelease:
        // While a reader listens, Qt holds back every key it gets from the
        // window system and delivers a copy later: the release counts when
        // that copy comes, after the late press.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt &&
            !(event->spontaneous() && QAccessible::isActive()))
            m_openedWithAlt.clear();
        break;
    case QEvent::ShortcutOverride:
        // The late copy of an Alt press is offered for shortcuts anew, and
        // the menu bar takes it for Alt going down again after any key that
        // followed it: the Alt let go meanwhile counts as Alt pressed alone,
        // which hands the menu bar the keyboard, and the late Down of
        // Alt+Down opens the File menu. The Alt as it came was offered.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt && !event->spontaneous() &&
            QAccessible::isActive())
            return true;
        break;
    case QEvent::KeyPress:
        if (m_openedWithAlt && watched == m_openedWithAlt.data() &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt) {
            m_openedWithAlt.clear();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
