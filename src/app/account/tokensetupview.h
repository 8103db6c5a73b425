#pragma once

#include "app/account/authflow.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace orvella {

class ClientFactory;
class IntelligenceMarkView;
class MotionDriver;
class ShowcaseView;
class SignInDoor;
class SignInWarning;
class Store;
class TextLinkButton;
struct WindowContext;

// What the main window shows while the store holds no token: the program's
// header, "Continue with Apple" and "Continue with Google", a "Signing in…"
// line with Cancel while the browser is out, why the last sign-in failed,
// the store's own error, a footer and the showcase. A successful sign-in
// gives the store its token; the window then puts the list in this screen's
// place. The screen never navigates by itself.
class TokenSetupView : public QWidget
{
    Q_OBJECT

public:
    explicit TokenSetupView(const WindowContext &context, QWidget *parent = nullptr);
    ~TokenSetupView() override;

    bool isBusy() const { return m_busy; }
    const std::optional<QString> &failure() const { return m_failure; }

    // `provider` is "apple" or "google": what the two buttons do. Nothing
    // while a sign-in runs.
    void signIn(const QString &provider);

    AuthFlow &authFlow() { return *m_flow; }
    SignInDoor *appleButton() const { return m_apple; }
    SignInDoor *googleButton() const { return m_google; }
    TextLinkButton *cancelButton() const { return m_cancel; }
    QWidget *busyLine() const { return m_busyLine; }
    SignInWarning *failureLine() const { return m_failureLine; }
    SignInWarning *storeErrorLine() const { return m_storeErrorLine; }
    ShowcaseView *showcase() const { return m_showcase; }

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    QWidget *buildHeader(MotionDriver &motion);
    QWidget *buildDoors();
    QWidget *buildBusyLine(MotionDriver &motion);
    QWidget *buildFooter(MotionDriver &motion);
    QCoro::Task<> finishSignIn(SignInCallback callback);
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void tintMarks();
    void setBusy(bool busy);
    void setFailure(std::optional<QString> failure);
    void showStoreError();

    Store &m_store;
    ClientFactory &m_clients;
    AuthFlow *m_flow;
    bool m_busy = false;
    std::optional<QString> m_failure;

    QScrollArea *m_scroller = nullptr;
    IntelligenceMarkView *m_headerMark = nullptr;
    IntelligenceMarkView *m_footerMark = nullptr;
    QWidget *m_doors = nullptr;
    SignInDoor *m_apple = nullptr;
    SignInDoor *m_google = nullptr;
    SignInDoor *m_doorUsed = nullptr;
    QWidget *m_busyLine = nullptr;
    TextLinkButton *m_cancel = nullptr;
    SignInWarning *m_failureLine = nullptr;
    SignInWarning *m_storeErrorLine = nullptr;
    ShowcaseView *m_showcase = nullptr;
};

} // namespace orvella
