/*
 * Answers lines on standard input with JSON about the visible main window, and reports unasked
 * when suggestion rows are about to be painted. A socket notifier wakes the reader from the event
 * loop; it gathers bytes until a line is whole, then builds the answer from what the widgets hold
 * at that moment. The unasked reports come from an event filter on the application. Both write to
 * standard output and flush after each line, so a driver on a pipe needn't wait for a full buffer.
 */
#include "windowprobe.h"

#include "app/editing/itemdetail.h"
#include "app/editing/reviewpane.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemrowdelegate.h"
#include "app/window/list/searchrow.h"
#include "app/window/welcomesheet.h"
#include "kit/help/welcomeview.h"
#include "kit/marks/aiedgeglow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The order is x, y, width, height, in whatever coordinates the caller has already moved the
// rectangle to.
QJsonArray box(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Where `widget` lies in its window; nothing when it is not on screen.
QJsonValue placeOf(const QWidget *widget)
{
    // A widget inside a hidden parent counts as not visible too, so it gives null rather than an
    // old position.
    if (!widget || !widget->isVisible())
        return QJsonValue::Null;
    return box(QRect(widget->mapTo(widget->window(), QPoint()), widget->size()));
}

QJsonObject listFacts(const ItemListColumn &column)
{
    const ItemListView &view = *column.listView();
    const ItemListModel &model = *column.model();
    const QWidget &viewport = *view.viewport();
    const QPoint origin = viewport.mapTo(viewport.window(), QPoint());
    QJsonArray rows;
    // Starts at the row under the middle of the viewport's top edge, so rows scrolled past cost
    // nothing. Where no row lies there, as in an empty list, the index is invalid, its row is -1
    // and the loop never runs.
    for (int row = view.indexAt(QPoint(viewport.width() / 2, 0)).row(); row >= 0 && row < model.rowCount(); ++row) {
        const QRect rect = view.visualRect(model.index(row));
        // Rectangles here are in viewport coordinates: in a viewport 600 high, a row with its top
        // at 599 is still reported and one at 600 ends the loop.
        if (rect.top() >= viewport.height())
            break;
        const ListRow &shown = model.row(row);
        // Rows that carry no item are left out here but still count in rowCount.
        if (!shown.item)
            continue;
        // The row's rectangle goes in untranslated, so the parts come back in viewport coordinates
        // and need the same shift as the row. toAlignedRect rounds outward: a check from 10.4 to
        // 26.2 becomes 10 to 27.
        const ItemRowGeometry geometry = column.delegate()->geometryAt(view, shown, QRectF(rect));
        rows.append(QJsonObject {
            {u"id"_s, shown.key()},
            {u"rect"_s, box(rect.translated(origin))},
            {u"check"_s, box(geometry.check.toAlignedRect().translated(origin))},
            {u"title"_s, box(geometry.title.toAlignedRect().translated(origin))},
            {u"done"_s, shown.item->isDone()},
            {u"selected"_s, view.selectionModel()->isRowSelected(row)},
        });
    }
    // With several rows selected only the first one Qt returns is named; the flags on the rows
    // tell of the others in sight.
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    return {
        {u"viewport"_s, placeOf(&viewport)},
        {u"scroll"_s, view.verticalScrollBar()->value()},
        {u"rowCount"_s, model.rowCount()},
        {u"rows"_s, rows},
        {u"selected"_s, selected.isEmpty() ? QJsonValue::Null : QJsonValue(model.row(selected.first().row()).key())},
        {u"hasFocus"_s, view.hasFocus()},
    };
}

QJsonObject facts(QWidget &window, const QString &itemId)
{
    // A key is missing when its column doesn't exist, and null when the column exists but the
    // thing itself isn't shown.
    QJsonObject answer;
    if (auto *column = window.findChild<ItemListColumn *>()) {
        const QLineEdit *search = column->searchRow()->searchField();
        answer.insert(u"search"_s, QJsonObject {{u"rect"_s, placeOf(search)}, {u"text"_s, search->text()}});
        answer.insert(u"list"_s, listFacts(*column));
        // The whole model is searched, so an item scrolled out of sight is answered too. A
        // negative row, for no id or an unknown one, leaves "item" out.
        const int row = itemId.isEmpty() ? -1 : column->model()->rowOf(itemId);
        if (row >= 0)
            answer.insert(u"item"_s, QJsonObject {{u"id"_s, itemId}, {u"done"_s, column->model()->row(row).item->isDone()}});
    }
    if (auto *detail = window.findChild<DetailColumn *>()) {
        const ItemDetail *editor = detail->itemDetail();
        answer.insert(u"editor"_s, editor && editor->isVisible() && editor->item()
                                       ? QJsonValue(editor->item()->id())
                                       : QJsonValue::Null);
        const QWidget *pane = detail->pane();
        answer.insert(u"pane"_s, pane && pane->isVisible() ? QJsonValue(QString::fromLatin1(pane->metaObject()->className()))
                                                          : QJsonValue::Null);
        answer.insert(u"back"_s, placeOf(detail->backButton()));
        const auto *review = window.findChild<ReviewPane *>();
        // Guards each later use of the review, which may be null or hidden.
        const bool reviewShown = review && review->isVisible();
        answer.insert(u"review"_s, reviewShown);
        answer.insert(u"glowBreathing"_s, reviewShown && review->glow() && review->glow()->isBreathing());
        // What the breath repaints, so that a driver can tell its repaints from an action's.
        QJsonArray band;
        if (reviewShown && review->glow()) {
            // The glow's region is in its own coordinates; this shift brings it to the window's.
            // With no glow the band stays an empty array, not null.
            const QPoint origin = review->glow()->mapTo(&window, QPoint());
            for (const QRect &part : review->glow()->glowRegion().translated(origin))
                band.append(box(part));
        }
        answer.insert(u"glowBand"_s, band);
        // Where the lines are in sight: a driver waits for the frame that
        // paints them there, not for the first repaint of anything.
        QRect lines;
        if (reviewShown) {
            const QWidget *port = review->list()->viewport();
            // The visible region leaves out what parents clip; its bounding rectangle makes one
            // box of what may be several pieces.
            lines = port->visibleRegion().boundingRect().translated(port->mapTo(&window, QPoint()));
        }
        answer.insert(u"reviewLines"_s, lines.isEmpty() ? QJsonValue::Null : QJsonValue(box(lines)));
    }
    // The welcome sheet is a window of its own over the main one, which takes
    // no clicks while it is up: its button, in the main window's coordinates.
    const auto *welcome = window.findChild<WelcomeSheet *>();
    const auto *welcomeView = welcome && welcome->isVisible() ? welcome->findChild<WelcomeView *>() : nullptr;
    const QAbstractButton *dismiss = welcomeView ? welcomeView->button() : nullptr;
    // The button sits in another window, so both corners go through global coordinates: a button
    // at (900, 500) over a window at (300, 200) gives (600, 300).
    answer.insert(u"welcome"_s, dismiss && dismiss->isVisible()
                                    ? QJsonValue(box(QRect(dismiss->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()),
                                                           dismiss->size())))
                                    : QJsonValue::Null);
    for (const QString &name : {u"aiAssistant"_s, u"people"_s}) {
        const auto *button = window.findChild<QToolButton *>(name);
        // A disabled button is given as null, like a hidden one, since a click on it would do
        // nothing.
        answer.insert(name, button && button->isEnabled() ? placeOf(button) : QJsonValue::Null);
    }
    return answer;
}

} // namespace

WindowProbe::WindowProbe(QObject *parent)
    : QObject(parent)
    , m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_input, &QSocketNotifier::activated, this, &WindowProbe::readCommands);
    // On the application object the filter sees the events of every widget, including views
    // created later.
    qApp->installEventFilter(this);
}

bool WindowProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    // A viewport's parent is its view. The delegate's type picks out the suggestion list among all
    // views, and an empty one is passed over.
    const auto *view = qobject_cast<const QAbstractItemView *>(watched->parent());
    if (view && view->viewport() == watched && qobject_cast<SuggestionRowDelegate *>(view->itemDelegate()) &&
        view->model() && view->model()->rowCount() > 0) {
        std::printf("drawn review lines\n");
        std::fflush(stdout);
    }
    // False lets the event go on to the widget. The filter runs first, so the line above is
    // printed just before the painting, not after it.
    return false;
}

void WindowProbe::readCommands()
{
    char buffer[256];
    // One read for each wake-up: data is known to be there, so the window doesn't stall, and
    // anything beyond 256 bytes wakes the notifier again.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The driver went away: nothing more will come.
        m_input->setEnabled(false);
        return;
    }
    // A command may arrive in pieces: "pro" waits here until "be" and a line break complete it.
    // One read may also bring several commands, which the loop answers in order.
    m_pending.append(buffer, got);
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray command = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        // "probe", or "probe <id>" to hear of that item's row too.
        if (command != "probe" && !command.startsWith("probe "))
            continue;
        // Six is the length of "probe " with its space: "probe a1" gives "a1", and a bare "probe"
        // gives an empty id.
        const QString itemId = QString::fromUtf8(command.mid(6).trimmed());
        QJsonObject answer;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"main"_s && window->isVisible())
                answer = facts(*window, itemId);
        }
        // With no visible main window the answer is an empty object, so the driver still gets its
        // reply. The compact form keeps it on one line.
        std::printf("probe %s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
}

} // namespace orvella
