#pragma once

#include <QObject>

#include <functional>

// An event filter that hands the events of the widgets it is installed on to a function, so that
// one part of a window can watch its own controls without a filter of its own class. The function
// returns true for an event it has taken.
class TEventForwarder : public QObject {
public:
    using THandler = std::function<bool(QObject* watched, QEvent* event)>;

    TEventForwarder(THandler handler, QObject* parent)
        : QObject(parent)
        , Handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return Handler(watched, event); }

private:
    THandler Handler;
};
