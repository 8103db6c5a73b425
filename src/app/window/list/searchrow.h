#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QVariantAnimation;

namespace orvella {

class FilterMenu;
class MotionDriver;
class SymbolButton;
class ListViewState;
class Store;

// The list controls under the filter bar: the search field, the sort choice,
// the sort direction, hide-done and the filter menu. They keep nothing of
// their own: each shows the chosen value and writes it back once per user
// action, so the View menu and these controls always agree.
class SearchRow : public QWidget
{
    Q_OBJECT

public:
    // The direction arrow turns at once while the desktop asks for reduced motion.
    SearchRow(Store &store, ListViewState &listView, const MotionDriver &motion, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    SymbolButton *clearButton() const { return m_clear; }
    QComboBox *sortPicker() const { return m_sort; }
    SymbolButton *directionButton() const { return m_direction; }
    SymbolButton *hideDoneButton() const { return m_hideDone; }
    FilterMenu *filterMenu() const { return m_filterMenu; }

    // How long the direction arrow takes to turn; tests make it instant.
    void setTurnDuration(int milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showSearch();
    void showSort();
    void showDirection();
    void showHideDone();

    Store &m_store;
    ListViewState &m_listView;
    const MotionDriver &m_motion;
    QWidget *m_field;
    QLineEdit *m_search;
    SymbolButton *m_clear;
    QComboBox *m_sort;
    SymbolButton *m_direction;
    QVariantAnimation *m_turn;
    SymbolButton *m_hideDone;
    FilterMenu *m_filterMenu;
};

} // namespace orvella
