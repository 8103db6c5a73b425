#pragma once

#include <QWidget>

namespace orvella {

class PlainTextField;

// The note editor of both forms: a multi-line field inset 6 points inside a
// faintly filled rounded rectangle, at least `minimumHeight` tall and taking
// whatever height the form leaves it.
class NoteBox : public QWidget
{
    Q_OBJECT

public:
    NoteBox(int minimumHeight, QWidget *parent = nullptr);

    PlainTextField *field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The box grows with its text, never scrolling inside the form that
    // scrolls around it: one scroll bar per column.
    void fitText();
    void fitTextNextTurn();

    PlainTextField *m_field;
    int m_floor;
    bool m_fitQueued = false;
};

} // namespace orvella
