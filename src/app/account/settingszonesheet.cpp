#include "app/account/settingszonesheet.h"

#include "app/context/dialogframe.h"
#include "kit/controls/roleaccess.h"
#include "kit/pickers/timezonepickerview.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

TimeZoneSheet::TimeZoneSheet(std::optional<QString> selected, QWidget *parent)
    : QDialog(parent)
    , m_picker(new TimeZonePickerView(std::move(selected), this))
{
    setWindowTitle(m_picker->windowTitle());
    useDialogFrame(*this);
    setWindowModality(Qt::WindowModal);
    // The picker's own dialog frame is not wanted inside the sheet, nor is
    // it a second dialog to a screen reader.
    m_picker->setWindowFlags(Qt::Widget);
    exposeAsPlainPane(m_picker);

    auto *buttons = new QDialogButtonBox(this);
    m_done = buttons->addButton(u"Done"_s, QDialogButtonBox::RejectRole);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_picker, 1);
    column->addWidget(buttons);
    // Its own title bar, where it draws one, comes on top of the sheet.
    setFixedSize(sheetSize.grownBy(QMargins(0, contentsMargins().top(), 0, 0)));

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The picker is a dialog of its own and takes Escape in its search field:
    // alone it would hide itself and leave the sheet empty. Escape closes the
    // sheet instead, the zone unchanged.
    connect(m_picker, &QDialog::rejected, this, [this] {
        m_picker->setVisible(true);
        reject();
    });
    connect(m_picker, &TimeZonePickerView::picked, this, [this](const QString &identifier) {
        Q_EMIT picked(identifier);
        accept();
    });
}

} // namespace orvella
