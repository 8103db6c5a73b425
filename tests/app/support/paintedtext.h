#pragma once

// What a widget paints, as the painter was asked to paint it: every run of
// text with its font and place, and the bounds of every other shape. A
// widget painted into a `PaintedRecord` (`recordPainting`) shows what a grab
// cannot: which texts a delegate drew, where each starts and ends, and which
// were cut with "…".

#include <QColor>
#include <QFont>
#include <QPen>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

namespace orvella::testsupport {

struct PaintedText
{
    QString text;
    QFont font;
    QRectF rect; // from the ascent to the descent, as wide as the run's advance
    QColor colour;
};

struct PaintedRecord
{
    QList<PaintedText> texts;
    QList<QRectF> shapes;
};

class RecordingPaintEngine final : public QPaintEngine
{
public:
    explicit RecordingPaintEngine(PaintedRecord &record)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_record(record)
    {
    }

    bool begin(QPaintDevice *) override
    {
        m_transform = QTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & QPaintEngine::DirtyTransform)
            m_transform = changed.transform();
        if (changed.state() & QPaintEngine::DirtyPen)
            m_colour = changed.pen().color();
    }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        const QRectF local(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        m_record.texts.append({item.text(), item.font(), m_transform.mapRect(local), m_colour});
    }

    void drawPixmap(const QRectF &rect, const QPixmap &, const QRectF &) override { shape(rect); }
    void drawImage(const QRectF &rect, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        shape(rect);
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &, const QPointF &) override { shape(rect); }
    void drawPath(const QPainterPath &path) override { shape(path.boundingRect()); }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QRectF(rects[i]));
    }
    void drawEllipse(const QRectF &rect) override { shape(rect); }
    void drawEllipse(const QRect &rect) override { shape(QRectF(rect)); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        shape(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPointF(points[i]);
        shape(polygon.boundingRect());
    }
    // Lines mark rules and edges, not things a text runs into.
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}

private:
    void shape(const QRectF &rect)
    {
        if (!rect.isEmpty())
            m_record.shapes.append(m_transform.mapRect(rect));
    }

    PaintedRecord &m_record;
    QTransform m_transform;
    QColor m_colour;
};

class RecordingDevice final : public QPaintDevice
{
public:
    RecordingDevice(QSize size, PaintedRecord &record)
        : m_size(size)
        , m_engine(record)
    {
    }
    ~RecordingDevice() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / 96);
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingPaintEngine m_engine;
};

// What `widget` paints itself, without its children, in its own coordinates.
inline PaintedRecord recordPainting(QWidget &widget)
{
    PaintedRecord record;
    RecordingDevice device(widget.size(), record);
    widget.render(&device, QPoint(), QRegion(widget.rect()), QWidget::RenderFlags());
    return record;
}

} // namespace orvella::testsupport
