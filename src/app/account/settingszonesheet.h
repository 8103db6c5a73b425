#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

namespace orvella {

class TimeZonePickerView;

// The AI tab's time-zone sheet: the kit's searchable zone list and a "Done"
// that closes it without a change. A pick emits picked() and closes it.
class TimeZoneSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize sheetSize {420, 480};

    explicit TimeZoneSheet(std::optional<QString> selected, QWidget *parent = nullptr);

    TimeZonePickerView *picker() const { return m_picker; }
    QPushButton *doneButton() const { return m_done; }

Q_SIGNALS:
    void picked(const QString &identifier);

private:
    TimeZonePickerView *m_picker;
    QPushButton *m_done;
};

} // namespace orvella
