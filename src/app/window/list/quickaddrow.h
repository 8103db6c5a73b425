#pragma once

#include "model/wireenums.h"

#include <QCoroTask>
#include <QDate>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QShortcut;

namespace orvella {

class Clock;
class DueDateRow;
class PriorityButton;
class Store;
class SymbolButton;

// What the full new-task form starts from when opened from the quick-add row.
struct QuickAddSeed
{
    QString title;
    Priority priority = Priority::Medium;

    friend bool operator==(const QuickAddSeed &, const QuickAddSeed &) = default;
};

// The two-line row where a task is typed and added with Return, with its
// priority, section, person and due day picked on the way. The row empties
// at once on Return, ready for the next task while the add runs; a refused
// add brings its values back. Ctrl+Return (or the details button) asks for
// the full form instead.
class QuickAddRow : public QWidget
{
    Q_OBJECT

public:
    QuickAddRow(Store &store, const Clock &clock, QWidget *parent = nullptr);

    // The next priority of the button: low, medium, high, then low again.
    static Priority nextPriority(Priority priority);

    QLineEdit *titleField() const { return m_title; }
    PriorityButton *priorityButton() const { return m_priorityButton; }
    SymbolButton *detailsButton() const { return m_details; }
    QComboBox *sectionPicker() const { return m_section; }
    QLineEdit *whoField() const { return m_who; }
    DueDateRow *dueRow() const { return m_due; }

    Priority priority() const { return m_priority; }
    void setPriority(Priority priority);
    Section section() const;
    std::optional<QDate> due() const;

    // Adds what the row holds, as Return in the title field does.
    void submit();
    // The full form added its item: the title empties and the priority goes
    // back to medium; the section, person and due day stay.
    void formAdded();

Q_SIGNALS:
    void fullFormRequested(const orvella::QuickAddSeed &seed);
    // A task typed here is being added under `localID`, the list shows it now;
    // then the add stood.
    void adding(const QString &localID);
    void added(const QString &localID, const QString &title, orvella::Section section);
    void priorityChanged(orvella::Priority priority);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Values
    {
        QString title;
        Priority priority;
        Section section;
        QString who;
        std::optional<QDate> due;
    };

    QCoro::Task<> add(Values values);
    void show(const Values &values);

    Store &m_store;
    Priority m_priority = Priority::Medium;
    QLineEdit *m_title;
    PriorityButton *m_priorityButton;
    SymbolButton *m_details;
    QComboBox *m_section;
    QLineEdit *m_who;
    DueDateRow *m_due;
    QShortcut *m_fullForm;
    QShortcut *m_fullFormKeypad;
};

// The quick-add row's priority: its stars, always shown; a click moves on.
class PriorityButton : public QWidget
{
    Q_OBJECT

public:
    explicit PriorityButton(QWidget *parent = nullptr);
    void setPriority(Priority priority);
    Priority priority() const { return m_priority; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Priority m_priority = Priority::Medium;
};

} // namespace orvella

Q_DECLARE_METATYPE(orvella::QuickAddSeed)
