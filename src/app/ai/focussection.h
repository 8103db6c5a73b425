#pragma once

// The first block of the Tune tab: the focus terms the briefing weighs more
// heavily, with a row to add one and a button on each to remove it. The
// terms live in the list document; every change goes through the store as
// the whole new list.

#include <QCoroTask>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace orvella {

class FocusTermsModel;
class Store;
class ToneLabel;
class TuneListView;

class FocusSection : public QWidget
{
    Q_OBJECT

public:
    explicit FocusSection(Store &store, QWidget *parent = nullptr);

    // The draft joins the list, which is cleaned whole; when that leaves the
    // list as long as it was, nothing is sent and the draft stays.
    QCoro::Task<> add();
    // Every entry that is exactly `term` leaves the list.
    QCoro::Task<> remove(QString term);

    QString draft() const;
    bool saving() const { return m_saving; }
    bool addable() const;
    bool duplicate() const;
    QLineEdit *field() const { return m_field; }
    QPushButton *addButton() const { return m_add; }
    TuneListView *termList() const { return m_list; }

private:
    QStringList terms() const;
    void setSaving(bool saving);
    // Tells a reader a term `change` ("Added", "Removed") and the count now.
    void sayChange(const QString &change, const QString &term);
    void rebuildRows();
    void refreshControls();

    Store &m_store;
    bool m_saving = false;
    ToneLabel *m_counter;
    FocusTermsModel *m_rows;
    TuneListView *m_list;
    QLineEdit *m_field;
    QPushButton *m_add;
    ToneLabel *m_duplicate;
    ToneLabel *m_explanation;
};

} // namespace orvella
