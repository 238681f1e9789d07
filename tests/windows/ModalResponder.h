#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace test {

// Acts on a modal window from inside its event loop: once the window is the active modal one, the
// action runs once (and should close it). Created before the call that opens the window; a window
// that never opens leaves Opened() false.
class TModalResponder {
public:
    TModalResponder(const QWidget* window, std::function<void()> action)
        : Window(window)
        , Action(std::move(action))
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            if (QApplication::activeModalWidget() != Window)
                return;
            Poll.stop();
            WasOpened = true;
            Action();
        });
        Poll.start(5);
    }

    bool Opened() const { return WasOpened; }

private:
    const QWidget* Window;
    std::function<void()> Action;
    QTimer Poll;
    bool WasOpened = false;
};

}
