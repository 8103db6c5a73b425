#pragma once

#include "api/peoplerecords.h"
#include "model/item.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvella {

class ClientFactory;
class ToneLabel;
struct WindowContext;

// Sends one item of the list to a connected person, with an optional note.
// Each showing asks the service for the people anew and picks the first; a
// list that cannot be had reads as nobody to send to. After a successful send
// it calls `onSent` and closes; a send that is under way when the popover
// closes still runs to its end, and still calls `onSent`.
class SendTaskPopover : public QWidget
{
    Q_OBJECT

public:
    SendTaskPopover(ClientFactory &clients, Item item, std::function<void()> onSent,
                    QWidget *parent = nullptr);
    ~SendTaskPopover() override;

    // A fresh popover for `item` under `anchor`, deleted when it closes; once
    // sent it brings the store up to date without announcing the change.
    static SendTaskPopover *open(const WindowContext &context, const Item &item, QWidget *anchor);

    const QList<Person> &people() const { return m_people; }
    const QString &chosen() const { return m_chosen; }
    const QString &message() const { return m_message; }
    bool isBusy() const { return m_busy; }
    bool isLoaded() const { return m_loaded; }
    const std::optional<QString> &refusal() const { return m_refusal; }

    // The Send button's action.
    void send();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> load();
    static QCoro::Task<> deliver(QPointer<SendTaskPopover> self, ClientFactory &clients, QString to,
                                 QString itemID, QString message, std::function<void()> onSent);
    void showState();

    ClientFactory &m_clients;
    Item m_item;
    std::function<void()> m_onSent;
    QList<Person> m_people;
    QString m_chosen;
    QString m_message;
    bool m_busy = false;
    std::optional<QString> m_refusal;
    bool m_loaded = false;
    // Escape has just closed the picker's open list.
    bool m_listCancelled = false;
    quint64 m_loads = 0;

    ToneLabel *m_nobody = nullptr;
    QWidget *m_form = nullptr;
    QComboBox *m_picker = nullptr;
    QLineEdit *m_note = nullptr;
    ToneLabel *m_refusalLine = nullptr;
    QPushButton *m_send = nullptr;
};

} // namespace orvella
