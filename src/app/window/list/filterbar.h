#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace orvella {

class ElidedLabel;
class ListSnapshot;
class SectionChip;
class SymbolButton;
class ListViewState;

// The strip at the top of the list column: a chip for all sections and one
// per section with its outstanding count, and, while anything filters the
// list, a line saying in words what the list shows, with "Clear".
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    FilterBar(ListViewState &listView, ListSnapshot &snapshot, QWidget *parent = nullptr);

    // In the order All, Actions, Waiting on, Notes.
    QList<SectionChip *> chips() const { return m_chips; }
    bool showsSummary() const;
    QString summary() const;
    QPushButton *clearButton() const { return m_clear; }

    // As narrow as the chips can be with their titles whole.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fitChips();

    ListViewState &m_listView;
    ListSnapshot &m_snapshot;
    QList<SectionChip *> m_chips;
    QHBoxLayout *m_chipLine;
    QWidget *m_summaryLine;
    SymbolButton *m_summarySymbol;
    ElidedLabel *m_summary;
    QPushButton *m_clear;
};

} // namespace orvella
