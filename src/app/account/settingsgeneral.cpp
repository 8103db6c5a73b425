/*
 * Keeps five controls and Preferences in step in both directions. The constructor builds the
 * controls, fills them through showPreferences and only then connects them. A user's click or pick
 * goes straight to a Preferences setter, while a change signal from Preferences runs
 * showPreferences, which reads all the values again with the controls' signals blocked. The
 * version row stands outside this exchange: its text is set once.
 */
#include "app/account/settingsgeneral.h"

#include "kit/controls/comboaccess.h"
#include "kit/controls/roleaccess.h"
#include "app/account/settingsform.h"
#include "app/account/settingsversion.h"
#include "app/context/preferences.h"
#include "app/context/presence.h"
#include "kit/drawing/drawing.h"
#include "kit/help/helplabel.h"
#include "kit/theme/helpstyle.h"
#include "model/shorttime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

GeneralSettingsTab::GeneralSettingsTab(Preferences &prefs, bool trayAvailable, QWidget *parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new SettingsPage(this);
    layout->addWidget(page);

    SettingsSection *start = page->addSection();
    // Controls are created without a parent here and below; the section gives each one its row's
    // box as parent, which then owns it.
    m_openAtLogin = new QCheckBox(u"Open at login"_s);
    start->addRow(m_openAtLogin);
    m_showInTaskbar = new QCheckBox(u"Show in taskbar"_s);
    // The text is chosen once, from the tray's state when the tab is built; it does not follow a
    // tray that comes or goes later.
    m_showInTaskbar->setToolTip(plainToolTip(showInTaskbarToolTip(trayAvailable)));
    start->addRow(m_showInTaskbar);
    start->addCaption(u"With this off the app lives only in the tray."_s);

    SettingsSection *look = page->addSection();
    auto *choices = new QWidget;
    // A reader entering the choices says whose they are, as it does for the
    // other groups of choices.
    choices->setAccessibleName(u"Appearance"_s);
    exposeAsGroup(choices);
    auto *choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->setSpacing(12);
    m_appearance = new QButtonGroup(this);
    // The enum's value serves as the button's id. The idClicked handler casts it back to an
    // Appearance, and showPreferences looks the button up by it, so both must use the same number.
    for (const Preferences::Appearance appearance : Preferences::allAppearances) {
        auto *button = new QRadioButton(Preferences::label(appearance), choices);
        m_appearance->addButton(button, int(appearance));
        choiceRow->addWidget(button);
    }
    look->addLabelledRow(u"Appearance"_s, choices);

    SettingsSection *reminder = page->addSection();
    m_reminder = new QCheckBox(u"Daily reminder"_s);
    m_reminder->setToolTip(plainToolTip(u"One notification a day saying how much is due"_s));
    reminder->addRow(m_reminder);
    m_reminderHour = new QComboBox;
    // Each item carries its hour as data, and both reading and selecting go through that data. The
    // label is only for display and changes with the locale.
    for (int hour = 0; hour < 24; ++hour)
        m_reminderHour->addItem(hourLabel(hour), hour);
    nameChoiceBox(m_reminderHour, u"At"_s);
    reminder->addLabelledRow(u"At"_s, m_reminderHour);
    reminder->addCaption(
        u"One notification a day, telling you how much is due. Nothing else interrupts you."_s);

    SettingsSection *about = page->addSection();
    m_version = new HelpLabel(buildVersionLabel(), textStyleFont(TextStyle::Body), &Palette::muted);
    m_version->setWordWrap(false);
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    about->addLabelledRow(u"Version"_s, m_version);

    // The controls must all exist by now, as this touches each of them. The version label takes no
    // part.
    showPreferences();

    // Only the user's own edits write: the controls' programmatic updates are silent.
    connect(m_openAtLogin, &QCheckBox::clicked, this, [this](bool on) { m_prefs.setLaunchAtLogin(on); });
    // The taskbar box is stored under the dock preference; the two names mean one setting here.
    connect(m_showInTaskbar, &QCheckBox::clicked, this, [this](bool on) { m_prefs.setShowInDock(on); });
    connect(m_appearance, &QButtonGroup::idClicked, this,
            [this](int id) { m_prefs.setAppearance(Preferences::Appearance(id)); });
    connect(m_reminder, &QCheckBox::clicked, this, [this](bool on) { m_prefs.setDailyReminder(on); });
    // The activated signal comes from a pick by the user, not from setCurrentIndex, so a refresh
    // does not write the hour back.
    connect(m_reminderHour, &QComboBox::activated, this,
            [this](int index) { m_prefs.setReminderHour(m_reminderHour->itemData(index).toInt()); });

    // One slot serves all five signals, so a change to any value refreshes every control. The
    // enabled state of the hour picker relies on this: it follows the reminder's signal, not the
    // click on the box.
    for (auto changed : {&Preferences::launchAtLoginChanged, &Preferences::showInDockChanged,
                         &Preferences::appearanceChanged, &Preferences::dailyReminderChanged,
                         &Preferences::reminderHourChanged})
        connect(&m_prefs, changed, this, &GeneralSettingsTab::showPreferences);
}

// QTime accepts hours 0 to 23. For 24 or -1 it is invalid, and the label shows the current time
// with its real minutes, not a whole hour.
QString GeneralSettingsTab::hourLabel(int hour, const QLocale &locale)
{
    QTime time(hour, 0);
    if (!time.isValid())
        time = QTime::currentTime();
    return shortTime(locale, time);
}

// The index is the button's place in the order of Preferences::allAppearances, not its id. An
// index out of range gives null.
QRadioButton *GeneralSettingsTab::appearanceButton(int index) const
{
    return qobject_cast<QRadioButton *>(m_appearance->buttons().value(index));
}

// Safe to run at any time after the controls are built, since it only reads Preferences. The
// blockers last until the function returns and cover each change below. A stored hour outside 0 to
// 23 matches no item: findData gives -1, which leaves the picker with no selection.
void GeneralSettingsTab::showPreferences()
{
    const QSignalBlocker quietLogin(m_openAtLogin);
    const QSignalBlocker quietTaskbar(m_showInTaskbar);
    const QSignalBlocker quietAppearance(m_appearance);
    const QSignalBlocker quietReminder(m_reminder);
    const QSignalBlocker quietHour(m_reminderHour);
    m_openAtLogin->setChecked(m_prefs.launchAtLogin());
    m_showInTaskbar->setChecked(m_prefs.showInDock());
    // Checking one button makes the exclusive group uncheck the previous one. A value without a
    // button leaves the earlier choice standing.
    if (QAbstractButton *chosen = m_appearance->button(int(m_prefs.appearance())))
        chosen->setChecked(true);
    // Tab enters the choices at the chosen one, as the arrows leave them:
    // Qt makes the others click-only once a choice has had the keyboard,
    // and not before.
    for (QAbstractButton *choice : m_appearance->buttons())
        choice->setFocusPolicy(choice->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    m_reminder->setChecked(m_prefs.dailyReminder());
    // Off keeps the hour: it is what comes back when the reminder is turned on again.
    m_reminderHour->setCurrentIndex(m_reminderHour->findData(m_prefs.reminderHour()));
    m_reminderHour->setEnabled(m_prefs.dailyReminder());
}

} // namespace orvella
