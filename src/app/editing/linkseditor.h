#pragma once

#include "model/item.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvella {

class LinkChip;
class LinkOpener;
class ToneLabel;

// The links block of the item editor: its header with the count, one row per
// link (the chip that opens it, its address, a button that removes it) and,
// while there is room, a row to add one more. It edits the editor's copy of
// the links only; the item keeps its links until Save.
class LinksEditor : public QWidget
{
    Q_OBJECT

public:
    LinksEditor(LinkOpener &opener, int maxLinks, QWidget *parent = nullptr);

    const QList<ItemLink> &links() const { return m_links; }
    // Shows `links` without announcing them.
    void setLinks(const QList<ItemLink> &links);
    // Empties the add row.
    void clearNewLink();

    QString newLabel() const;
    QString newAddress() const;
    // Puts a name and an address into the add row, as they were typed.
    void setNewLink(const QString &label, const QString &address);
    // Adds the typed link, when it is one and there is room.
    void addLink();

Q_SIGNALS:
    void linksEdited(const QList<ItemLink> &links);
    // The add row's name or address changed, typed or emptied.
    void newLinkChanged();
    // The user typed into the add row.
    void newLinkTyped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildRows();
    void removeLink(qsizetype index);
    void updateAddButton();
    void placeBeforeAddRow(QWidget *chip, QWidget *remove);

    // The widgets of one link's row.
    struct LinkRow
    {
        QWidget *row;
        LinkChip *chip;
        QWidget *address;
    };

    LinkOpener &m_opener;
    int m_maxLinks;
    QList<LinkRow> m_rowWidgets;
    QList<ItemLink> m_links;
    ToneLabel *m_count;
    QVBoxLayout *m_rows;
    QWidget *m_addRow;
    QLineEdit *m_label;
    QLineEdit *m_address;
    QPushButton *m_add;
};

} // namespace orvella
