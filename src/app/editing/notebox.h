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

private:
    PlainTextField *m_field;
};

} // namespace orvella
