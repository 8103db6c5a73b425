// kit/pills: pills, chips, stars and badges, and how sections and channels are named and marked.
#pragma once

#include "model/wireenums.h"

#include <QWidget>

namespace orvella {

class PillRow;

// Where an item came from: the channel's symbol and, unless compact, its name,
// on a capsule in the channel's colours.
class ChannelPill : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelPill(Channel channel, bool compact = false, QWidget *parent = nullptr);

    Channel channel() const { return m_channel; }
    void setChannel(Channel channel);
    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PillRow row() const;
    QMarginsF padding() const;
    void changed();

    Channel m_channel;
    bool m_compact;
};

} // namespace orvella
