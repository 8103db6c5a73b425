#include "app/program/tray/traypanel.h"

#include "app/ai/aiwidgets.h"
#include "app/program/tray/compactrowdelegate.h"
#include "app/program/tray/compactrowmodel.h"
#include "app/editing/toggleandsay.h"
#include "kit/controls/currentrowtelling.h"
#include "kit/controls/keyboardlistview.h"
#include "kit/controls/roleaccess.h"
#include "kit/controls/divider.h"
#include "kit/drawing/blur.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/symbolview.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "platform/clock.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

void run(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

TrayPanel::TrayPanel(Store &store, const Clock &clock, TrayActions actions, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_actions(std::move(actions))
{
    setObjectName(u"trayPanel"_s);
    // A reader meets the panel as a window of its own, named by its headline.
    exposeAsWindow(this, QAccessible::Dialog);
    m_frame = new QVBoxLayout(this);
    m_frame->setSpacing(0);
    m_pages = new QStackedLayout;
    m_frame->addLayout(m_pages);
    setCastsShadow(false);
    m_signedInPage = buildSignedIn();
    m_notConnectedPage = buildNotConnected();
    m_pages->addWidget(m_signedInPage);
    m_pages->addWidget(m_notConnectedPage);

    for (const auto signal : {&Store::documentChanged, &Store::hasTokenChanged, &Store::isOfflineChanged,
                              &Store::isLoadingChanged, &Store::lastRefreshChanged})
        connect(&m_store, signal, this, &TrayPanel::scheduleRebuild);
    applyColours();
    rebuild();
}

void TrayPanel::setCastsShadow(bool casts)
{
    m_castsShadow = casts;
    m_shadow = QImage();
    setAttribute(Qt::WA_TranslucentBackground, casts);
    setAutoFillBackground(false);
    // The edge takes a pixel on each side; the shadow its room beyond.
    const int around = 1 + (casts ? shadowRoom : 0);
    m_frame->setContentsMargins(around, around, around, around);
    setFixedWidth(panelWidth + 2 * around);
    adjustSize();
    update();
}

QRect TrayPanel::panelRect() const
{
    const int room = m_castsShadow ? shadowRoom : 0;
    return rect().marginsRemoved(QMargins(room, room, room, room));
}

void TrayPanel::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    const QRect panel = panelRect();
    if (m_castsShadow) {
        const qreal scale = devicePixelRatioF();
        if (m_shadow.size() != size() * scale) {
            m_shadow = QImage(size() * scale, QImage::Format_ARGB32_Premultiplied);
            m_shadow.fill(Qt::transparent);
            QPainter shape(&m_shadow);
            shape.scale(scale, scale);
            shape.fillRect(panel.translated(0, 3), QColor(0, 0, 0, 90));
            shape.end();
            blurImage(m_shadow, 6 * scale);
            m_shadow.setDevicePixelRatio(scale);
        }
        painter.drawImage(QPoint(0, 0), m_shadow);
    }
    painter.fillRect(panel, colours.bg);
    painter.setPen(QPen(controlEdge(colours), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5));
}

QWidget *TrayPanel::buildSignedIn()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(page);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 10, 14, 10);
    auto *dueNow = plainLabel(u"Due Now"_s, textStyleFont(TextStyle::Headline), {}, header);
    dueNow->setWordWrap(false);
    m_headlines.append(dueNow);
    headerRow->addWidget(dueNow);
    headerRow->addStretch(1);

    m_offline = new QWidget(header);
    m_offline->setToolTip(
        plainToolTip(u"Changes are saved locally and will sync when the connection returns"_s));
    auto *offlineRow = new QHBoxLayout(m_offline);
    offlineRow->setContentsMargins(0, 0, 0, 0);
    offlineRow->setSpacing(4);
    const QFont caption = textStyleFont(TextStyle::Caption);
    m_offlineSymbol = new SymbolView(u"wifi.slash"_s, int(symbolSide(10)), &Palette::muted, m_offline);
    m_offlineText = plainLabel(u"Offline"_s, caption, {}, m_offline);
    m_offlineText->setWordWrap(false);
    offlineRow->addWidget(m_offlineSymbol);
    offlineRow->addWidget(m_offlineText);
    headerRow->addWidget(m_offline);

    m_spinner = new Spinner(header);
    headerRow->addWidget(m_spinner);
    m_count = plainLabel({}, caption, {}, header);
    m_count->setWordWrap(false);
    m_secondary.append(m_count);
    headerRow->addWidget(m_count);
    column->addWidget(header);
    column->addWidget(new Divider(page));

    m_rows = new CompactRowModel(this);
    m_delegate = new CompactRowDelegate(this);
    // The rows sit 4 pixels in from the dividers.
    m_listBox = new QWidget(page);
    auto *listColumn = new QVBoxLayout(m_listBox);
    listColumn->setContentsMargins(0, 4, 0, 4);
    m_list = new KeyboardListView(m_listBox);
    listColumn->addWidget(m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The rows are reached by Tab and the arrows, and Space ticks the one
    // the keyboard is on, as a click on its box does.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setAccessibleName(u"Due Now"_s);
    m_list->installEventFilter(this);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    column->addWidget(m_listBox);
    connect(m_delegate, &CompactRowDelegate::toggleRequested, this, [this](const Item &item) {
        // The store's work runs to its end, whether or not the panel stays.
        spawn(&m_store, m_store.toggle(item));
    });

    m_empty = plainLabel(u"Nothing due now."_s, textStyleFont(TextStyle::Callout), {}, page);
    m_empty->setContentsMargins(14, 12, 14, 12);
    m_secondary.append(m_empty);
    column->addWidget(m_empty);
    column->addWidget(new Divider(page));

    auto *footer = new QWidget(page);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(14, 9, 14, 9);
    footerRow->setSpacing(12);
    m_signedInButtons = {
        command(u"Open"_s, ButtonLook::Link, m_actions.openMainWindow, footer),
        command(u"Briefing"_s, ButtonLook::Link, m_actions.openAI, footer),
        command(u"Rules"_s, ButtonLook::Link, m_actions.openRules, footer),
        command(u"Settings…"_s, ButtonLook::Link, m_actions.openSettings, footer),
        command(u"Quit"_s, ButtonLook::Link, m_actions.quit, footer),
    };
    for (int i = 0; i < m_signedInButtons.size(); ++i) {
        if (i == 3)
            footerRow->addStretch(1);
        footerRow->addWidget(m_signedInButtons.at(i));
    }
    column->addWidget(footer);
    return page;
}

QWidget *TrayPanel::buildNotConnected()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto *title = plainLabel(u"Not connected"_s, textStyleFont(TextStyle::Headline), {}, page);
    m_headlines.append(title);
    column->addWidget(title);
    auto *sentence = plainLabel(u"Paste a connection token to see your list."_s,
                                textStyleFont(TextStyle::Callout), {}, page);
    m_secondary.append(sentence);
    column->addWidget(sentence);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // "Set up…" opens the main window, where signing in happens.
    m_notConnectedButtons = {
        command(u"Set up…"_s, ButtonLook::Prominent, m_actions.openMainWindow, page),
        command(u"Quit"_s, ButtonLook::Link, m_actions.quit, page),
    };
    row->addWidget(m_notConnectedButtons.at(0));
    row->addStretch(1);
    row->addWidget(m_notConnectedButtons.at(1));
    column->addLayout(row);
    return page;
}

QPushButton *TrayPanel::command(const QString &text, ButtonLook look, const std::function<void()> &action,
                                QWidget *parent)
{
    QPushButton *button = makeButton(text, look, ButtonSize::Regular, parent);
    button->setProperty("trayLook", int(look));
    connect(button, &QPushButton::clicked, this, [this, action] {
        Q_EMIT commandRan();
        run(action);
    });
    return button;
}

bool TrayPanel::showsSignedIn() const
{
    return m_pages->currentWidget() == m_signedInPage;
}

QList<QPushButton *> TrayPanel::buttons() const
{
    return showsSignedIn() ? m_signedInButtons : m_notConnectedButtons;
}

void TrayPanel::rebuild()
{
    m_view = TrayView::of(m_store, m_clock.now());
    m_pages->setCurrentWidget(m_view.signedIn ? m_signedInPage : m_notConnectedPage);
    setAccessibleName(m_view.signedIn ? u"Due Now"_s : u"Not connected"_s);
    if (!m_list->currentIndex().isValid() && m_rows->rowCount() > 0)
        m_list->setCurrentIndex(m_rows->index(0));
    m_offline->setVisible(m_view.offline);
    m_spinner->setVisible(m_view.loading);
    const std::optional<int> count = m_view.headerCount();
    m_count->setVisible(count.has_value());
    m_count->setText(count ? QString::number(*count) : QString());
    m_rows->setItems(m_view.items);
    m_listBox->setVisible(!m_view.items.isEmpty());
    m_empty->setVisible(m_view.items.isEmpty());
    fitList();
    // The stack of pages takes the height of the one shown.
    for (QWidget *page : {m_signedInPage, m_notConnectedPage})
        page->setSizePolicy(QSizePolicy::Preferred,
                            page == m_pages->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // The page is laid out by the panel's layout, never sized on its own: a
    // page shrunk to its own hint would keep that width while the panel's
    // size stays put, and its rows would wrap into each other.
    m_frame->invalidate();
    adjustSize();
    m_frame->activate();
}

void TrayPanel::fitList()
{
    // The rows' natural height, up to the panel's limit; beyond it the list scrolls.
    constexpr int padding = 8;
    int height = 0;
    QStyleOptionViewItem option;
    option.initFrom(m_list);
    option.rect = QRect(0, 0, panelWidth, 0);
    for (int row = 0; row < m_rows->rowCount() && height + padding <= listMaxHeight; ++row)
        height += m_delegate->sizeHint(option, m_rows->index(row)).height();
    const bool fits = height + padding <= listMaxHeight;
    // A list that fits has no scroll bar: one shown for a moment (while the
    // rows change) would narrow them, make them taller and keep itself there.
    m_list->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    m_list->setFixedHeight(fits ? height : listMaxHeight - padding);
    m_list->doItemsLayout();
}

void TrayPanel::scheduleRebuild()
{
    if (std::exchange(m_rebuildQueued, true))
        return;
    // Once the store's change is complete; several changes, one rebuild.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildQueued = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

void TrayPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuild();
    // The keyboard lands in the panel as it opens: on the first task, or
    // where there is none, on the first command.
    m_list->setCurrentIndex(m_rows->rowCount() > 0 ? m_rows->index(0) : QModelIndex());
    QWidget *first = !m_listBox->isHidden() ? static_cast<QWidget *>(m_list)
        : buttons().isEmpty()               ? nullptr
                                            : buttons().constFirst();
    if (first)
        first->setFocus(Qt::PopupFocusReason);
    // Each opening asks the service for news, without announcing them.
    spawn(&m_store, m_store.refresh(false));
}

bool TrayPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The panel opened with the keyboard on its list. No window of the
    // program lent it the keyboard, so nothing else tells a reader the row.
    if (watched == m_list && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
        tellCurrentRowOnceFocused(m_list);
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Item *item = m_rows->item(m_list->currentIndex());
        if (item && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            // The store's work runs to its end, whether or not the panel stays.
            spawn(&m_store, toggleAndSay(this, m_store, *item));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TrayPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
}

void TrayPanel::applyColours()
{
    // Palette changes reach the panel while it is being built, too.
    if (!m_offlineText || m_notConnectedButtons.isEmpty())
        return;
    const Palette &colours = paletteOf(*this);
    for (QLabel *label : std::as_const(m_headlines))
        setTextColour(label, colours.text);
    for (QLabel *label : std::as_const(m_secondary))
        setTextColour(label, colours.muted);
    setTextColour(m_offlineText, colours.muted);
    m_offlineSymbol->setColour(colours.muted);
    for (QPushButton *button : m_signedInButtons + m_notConnectedButtons) {
        const auto look = ButtonLook(button->property("trayLook").toInt());
        styleButton(button, look, ButtonSize::Regular, colours, colours.accent);
        button->setFont(textStyleFont(TextStyle::Callout));
    }
    update();
}

} // namespace orvella
