#pragma once

// What the tests of the briefing history, credits and tune screens share.

#include "app/ai/tunelistview.h"
#include "kit/theme/theme.h"
#include "schemeshots.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace orvella::testsupport {

// The stand-in window and the one screen a test function builds over it.
template<typename Screen>
struct ScreenUnderTest
{
    WindowFixture fixture;
    std::unique_ptr<Screen> screen;

    // For init(): the window's stand-in, and a store over it.
    bool start()
    {
        if (!fixture.startWindow())
            return false;
        fixture.makeStore();
        return true;
    }

    // For cleanup(): the screen goes before the window it was built on, and
    // reads it left under way get their answers before the service stops
    // (one left waiting on a stopped service would never end).
    void stop()
    {
        screen.reset();
        // Every reply is released once its read has ended, so none left
        // under the session means no read still waits on the service.
        if (!requestsSettled(fixture))
            qWarning("a read to the stand-in was still out when the test ended");
        fixture.stopWindow();
    }

    // A new screen on the window's context, shown at `size`.
    template<typename... Extra>
    Screen &make(QSize size, Extra &&...extra)
    {
        screen = std::make_unique<Screen>(fixture.context(), std::forward<Extra>(extra)...);
        screen->resize(size);
        screen->show();
        return *screen;
    }
};

// Every visible text under `root`, top to bottom then left to right: the
// labels, the buttons that carry a title, and each row of the lists.
inline QStringList visibleTexts(const QWidget &root)
{
    struct Shown
    {
        QPoint at;
        QStringList texts;
    };
    QList<Shown> shown;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            view->doItemsLayout();
            QAbstractItemModel *rows = view->model();
            for (int row = 0; rows && row < rows->rowCount(); ++row) {
                const QModelIndex index = rows->index(row, 0);
                shown.append({view->viewport()->mapTo(&root, view->visualRect(index).topLeft()),
                              index.data(TuneRoles::ShownTexts).toStringList()});
            }
            continue;
        }
        const auto *label = qobject_cast<const QLabel *>(widget);
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (!text.isEmpty())
            shown.append({widget->mapTo(&root, QPoint(0, 0)), {text}});
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Shown &a, const Shown &b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QStringList texts;
    for (const Shown &entry : std::as_const(shown))
        texts.append(entry.texts);
    return texts;
}

// Lets pending deletions and layouts run: a list that grew passes its new
// height up through each layout above it, one posted event at a time.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// The texts on screen, top to bottom, once pending deletions and layouts have run.
inline QStringList shown(QWidget &widget)
{
    settle();
    return visibleTexts(widget);
}

// The row of `list` whose first shown text is `text`, or an invalid index.
inline QModelIndex rowShowing(const QAbstractItemView &list, const QString &text)
{
    const QAbstractItemModel *rows = list.model();
    for (int row = 0; rows && row < rows->rowCount(); ++row)
        if (rows->index(row, 0).data(TuneRoles::ShownTexts).toStringList().value(0) == text)
            return rows->index(row, 0);
    return {};
}

// A left click at `at` in the list's own coordinates.
inline void clickRow(QAbstractItemView &list, QPoint at)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
}

// Renders `widget` in both schemes to tune-<name>-light.png and
// -dark.png, for the developer to look at, and checks that each came out in
// its scheme's background.
inline bool renderBothSchemes(QWidget &widget, const QString &name)
{
    return renderSchemes(widget, QStringLiteral("tune"), name);
}

// A handled finding as the service lists it.
inline QJsonObject dismissal(const QString &target, const QString &kind, const QString &label)
{
    using namespace Qt::StringLiterals;
    return {{u"target"_s, target},
            {u"finding"_s, kind},
            {u"label"_s, label},
            {u"approximate"_s, false},
            {u"created_at"_s, u"2026-03-05T09:30:00Z"_s}};
}

} // namespace orvella::testsupport
