#pragma once

// What the Updates tab shows below the shared inbox while no update waits for
// review: a short explanation and the two ways to get updates.

#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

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

    // With tasks people sent waiting above it there is something to review:
    // the panel keeps only its two ways to get updates, and says nothing of
    // an empty tab. They then follow the tasks closely, rather than stand
    // alone in the middle of the pane.
    void setTasksWaiting(bool waiting);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours();

    SymbolView *m_mark;
    QLabel *m_title;
    QLabel *m_body;
    QPushButton *m_setUp;
    QPushButton *m_people;
    QVBoxLayout *m_column;
    QBoxLayout *m_buttons;
};

} // namespace orvella
