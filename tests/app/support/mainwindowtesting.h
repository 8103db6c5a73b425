#pragma once

// What the main window's tests share: a window over the stand-in with a
// store that has taken the service's list, and a way to keep its pictures.

#include "app/window/mainwindow.h"
#include "patience.h"
#include "taskrunner.h"
#include "windowfixture.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace orvella::testsupport {

struct MainWindowFixture : WindowFixture
{
    QPointer<MainWindow> window;

    // The stand-in with "Buy milk" (i-1), "Call Ana" (i-2) and "Book flights"
    // (i-3); the account is already welcomed and motion is off, unless the
    // test says otherwise before opening the window.
    // Where a look test starts: the window's appearance in `scheme`, the
    // clock at now, the demo list.
    void prepareLook(ColorScheme scheme)
    {
        appearance.setColorScheme(scheme);
        clock.set(QDateTime::currentDateTimeUtc());
        service->list().seedDemo();
    }

    bool prepare(bool seedThree = true)
    {
        if (!startWindow())
            return false;
        appearance.setReduceMotion(true);
        service->account().onboarded = true;
        if (seedThree) {
            for (const char16_t *title : {u"Buy milk", u"Call Ana", u"Book flights"})
                service->list().seedItem({{QStringLiteral("title"), QString::fromUtf16(title)}});
        }
        return true;
    }

    // A store that has taken the service's list; the requests so far are forgotten.
    Store &signedInStore()
    {
        Store &made = makeStore();
        finish(made.refresh());
        service->clearRequests();
        return made;
    }

    // A store without a token: the signed-out page shows.
    Store &signedOutStore()
    {
        finish(keychain->deleteToken());
        return makeStore(std::nullopt);
    }

    // The window at its content size, shown; by default once the welcome
    // check it starts has had its answer.
    MainWindow &openWindow(QSize size = MainWindow::defaultSize, bool awaitWelcome = true)
    {
        window = new MainWindow(appContext());
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("the main window did not show");
        if (awaitWelcome && store->hasToken() &&
            !QTest::qWaitFor([this] { return store->needsWelcome().has_value(); }, patienceMs))
            qFatal("the welcome check did not end");
        return *window;
    }

    // The store's work that a test started through the window ends before
    // the session it runs on goes.
    void finishWindow()
    {
        delete window;
        if (store && store->hasToken())
            finish(store->refresh());
        stopWindow();
    }
};

inline std::optional<Item> itemNamed(const Store &store, const QString &title)
{
    const ItemList &items = store.document().items;
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [&](const Item &item) { return item.title == title; });
    return found == items.cend() ? std::nullopt : std::optional(*found);
}

// Keeps a picture for a look when ORVELLA_GALLERY_DIR is set.
inline void keepPicture(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORVELLA_GALLERY_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace orvella::testsupport
