#include "client/frame/BackgroundWork.h"

#include <QEventLoop>
#include <QThread>

db::Result BackgroundWork::run(const std::function<db::Result(const Step &step)> &work, const Step &onStep, Input input)
{
    // Steps are delivered through this object: once it is gone with the
    // loop, late ones are discarded with it.
    QEventLoop loop;
    const Step step = [&loop, onStep](int n) {
        if (onStep)
            QMetaObject::invokeMethod(&loop, [onStep, n] { onStep(n); }, Qt::QueuedConnection);
    };
    db::Result result;
    QThread *thread = QThread::create([&result, &work, &step] { result = work(step); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(input == Input::Blocked ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    thread->wait();
    delete thread;
    return result;
}
