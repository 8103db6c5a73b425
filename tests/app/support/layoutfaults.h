#pragma once

// What makes a screen unreadable or unusable, found in a shown window and a
// grab of it: texts wider than their label, siblings drawn over each other,
// children cut off by their parent, widgets outside their window, windows
// and popups outside the screen, texts too faint against what is behind
// them, scroll areas inside scroll areas along the same axis, scroll bars
// with nothing to scroll, two areas of one column each scrolling on its own,
// texts drawn over texts, list rows given less height than they draw,
// content taller than the box or popup that holds it, texts cut with "…"
// while their box has room for the whole, hints cut in their field, and
// the columns of a list's rows not lining up with the row above's.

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
#include <QLineEdit>
#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

#include "paintedtext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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

    // A framed button's text keeps clear of its frame.
    // (A button drawn as a link has no frame.)
    if (const auto *button = qobject_cast<const QPushButton *>(&widget);
        button && !button->isFlat() && !button->text().isEmpty() &&
        !button->styleSheet().contains(QStringLiteral("border: none"))) {
        constexpr int clearance = 10;
        QString text = button->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        int needed = button->fontMetrics().horizontalAdvance(text) + 2 * clearance;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (button->width() < needed)
            faults << QStringLiteral("%1 \"%2\" has its text on its frame: %3 px wide for %4")
                          .arg(describe(button), text)
                          .arg(button->width())
                          .arg(needed);
    }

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

// The texts `widget` stands for, whole: what a cut one was cut from.
inline QStringList wholeTextsOf(const QWidget &widget)
{
    QStringList texts {widget.toolTip(), widget.accessibleName(), widget.accessibleDescription(),
                       widget.property("text").toString()};
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        texts << label->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(&widget))
        texts << field->placeholderText() << field->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        texts << button->text();
    const auto *view = qobject_cast<const QAbstractItemView *>(widget.parentWidget());
    if (view && view->viewport() == &widget && view->model()) {
        const QAbstractItemModel &model = *view->model();
        for (int row = 0; row < model.rowCount(view->rootIndex()) && row < 400; ++row)
            for (int column = 0; column < model.columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model.index(row, column, view->rootIndex());
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                                 int(Qt::AccessibleDescriptionRole)}) {
                    const QVariant value = index.data(role);
                    texts << value.toString() << value.toStringList();
                }
            }
    }
    // A spoken row joins its lines: each line is a text of its own too.
    QStringList pieces;
    for (const QString &text : std::as_const(texts)) {
        if (text.isEmpty())
            continue;
        pieces << text;
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
            pieces << line.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    }
    pieces.removeDuplicates();
    return pieces;
}

// The whole of what `kept` (a text cut short) was cut from, as far as the
// texts `widget` stands for tell: a whole text that begins with it, else the
// cut word made whole from a text that holds it ("Yeste" from "Yesterday",
// "Priya " from "…, Priya Natarajan, …"), case aside.
inline QStringList completionsOf(const QString &kept, const QStringList &wholes)
{
    QStringList found;
    for (const QString &whole : wholes) {
        const QString line = whole.trimmed();
        if (line.startsWith(kept) && line.size() > kept.size())
            found << line;
    }
    const QString fragment = kept.trimmed();
    if (fragment.isEmpty())
        return found;
    const bool atWordEnd = kept.back().isSpace();
    const auto wordEnds = [](QChar c) { return c.isSpace() || (c.isPunct() && c != u'\'' && c != u'-'); };
    for (const QString &whole : wholes) {
        for (qsizetype at = whole.indexOf(fragment, 0, Qt::CaseInsensitive); at >= 0;
             at = whole.indexOf(fragment, at + 1, Qt::CaseInsensitive)) {
            // Only where a word starts: "day" is not cut from "Yesterday".
            if (at > 0 && !wordEnds(whole.at(at - 1)))
                continue;
            qsizetype end = at + fragment.size();
            // A cut after a space lost the next word whole.
            if (atWordEnd) {
                if (end >= whole.size() || !whole.at(end).isSpace())
                    continue;
                while (end < whole.size() && whole.at(end).isSpace())
                    ++end;
            } else if (end >= whole.size() || wordEnds(whole.at(end))) {
                continue;
            }
            while (end < whole.size() && !wordEnds(whole.at(end)))
                ++end;
            found << fragment + whole.mid(at + fragment.size(), end - at - fragment.size());
        }
    }
    found.removeDuplicates();
    return found;
}

// Texts `widget` paints cut with "…" where the whole text, or the whole of
// the word the cut fell in, would fit in the room the text has on its line:
// up to the next thing painted after it, or before it where the text keeps
// its right end (a right-aligned column), or the widget's edge.
inline void collectCutWithRoom(QWidget &widget, const QWidget &window, QStringList &faults,
                               const std::function<QStringList(const QWidget &)> &knownTexts = {})
{
    const QString ellipsis(QChar(0x2026));
    const PaintedRecord record = recordPainting(widget);
    QStringList wholes;
    bool wholesRead = false;
    for (const PaintedText &drawn : record.texts) {
        const QString shown = drawn.text.trimmed();
        if (!shown.endsWith(ellipsis))
            continue;
        QString kept = drawn.text.left(drawn.text.lastIndexOf(ellipsis));
        while (!kept.isEmpty() && kept.front().isSpace())
            kept.remove(0, 1);
        if (kept.trimmed().isEmpty())
            continue;
        if (!wholesRead) {
            wholes = wholeTextsOf(widget);
            if (knownTexts)
                wholes << knownTexts(widget);
            wholesRead = true;
        }
        // The next thing on the line each side: another text, a mark, a button.
        qreal limit = widget.width();
        qreal start = 0;
        const auto onLine = [&drawn](const QRectF &other) {
            return other.top() < drawn.rect.bottom() - 1 && drawn.rect.top() + 1 < other.bottom();
        };
        const auto bound = [&](const QRectF &other) {
            if (!onLine(other))
                return;
            if (other.left() >= drawn.rect.right() - 1)
                limit = std::min(limit, other.left());
            else if (other.right() <= drawn.rect.left() + 1)
                start = std::max(start, other.right());
        };
        for (const PaintedText &other : record.texts)
            if (&other != &drawn)
                bound(other.rect);
        for (const QRectF &shape : record.shapes)
            if (!shape.contains(drawn.rect.center()))
                bound(shape);
        // The widget's own children (a button beside the text) are in the way too.
        for (const QWidget *child : widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isVisible())
                bound(QRectF(child->geometry()));
        const QFontMetricsF metrics(drawn.font);
        for (const QString &line : completionsOf(kept, wholes)) {
            if (line == shown)
                continue;
            const qreal needed = metrics.horizontalAdvance(line);
            // Kept at its start, or, for a text that ends where its column
            // does, at its end.
            // Rows keep a gap before the next thing on their line; a text
            // that would fit only by closing that gap is not cut with room.
            constexpr qreal keptGap = 12;
            const bool fitsOnward = drawn.rect.left() + needed + keptGap <= limit;
            const bool fitsBack = drawn.rect.right() - needed - keptGap >= start;
            if (fitsOnward || fitsBack) {
                faults << QStringLiteral("%1 shows \"%2\" in %3 px where \"%4\" needs %5 (at %6,%7 of %8)")
                              .arg(describe(&widget), shown)
                              .arg(limit - (fitsOnward ? drawn.rect.left() : start), 0, 'f', 1)
                              .arg(line.left(40))
                              .arg(needed, 0, 'f', 1)
                              .arg(widget.mapTo(&window, drawn.rect.topLeft().toPoint()).x())
                              .arg(widget.mapTo(&window, drawn.rect.topLeft().toPoint()).y())
                              .arg(describe(&window));
                break;
            }
        }
    }
}

// An empty field whose hint does not fit in it.
inline void collectCutHints(const QLineEdit &field, QStringList &faults)
{
    if (!field.text().isEmpty() || field.placeholderText().isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect text = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                           .marginsRemoved(field.textMargins());
    // Qt leaves two pixels each side of a field's text.
    const qreal room = text.width() - 4;
    const qreal needed = QFontMetricsF(field.font()).horizontalAdvance(field.placeholderText());
    if (needed > room)
        faults << QStringLiteral("%1 cuts its hint \"%2\": %3 px in %4")
                      .arg(describe(&field), field.placeholderText().left(40))
                      .arg(needed, 0, 'f', 1)
                      .arg(room, 0, 'f', 1);
}

// Where the texts of a row start that begin a column: not the rest of a line
// begun by another text, nor a second line of a wrapped one.
inline QList<PaintedText> columnStartsIn(const QList<PaintedText> &texts)
{
    QList<PaintedText> starts;
    for (const PaintedText &text : texts) {
        const qreal space = QFontMetricsF(text.font).horizontalAdvance(u' ');
        bool continues = false;
        for (const PaintedText &other : texts) {
            const bool sameLine = std::abs(other.rect.bottom() - text.rect.bottom()) < 2;
            const bool runsOn = sameLine && other.rect.right() <= text.rect.left() + 1 &&
                                text.rect.left() - other.rect.right() <= 2 * space + 1;
            const bool lineBelow = other.rect.bottom() < text.rect.top() + 1 &&
                                   std::abs(other.rect.left() - text.rect.left()) < 1;
            if (&other != &text && (runsOn || lineBelow)) {
                continues = true;
                break;
            }
        }
        if (!continues)
            starts.append(text);
    }
    return starts;
}

// A list whose rows put the same column at different places: a text of a
// row that starts a few pixels off where a text of the row above starts,
// while neither their ends nor their middles line up either.
inline void collectColumnFaults(const QListView &view, QStringList &faults)
{
    const QAbstractItemModel *model = view.model();
    if (!model || view.viewMode() != QListView::ListMode || view.flow() != QListView::TopToBottom)
        return;
    QWidget &port = *view.viewport();
    const PaintedRecord record = recordPainting(port);
    if (record.texts.isEmpty())
        return;
    QList<std::pair<int, QList<PaintedText>>> rows;
    for (int row = 0; row < model->rowCount(view.rootIndex()) && row < 400; ++row) {
        if (view.isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, view.modelColumn(), view.rootIndex());
        const QRect rect = view.visualRect(index);
        if (rect.isEmpty() || !rect.intersects(port.rect()))
            continue;
        QList<PaintedText> inRow;
        for (const PaintedText &text : record.texts)
            if (rect.contains(text.rect.center().toPoint()))
                inRow.append(text);
        QList<PaintedText> starts = columnStartsIn(inRow);
        // A text on a pill or chip stands in its column by the pill's edges.
        for (PaintedText &start : starts) {
            std::optional<QRectF> pill;
            for (const QRectF &shape : record.shapes)
                if (shape.contains(start.rect.adjusted(0.5, 0.5, -0.5, -0.5)) && shape.width() < rect.width() / 2 &&
                    shape.height() < 2.5 * start.rect.height() && (!pill || shape.width() < pill->width()))
                    pill = shape;
            if (pill)
                start.rect = *pill;
        }
        rows.append({row, starts});
    }
    // Further apart than this, two texts are two columns.
    constexpr qreal nearby = 24;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const auto &[aboveRow, above] = rows.at(i - 1);
        const auto &[row, starts] = rows.at(i);
        if (aboveRow != row - 1 || above.size() < 2 || starts.size() < 2)
            continue;
        // Rows of one kind begin at one x; a heading above its rows does not.
        const auto leftmost = [](const QList<PaintedText> &texts) {
            qreal left = texts.first().rect.left();
            for (const PaintedText &text : texts)
                left = std::min(left, text.rect.left());
            return left;
        };
        if (std::abs(leftmost(above) - leftmost(starts)) >= 1)
            continue;
        for (const PaintedText &start : starts) {
            bool lined = false;
            const PaintedText *near = nullptr;
            for (const PaintedText &other : above) {
                const qreal apart = std::abs(other.rect.left() - start.rect.left());
                if (apart < 1 || std::abs(other.rect.right() - start.rect.right()) < 1.5 ||
                    std::abs(other.rect.center().x() - start.rect.center().x()) < 1.5) {
                    lined = true;
                    break;
                }
                if (apart < nearby)
                    near = &other;
            }
            if (!lined && near)
                faults << QStringLiteral("row %1 of %2 starts \"%3\" at x %4, the row above \"%5\" at %6")
                              .arg(row)
                              .arg(describe(&view), start.text.left(30))
                              .arg(start.rect.left(), 0, 'f', 1)
                              .arg(near->text.left(30))
                              .arg(near->rect.left(), 0, 'f', 1);
        }
    }
}

// What each shown widget of `window` paints: cut texts, cut hints, columns.
inline void collectPaintedFaults(const QWidget &window, QStringList &faults,
                                 const std::function<QStringList(const QWidget &)> &knownTexts = {})
{
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(&window));
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible() || widget->window() != &window || widget->size().isEmpty() ||
            widget->visibleRegion().isEmpty())
            continue;
        collectCutWithRoom(*widget, window, faults, knownTexts);
        if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            collectCutHints(*field, faults);
        if (const auto *list = qobject_cast<const QListView *>(widget))
            collectColumnFaults(*list, faults);
    }
}

// Every fault in `window` as shown now, one line each.
// `knownTexts` adds, for a widget that paints texts no property of its
// holds, the whole texts it means to show.
inline QStringList layoutFaults(const QWidget &window, const QImage &grab,
                                const std::function<QStringList(const QWidget &)> &knownTexts = {})
{
    QStringList faults;
    collectFaults(window, window, grab, faults);
    collectOutside(window, window, faults);
    collectTextOverText(window, faults);
    collectStackedScrolls(window, faults);
    collectPaintedFaults(window, faults, knownTexts);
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
