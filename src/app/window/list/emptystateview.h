#pragma once

#include "app/window/list/listrows.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvella {

class SymbolButton;

// What lies over the list's centre while it shows nothing: a symbol, a
// title, a line of explanation and, when filters hide everything, "Clear filters".
class EmptyStateView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyStateView(QWidget *parent = nullptr);

    void setState(const EmptyListState &state);
    const EmptyListState &state() const { return m_state; }
    QPushButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void clearFiltersRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    EmptyListState m_state;
    SymbolButton *m_symbol;
    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_clear;
};

} // namespace orvella
