#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// Runs just before the timer's handlers: a filter of its timer events.
class BeforeTick : public QObject {
public:
    explicit BeforeTick(std::function<void()> run) : run_(std::move(run)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            run_();
        return false;
    }

private:
    std::function<void()> run_;
};
