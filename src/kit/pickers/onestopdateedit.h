#pragma once

#include <QDateEdit>

namespace orvella {

// A date picker that is one Tab stop: Tab and Shift+Tab leave it whichever
// part (day, month, year) is selected, and Left and Right move between the
// parts, where the stock picker stops Tab at each part in turn.
class OneStopDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace orvella
