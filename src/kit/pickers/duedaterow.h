#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCheckBox;
class QDateEdit;

namespace orvella {

class Clock;

// The form row that switches a task's due day on and off and picks it: the
// caption (unless the form labels the row), a switch and a date picker. Switching on picks today; switching off
// clears the day. The picker keeps its place while hidden, so the row does not
// change width.
class DueDateRow : public QWidget
{
    Q_OBJECT

public:
    // Where the form labels the row itself, the label only names the
    // switch and the picker to a screen reader: two visible captions for
    // one row read as a stutter.
    enum class Caption { Shown, NameOnly };

    DueDateRow(const QString &label, const Clock &clock, QWidget *parent = nullptr);
    DueDateRow(const QString &label, Caption caption, const Clock &clock, QWidget *parent = nullptr);

    std::optional<QDate> due() const { return m_due; }
    // Shows `due`; emits dueChanged when it differs from what was shown.
    void setDue(std::optional<QDate> due);

Q_SIGNALS:
    void dueChanged(std::optional<QDate> due);

private:
    QDate today() const;
    void display(std::optional<QDate> due);

    const Clock &m_clock;
    std::optional<QDate> m_due;
    QCheckBox *m_switch;
    QDateEdit *m_picker;
};

} // namespace orvella
