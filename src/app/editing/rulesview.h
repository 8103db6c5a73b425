#pragma once

#include "app/context/alertdialog.h"
#include "app/context/windowcontext.h"
#include "app/editing/rulecomposer.h"
#include "model/rule.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QListView;
class QStackedWidget;
class QVBoxLayout;

namespace orvella {

class RuleComposer;
class RuleDelegate;
class RuleListModel;
class Store;

// The standing rules that filter what the agent may suggest: each with who
// made it and how often it applied, paused and resumed from its row, deleted
// from its context menu after a confirmation, and a form to write a new one.
// It keeps no copy of the rules: the list follows the store, which shows a
// change at once and puts it back when the service refuses it.
class RulesView : public QWidget
{
    Q_OBJECT

public:
    explicit RulesView(const WindowContext &context, QWidget *parent = nullptr);
    ~RulesView() override;

    bool isAdding() const { return m_composer != nullptr; }
    // The user opens or closes the form; closed, its draft is let go.
    void setAdding(bool adding);
    // Opens the form on the draft `kept` holds, if any, and keeps the
    // form's draft there while another pane covers this one.
    void keepDraftIn(KeptRuleDraft kept);
    // Pauses an active rule, resumes a paused one, as the row shows it.
    void togglePause(const Rule &rule);
    // Asks before deleting; the dialog is window-modal and answered later.
    void confirmDelete(const Rule &rule);

    // For the tests.
    QListView *list() const { return m_list; }
    RuleListModel *rules() const { return m_rules; }
    RuleDelegate *ruleDelegate() const { return m_delegate; }
    QAbstractButton *addButton() const { return m_add; }
    QAbstractButton *emptyAddButton() const { return m_emptyAdd; }
    RuleComposer *composer() const { return m_composer; }
    AlertDialog *deleteDialog() const { return m_dialog; }
    bool showsEmptyState() const;

protected:
    void changeEvent(QEvent *event) override;
    // The list's keys: Space or Return pauses or resumes the current rule,
    // the Menu key and Shift+F10 open the current rule's menu.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void restyle();
    void openComposer(bool takeKeyboard);
    // The keyboard on the row of the rule whose id is not among `known`.
    void takeKeyboardToNewRule(const QSet<QString> &known);
    void showContextMenu(const QPoint &position);
    void showMenuFor(const QModelIndex &index, const QPoint &globalPosition, bool byKeyboard);

    Store &m_store;
    RuleListModel *m_rules;
    QVBoxLayout *m_column;
    QLabel *m_title;
    QLabel *m_caption;
    QAbstractButton *m_add;
    QWidget *m_composerBox;
    RuleComposer *m_composer = nullptr;
    KeptRuleDraft m_keptDraft;
    QStackedWidget *m_body;
    QListView *m_list;
    RuleDelegate *m_delegate;
    QWidget *m_empty;
    QLabel *m_emptySymbol;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QAbstractButton *m_emptyAdd;
    QPointer<AlertDialog> m_dialog;
};

} // namespace orvella
