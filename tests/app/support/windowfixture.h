#pragma once

// Everything a window or pane needs around it, over the stand-in service:
// the store fixture plus preferences in a settings file of the test's own,
// a router, an undo centre with a short window, a client factory over the
// store (made with it), a still clock, a link recorder and the motion driver.

#include "api/networksession.h"
#include "app/context/callbackrouter.h"
#include "app/context/clientfactory.h"
#include "app/context/panerouter.h"
#include "app/context/preferences.h"
#include "app/context/windowcontext.h"
#include "fakeappearance.h"
#include "fakeloginitem.h"
#include "kit/theme/motiondriver.h"
#include "patience.h"
#include "recordinglinkopener.h"
#include "store/undocenter.h"
#include "storefixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QSettings>
#include <QTest>

#include <chrono>
#include <memory>

namespace orvella::testsupport {

struct WindowFixture : StoreFixture
{
    FakeAppearance appearance;
    RecordingLinkOpener links;
    FakeLoginItem loginItem;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<PaneRouter> router;
    std::unique_ptr<UndoCenter> undo;
    std::unique_ptr<NetworkSession> network;
    std::unique_ptr<ClientFactory> clients;
    std::unique_ptr<MotionDriver> motion;
    CallbackRouter callbacks;

    // Starts the stand-in and everything but the store (see makeStore()). The
    // keyring holds the stand-in's token unless the test clears it.
    bool startWindow(std::chrono::milliseconds undoWindow = std::chrono::seconds(6))
    {
        if (!start())
            return false;
        settings = std::make_unique<QSettings>(folder->filePath(QStringLiteral("settings.ini")),
                                               QSettings::IniFormat);
        preferences = std::make_unique<Preferences>(*settings, loginItem);
        router = std::make_unique<PaneRouter>();
        undo = std::make_unique<UndoCenter>(undoWindow);
        network = std::make_unique<NetworkSession>(*session);
        motion = std::make_unique<MotionDriver>(appearance, clock);
        secrets.put(keychain->service(), Keychain::account, service->token().toUtf8());
        return true;
    }

    // The store as StoreFixture makes it, and the client factory over it.
    Store &makeStore(std::optional<QString> token = QString(),
                     std::chrono::milliseconds timeout = HttpTransport::defaultTimeout)
    {
        // The factory goes before the store it refers to.
        clients.reset();
        Store &made = StoreFixture::makeStore(std::move(token), timeout);
        clients = std::make_unique<ClientFactory>(made);
        return made;
    }

    // Only valid once makeStore() has made the store.
    AppContext appContext()
    {
        return AppContext {*store, store->listView(), *router,    *preferences, *clients, clock,
                           links,  *motion,           appearance, callbacks};
    }
    WindowContext context() { return WindowContext::of(appContext(), *undo); }

    void stopWindow()
    {
        // Screens go first (the test owns them); then what they referred to.
        motion.reset();
        clients.reset();
        network.reset();
        undo.reset();
        router.reset();
        preferences.reset();
        settings.reset();
        stop();
    }
};

// Every request under way has had its answer and its reply is gone, and
// none follows on the loop's next turn (an answer often sends the next
// request: an edit's confirming load, a sign-in's figures).
inline bool requestsSettled(const WindowFixture &fixture)
{
    const auto noneOut = [&] {
        return fixture.session->findChildren<QNetworkReply *>().isEmpty();
    };
    return QTest::qWaitFor(
        [&] {
            if (!noneOut())
                return false;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return noneOut();
        },
        patienceMs);
}

} // namespace orvella::testsupport
