#pragma once

// Looking into the AI pane's pages the way a user reads them.

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace orvella::testsupport {

// The first visible button named `name` (its text as shown) under `root`.
inline QAbstractButton *buttonNamed(const QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == name)
            return button;
    }
    return nullptr;
}

inline QWidget *part(const QWidget *root, const QString &objectName)
{
    return root ? root->findChild<QWidget *>(objectName) : nullptr;
}

// Every label's text under `root`, in creation order.
inline QStringList texts(const QWidget *root)
{
    QStringList shown;
    if (!root)
        return shown;
    for (const QLabel *label : root->findChildren<QLabel *>())
        shown.append(label->text());
    return shown;
}

// The object names of the direct blocks of a page, top to bottom.
inline QStringList blockNames(const QWidget *page)
{
    QStringList names;
    if (!page)
        return names;
    for (const QObject *child : page->children()) {
        if (const auto *widget = qobject_cast<const QWidget *>(child))
            names.append(widget->objectName().isEmpty() ? QStringLiteral("?") : widget->objectName());
    }
    return names;
}

} // namespace orvella::testsupport
