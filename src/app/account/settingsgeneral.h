#pragma once

// The settings window's General tab: this computer's own preferences. Every
// control writes its value to Preferences the moment the user changes it,
// and follows the value when it changes elsewhere; the tab keeps nothing.

#include <QLocale>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace orvella {

class HelpLabel;
class Preferences;

class GeneralSettingsTab : public QWidget
{
    Q_OBJECT

public:
    // `trayAvailable`: whether the desktop shows a tray, which decides what
    // "Show in taskbar" can do and so what its tool tip says.
    GeneralSettingsTab(Preferences &prefs, bool trayAvailable, QWidget *parent = nullptr);

    // An hour of the day as the locale writes a short time, minutes zero
    // ("9:00 AM", "09:00"); a number that is no hour reads as the time now.
    static QString hourLabel(int hour, const QLocale &locale = QLocale());

    QCheckBox *openAtLoginToggle() const { return m_openAtLogin; }
    QCheckBox *showInTaskbarToggle() const { return m_showInTaskbar; }
    QRadioButton *appearanceButton(int index) const;
    QCheckBox *reminderToggle() const { return m_reminder; }
    QComboBox *reminderHourPicker() const { return m_reminderHour; }
    QLabel *versionValue() const { return m_version; }

private:
    void showPreferences();

    Preferences &m_prefs;
    QCheckBox *m_openAtLogin;
    QCheckBox *m_showInTaskbar;
    QButtonGroup *m_appearance;
    QCheckBox *m_reminder;
    QComboBox *m_reminderHour;
    QLabel *m_version;
};

} // namespace orvella
