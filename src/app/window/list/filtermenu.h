#pragma once

#include <QObject>

class QMenu;
class QWidget;

namespace orvella {

class SymbolButton;
class ListViewState;

// The search row's filter menu: "Flagged", a priority and a channel choice,
// and "Clear filters" while anything filters the list. Its button shows the
// filled symbol in the accent colour while the flag, priority or channel
// filter is on. Every choice is written once, when the user makes it.
class FilterMenu : public QObject
{
    Q_OBJECT

public:
    FilterMenu(ListViewState &listView, QWidget *parent);

    SymbolButton *button() const { return m_button; }
    QMenu *menu() const { return m_menu; }
    bool isActive() const;
    // Fills the menu from the list's choices (done each time it opens).
    void rebuild();

private:
    void showState();

    ListViewState &m_listView;
    SymbolButton *m_button;
    QMenu *m_menu;
};

} // namespace orvella
