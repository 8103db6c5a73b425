#pragma once

// The Tune tab: the focus terms, then the findings already handled. Each
// visit to the tab builds a new panel, which reads the handled findings
// afresh, and again whenever a token comes or goes.

#include "app/context/windowcontext.h"

#include <QWidget>

namespace orvella {

class FocusSection;
class HandledSection;

class TunePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TunePanel(const WindowContext &context, QWidget *parent = nullptr);

    FocusSection &focus() const { return *m_focus; }
    HandledSection &handled() const { return *m_handled; }

private:
    FocusSection *m_focus;
    HandledSection *m_handled;
};

} // namespace orvella
