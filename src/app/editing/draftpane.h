#pragma once

#include "app/editing/draftseed.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvella {

class Clock;
class DueDateRow;
class PlainTextField;
class SegmentedControl;
class Store;
struct WindowContext;

// The full form for one new task: title, who, due day, priority, section and
// note, with the links and the notice the host hands in. Add creates the item
// through the store and then tells the host it is done; Cancel (or Escape)
// tells the host to close the form.
//
// An add runs to its end even when the form is closed meanwhile: the store
// still gets the item and `onDone` still runs when the store takes it, so
// `onDone` must hold nothing that goes with the form.
class DraftPane : public QWidget
{
    Q_OBJECT

public:
    DraftPane(const WindowContext &context, DraftSeed seed, std::function<void()> onDone,
              std::function<void()> onCancel, QWidget *parent = nullptr);
    ~DraftPane() override;

    // The values as the form holds them now.
    const DraftSeed &values() const { return m_values; }
    bool isAdding() const { return m_adding; }
    bool canAdd() const;

    // The Add button: creates the item unless the title is only white space.
    void add();
    void cancel();
    // The notice above the fields follows every Smart Add; the fields stay as typed.
    void setNotice(std::optional<QString> notice);
    // The form asked for again while it is open: the keyboard goes to its
    // title, wherever it was, as when the form opened.
    void takeKeyboard();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeading();
    QWidget *buildDetails();
    QCoro::Task<> addItem();
    void setAdding(bool adding);
    void refresh();

    Store &m_store;
    const Clock &m_clock;
    std::function<void()> m_onDone;
    std::function<void()> m_onCancel;
    DraftSeed m_values;
    bool m_adding = false;
    bool m_focused = false;
    QLabel *m_notice = nullptr;
    QLabel *m_heading = nullptr;

    PlainTextField *m_title = nullptr;
    QLineEdit *m_who = nullptr;
    DueDateRow *m_due = nullptr;
    SegmentedControl *m_priority = nullptr;
    SegmentedControl *m_section = nullptr;
    PlainTextField *m_note = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_add = nullptr;
};

} // namespace orvella
