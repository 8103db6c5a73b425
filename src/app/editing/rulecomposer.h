#pragma once

#include "model/wireenums.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orvella {

class Store;

// What the form holds, as the user left it.
struct RuleDraft
{
    RuleAction action = RuleAction::Exclude;
    Section target = Section::Note;
    RuleField field = RuleField::Title;
    RuleOp op = RuleOp::Contains;
    QString value;
    QString reason;
    friend bool operator==(const RuleDraft &, const RuleDraft &) = default;
};

// Where a form keeps its draft while another pane covers it: empty once the
// rule is created or the user closes the form.
using KeptRuleDraft = std::shared_ptr<std::optional<RuleDraft>>;

// The small form with which the user writes a standing rule by hand: one
// action, one condition (field, operator, value) and a reason.
//
// It creates the rule through the store, which waits for the keyring's token,
// shows the new rule at once and drops an answer that comes for an account
// signed out meanwhile. Nothing is queued: creating a rule needs the service.
// A failure is shown under the fields and as the store's error text.
class RuleComposer : public QWidget
{
    Q_OBJECT

public:
    // `onCreated` runs after a rule was created and shown; `onCancel` when the
    // user presses "Cancel". Either usually closes the composer.
    RuleComposer(Store &store, std::function<void()> onCreated, std::function<void()> onCancel,
                 QWidget *parent = nullptr);
    ~RuleComposer() override;

    // The choices as the form holds them now.
    RuleAction action() const;
    Section target() const;
    RuleField field() const;
    RuleOp op() const;
    RuleDraft draft() const;
    // Shows `kept`'s draft, if any, and keeps every later change there; a
    // created rule empties it, also when the form has gone by then.
    void keepIn(KeptRuleDraft kept);

    // True while a create call runs.
    bool isBusy() const { return m_busy; }
    // The failure shown under the fields, if any.
    const std::optional<QString> &error() const { return m_error; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void create();
    void cancel();
    QCoro::Task<> createRule();
    void setBusy(bool busy);
    void showError(std::optional<QString> error);
    void updateState();
    void applyColours();
    void keepDraft();

    Store &m_store;
    KeptRuleDraft m_kept;
    std::function<void()> m_onCreated;
    std::function<void()> m_onCancel;
    bool m_busy = false;
    std::optional<QString> m_error;

    QComboBox *m_action;
    QComboBox *m_target;
    QLabel *m_when;
    QComboBox *m_field;
    QComboBox *m_op;
    QLineEdit *m_value;
    QLineEdit *m_reason;
    QLabel *m_errorLine;
    QAbstractButton *m_create;
    QAbstractButton *m_cancel;
};

} // namespace orvella
