#pragma once

// What the Updates tab shows below the shared inbox while nothing waits for
// review: a short explanation and the two ways to get updates.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace orvella {

class SymbolView;

class UpdatesEmptyPanel : public QWidget
{
    Q_OBJECT

public:
    UpdatesEmptyPanel(std::function<void()> onSetUp, std::function<void()> onPeople,
                      QWidget *parent = nullptr);

    QPushButton *setUpButton() const { return m_setUp; }
    QPushButton *peopleButton() const { return m_people; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    SymbolView *m_mark;
    QLabel *m_title;
    QLabel *m_body;
    QPushButton *m_setUp;
    QPushButton *m_people;
};

} // namespace orvella
