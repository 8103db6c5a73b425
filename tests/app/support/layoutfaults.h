#pragma once

// What makes a screen unreadable or unusable, found in a shown window and a
// grab of it: texts wider than their label, siblings drawn over each other,
// children cut off by their parent, widgets outside their window, windows
// and popups outside the screen, texts too faint against what is behind
// them, scroll areas inside scroll areas along the same axis, scroll bars
// with nothing to scroll, two areas of one column each scrolling on its own,
// texts drawn over texts, list rows given less height than they draw and
// content taller than the box or popup that holds it.

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QTableView>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvella::testsupport {

inline double relativeLuminance(QColor color)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

inline double contrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QString describe(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u'#' + widget->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        name += QStringLiteral(" \"%1\"").arg(label->text().left(40));
    return name;
}

// The label's text as the user reads it, or nothing where it is not plain text.
inline QString plainTextOf(const QLabel &label)
{
    if (!label.pixmap().isNull() || label.text().isEmpty())
        return {};
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? QString() : label.text();
}

inline bool fullyVisible(const QWidget &widget)
{
    return widget.visibleRegion() == QRegion(widget.rect());
}

// The text colour against the background colour under the label, from the
// window's grab: the background is the colour most of the rect has, the text
// the pixel that differs from it most.
inline double sampledContrast(const QLabel &label, const QImage &grab, const QWidget &window)
{
    const QRect inWindow(label.mapTo(&window, label.contentsRect().topLeft()), label.contentsRect().size());
    const QRect area = inWindow & grab.rect();
    if (area.isEmpty())
        return 21.0;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[grab.pixel(x, y)];
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    const QColor background = QColor::fromRgb(most.key());
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(background, QColor::fromRgb(it.key())));
    return best;
}


// Where a label's text is drawn, in `window`'s coordinates, as far as it shows.
inline QRect textRectOf(const QLabel &label, const QWidget &window)
{
    const QString text = plainTextOf(label);
    if (text.trimmed().isEmpty())
        return {};
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    QRect drawn = label.fontMetrics().boundingRect(label.contentsRect(), flags, text) & label.contentsRect();
    drawn &= label.visibleRegion().boundingRect();
    if (drawn.isEmpty())
        return {};
    return QRect(label.mapTo(&window, drawn.topLeft()), drawn.size());
}

// Two labels anywhere in `window` whose texts are drawn over each other:
// siblings are caught by their widgets' overlap, these by their texts.
inline void collectTextOverText(const QWidget &window, QStringList &faults)
{
    QList<std::pair<const QLabel *, QRect>> drawn;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->window() != &window)
            continue;
        const QRect rect = textRectOf(*label, window);
        if (!rect.isEmpty())
            drawn.append({label, rect});
    }
    for (qsizetype i = 0; i < drawn.size(); ++i)
        for (qsizetype j = i + 1; j < drawn.size(); ++j)
            if (drawn[i].second.intersects(drawn[j].second))
                faults << QStringLiteral("%1 and %2 are drawn over each other")
                              .arg(describe(drawn[i].first), describe(drawn[j].first));
}

// A painted list whose rows are given less height than they draw (what is
// left over runs into the next row), or whose rows reach past a view that
// has no scroll bar to show them.
inline void collectRowFaults(const QAbstractItemView &view, QStringList &faults)
{
    const QAbstractItemModel *model = view.model();
    QAbstractItemDelegate *delegate = view.itemDelegate();
    if (!model || !delegate)
        return;
    const int rows = model->rowCount(view.rootIndex());
    const QRect port = view.viewport()->rect();
    const auto *list = qobject_cast<const QListView *>(&view);
    if (list && list->viewMode() == QListView::ListMode && list->flow() == QListView::TopToBottom) {
        // What the view hands its delegate when it lays the rows out.
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        option.widget = &view;
        int bottom = -1;
        for (int row = 0; row < rows && row < 400; ++row) {
            if (list->isRowHidden(row))
                continue;
            const QModelIndex index = model->index(row, list->modelColumn(), view.rootIndex());
            const QRect rect = view.visualRect(index);
            if (rect.isEmpty())
                continue;
            bottom = std::max(bottom, rect.bottom() + view.verticalScrollBar()->value());
            if (!rect.intersects(port))
                continue;
            const int needed = delegate->sizeHint(option, index).height();
            if (needed > rect.height())
                faults << QStringLiteral("row %1 of %2 draws %3 px in a row %4 px high")
                              .arg(row)
                              .arg(describe(&view))
                              .arg(needed)
                              .arg(rect.height());
        }
        if (view.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && bottom > port.bottom())
            faults << QStringLiteral("the rows of %1 reach %2 px down a view %3 px high with no scroll bar")
                          .arg(describe(&view))
                          .arg(bottom + 1)
                          .arg(port.height());
    } else if (const auto *table = qobject_cast<const QTableView *>(&view)) {
        // A grid that fits its rows to the view (a month) cuts a row given
        // less height than its text.
        if (view.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            return;
        for (int row = 0; row < rows; ++row) {
            if (table->isRowHidden(row))
                continue;
            const int given = table->rowHeight(row);
            int needed = 0;
            for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view.rootIndex());
                const QString text = index.data().toString();
                if (text.isEmpty())
                    continue;
                QFont font = view.font();
                if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>())
                    font = f.value<QFont>();
                needed = std::max(needed, QFontMetrics(font).height());
            }
            const int top = table->rowViewportPosition(row);
            if (needed > given || top + std::min(given, needed) > port.height())
                faults << QStringLiteral("row %1 of %2 shows %3 px of a %4 px text")
                              .arg(row)
                              .arg(describe(&view))
                              .arg(std::max(0, std::min(given, port.height() - top)))
                              .arg(needed);
        }
    }
}

// A scroll area that can scroll along an axis, its bar allowed to show.
inline bool scrollsDown(const QAbstractScrollArea &area)
{
    return area.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area.verticalScrollBar()->maximum() > 0;
}

// Scroll areas one above the other in one column, each scrolling up and
// down on its own: the column should scroll as one.
inline void collectStackedScrolls(const QWidget &window, QStringList &faults)
{
    QList<std::pair<const QAbstractScrollArea *, QRect>> scrolling;
    for (const QAbstractScrollArea *area : window.findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisible() || area->window() != &window || !scrollsDown(*area))
            continue;
        scrolling.append({area, QRect(area->mapTo(&window, QPoint(0, 0)), area->size())});
    }
    for (qsizetype i = 0; i < scrolling.size(); ++i)
        for (qsizetype j = i + 1; j < scrolling.size(); ++j) {
            const auto &[a, ra] = scrolling[i];
            const auto &[b, rb] = scrolling[j];
            // One inside the other is caught as such.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const bool sameColumn = ra.left() < rb.right() && rb.left() < ra.right();
            if (sameColumn && !ra.intersects(rb))
                faults << QStringLiteral("%1 and %2 scroll one above the other")
                              .arg(describe(a), describe(b));
        }
}

inline void collectFaults(const QWidget &widget, const QWidget &window, const QImage &grab,
                          QStringList &faults)
{
    const QList<QWidget *> children = widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<const QWidget *> shown;
    for (const QWidget *child : children) {
        if (child->isWindow() || !child->isVisible() || child->size().isEmpty())
            continue;
        shown.append(child);
    }

    const auto *scroller = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    const bool isViewport = scroller && scroller->viewport() == &widget;
    for (const QWidget *child : shown) {
        // A viewport's content is meant to reach past it where a scroll bar
        // shows the rest; along an axis whose bar is off, what is past it is lost.
        if (isViewport) {
            const QRect content = child->geometry();
            if (scroller->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                (content.left() < 0 || content.right() > widget.rect().right()))
                faults << QStringLiteral("%1 is cut off sideways by %2 (%3 px wide in %4)")
                              .arg(describe(child), describe(scroller))
                              .arg(content.width())
                              .arg(widget.width());
            if (scroller->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                (content.top() < 0 || content.bottom() > widget.rect().bottom()))
                faults << QStringLiteral("%1 is cut off at the foot by %2 (%3 px high in %4)")
                              .arg(describe(child), describe(scroller))
                              .arg(content.height())
                              .arg(widget.height());
        }
        if (!isViewport && !widget.rect().contains(child->geometry()))
            faults << QStringLiteral("%1 is cut off by %2 (%3,%4 %5x%6 in %7x%8)")
                          .arg(describe(child), describe(&widget))
                          .arg(child->x()).arg(child->y()).arg(child->width()).arg(child->height())
                          .arg(widget.width()).arg(widget.height());
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // A decoration the pointer passes through (a glow, a wash) is
            // meant to lie over what is under it.
            if (shown[i]->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                shown[j]->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 and %2 overlap in %3")
                              .arg(describe(shown[i]), describe(shown[j]), describe(&widget));
        }
    }

    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        const QString text = plainTextOf(*label);
        // A wrapping label given fewer lines than its text needs loses the rest.
        if (!text.isEmpty() && label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                faults << QStringLiteral("%1 needs %2 px of height and has %3")
                              .arg(describe(label))
                              .arg(needed)
                              .arg(label->height());
        }
        if (!text.isEmpty() && !label->wordWrap()) {
            int widest = 0;
            for (const QString &line : text.split(u'\n'))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            if (widest > label->contentsRect().width())
                faults << QStringLiteral("%1 needs %2 px and has %3")
                              .arg(describe(label))
                              .arg(widest)
                              .arg(label->contentsRect().width());
        }
        if (!text.trimmed().isEmpty() && label->isEnabled() && fullyVisible(*label)) {
            const double ratio = sampledContrast(*label, grab, window);
            if (ratio < 4.5)
                faults << QStringLiteral("%1 reads at %2:1").arg(describe(label)).arg(ratio, 0, 'f', 1);
        }
    }

    // A layout given less height than its least cuts what it holds. (Where
    // texts wrap, the least depends on the width: the texts are checked
    // themselves.)
    if (const QLayout *layout = widget.layout();
        layout && !isViewport && !layout->hasHeightForWidth() && !widget.inherits("QAbstractScrollArea")) {
        const int least = layout->totalMinimumSize().height();
        if (least > widget.height())
            faults << QStringLiteral("%1 holds %2 px of content in %3 px")
                          .arg(describe(&widget))
                          .arg(least)
                          .arg(widget.height());
    }

    if (const auto *view = qobject_cast<const QAbstractItemView *>(&widget))
        collectRowFaults(*view, faults);

    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(&widget)) {
        if (area->verticalScrollBar()->isVisible() &&
            area->verticalScrollBar()->maximum() == area->verticalScrollBar()->minimum())
            faults << QStringLiteral("%1 shows a scroll bar with nothing to scroll").arg(describe(area));
        if (area->horizontalScrollBar()->isVisible() &&
            area->horizontalScrollBar()->maximum() == area->horizontalScrollBar()->minimum())
            faults << QStringLiteral("%1 shows a sideways scroll bar with nothing to scroll").arg(describe(area));
        for (const QWidget *up = area->parentWidget(); up && up != &window; up = up->parentWidget()) {
            const auto *outer = qobject_cast<const QAbstractScrollArea *>(up);
            if (!outer)
                continue;
            if (scrollsDown(*area) && scrollsDown(*outer))
                faults << QStringLiteral("%1 scrolls up and down inside %2").arg(describe(area), describe(outer));
            if (area->horizontalScrollBar()->isVisible() && outer->horizontalScrollBar()->isVisible())
                faults << QStringLiteral("%1 scrolls sideways inside %2").arg(describe(area), describe(outer));
        }
    }

    for (const QWidget *child : shown)
        collectFaults(*child, window, grab, faults);
}

inline bool isViewport(const QWidget &widget)
{
    const auto *scroller = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    return scroller && scroller->viewport() == &widget;
}

// Shown widgets reaching past the edge of `window`. What a viewport holds is
// meant to reach past it (its scroll bars show the rest): the viewport itself
// is checked instead.
inline void collectOutside(const QWidget &widget, const QWidget &window, QStringList &faults)
{
    if (isViewport(widget))
        return;
    for (const QWidget *child : widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible() || child->size().isEmpty())
            continue;
        const QRect rect(child->mapTo(&window, QPoint(0, 0)), child->size());
        if (!window.rect().contains(rect))
            faults << QStringLiteral("%1 lies outside its window (%2,%3 %4x%5 in %6x%7)")
                          .arg(describe(child))
                          .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                          .arg(window.width()).arg(window.height());
        collectOutside(*child, window, faults);
    }
}

// Every fault in `window` as shown now, one line each.
inline QStringList layoutFaults(const QWidget &window, const QImage &grab)
{
    QStringList faults;
    collectFaults(window, window, grab, faults);
    collectOutside(window, window, faults);
    collectTextOverText(window, faults);
    collectStackedScrolls(window, faults);
    faults.removeDuplicates();
    return faults;
}

// Every shown window and popup of the program not whole on the screen that
// shows `owner`, frame included.
inline QStringList offScreenFaults(const QWidget &owner)
{
    QStringList faults;
    const QRect screen = owner.screen()->availableGeometry();
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        const QRect frame = top->frameGeometry();
        if (!screen.contains(frame))
            faults << QStringLiteral("%1 leaves the screen (%2,%3 %4x%5 on %6x%7)")
                          .arg(describe(top))
                          .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                          .arg(screen.width()).arg(screen.height());
    }
    return faults;
}

} // namespace orvella::testsupport
