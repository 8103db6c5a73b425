#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QSettings;

namespace orvella {

class LoginItem;

// The settings that belong to this computer rather than to the account, one
// value per key in the program's settings file. Values of the wrong type read
// as the default and are overwritten at the next assignment. Observers hear
// only real changes; the write-back runs after every assignment.
class Preferences : public QObject
{
    Q_OBJECT

public:
    enum class Appearance { System, Light, Dark };

    static QString rawValue(Appearance appearance);
    static QString label(Appearance appearance);
    // Exact, case-sensitive match of a raw value.
    static std::optional<Appearance> appearanceFromRaw(const QString &raw);
    static constexpr Appearance allAppearances[] = {Appearance::System, Appearance::Light, Appearance::Dark};

    static constexpr int defaultReminderHour = 9;
    static constexpr double defaultPaneFraction = 0.42;

    // Reads every value; writes nothing and registers nothing.
    Preferences(QSettings &settings, LoginItem &loginItem, QObject *parent = nullptr);

    Appearance appearance() const { return m_appearance; }
    bool showInDock() const { return m_showInDock; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool dailyReminder() const { return m_dailyReminder; }
    int reminderHour() const { return m_reminderHour; }
    // The main window's detail-column share, as stored (callers clamp).
    double paneFraction() const { return m_paneFraction; }
    // The user has dismissed the briefing's newcomer hint for good.
    bool briefingHelpHintDone() const { return m_briefingHelpHintDone; }

    void setAppearance(Appearance appearance);
    void setShowInDock(bool show);
    // Also registers or removes the login item, even when the value is unchanged.
    void setLaunchAtLogin(bool launch);
    void setDailyReminder(bool on);
    void setReminderHour(int hour);
    void setPaneFraction(double fraction);
    void setBriefingHelpHintDone(bool done);

    // Registers or removes the login item from launchAtLogin; a failure logs
    // "launch-at-login failed: " and the reason, and keeps the value.
    void applyLaunchAtLogin();
    // At start: with launch at login on, registers again when the registration
    // starts the program from where it no longer is. Touches nothing otherwise.
    void repairLaunchAtLogin();

Q_SIGNALS:
    void appearanceChanged();
    void showInDockChanged();
    void launchAtLoginChanged();
    void dailyReminderChanged();
    void reminderHourChanged();
    void paneFractionChanged();
    void briefingHelpHintDoneChanged();

private:
    QSettings *m_settings;
    LoginItem *m_loginItem;
    Appearance m_appearance;
    bool m_showInDock;
    bool m_launchAtLogin;
    bool m_dailyReminder;
    int m_reminderHour;
    double m_paneFraction;
    bool m_briefingHelpHintDone;
};

} // namespace orvella
