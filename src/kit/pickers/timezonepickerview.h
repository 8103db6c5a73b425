// kit/pickers: choosing a due day, the briefing hour and a time zone.
#pragma once

#include <QDialog>
#include <QTimer>

#include <optional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace orvella {

// A searchable list of time zones. Choosing one emits picked() with its
// identifier (underscores and all) and then closes the dialog. Return in the
// search field chooses the one zone the search has narrowed the list to;
// while it shows none or several, Return does nothing at all.
class TimeZonePickerView : public QDialog
{
    Q_OBJECT

public:
    // `selected`: the zone in use, marked with a check where it is listed.
    explicit TimeZonePickerView(std::optional<QString> selected, QWidget *parent = nullptr);

    QString query() const;
    void setQuery(const QString &query);
    // The identifiers listed now, in order.
    QStringList shownIdentifiers() const;
    // The row of the zone in use, or -1 when it is not listed.
    int markedRow() const;

    // An identifier as the list shows it: every underscore a space.
    static QString displayName(const QString &identifier);
    // What a reader is told of the list a search leaves: how many zones.
    static QString countText(int count);

Q_SIGNALS:
    void picked(const QString &identifier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void sayCount();
    void choose(QListWidgetItem *item);

    std::optional<QString> m_selected;
    QLineEdit *m_search;
    QListWidget *m_list;
    // Each letter narrows the list; the count is told where the typing rests.
    QTimer m_countPause;
};

} // namespace orvella
