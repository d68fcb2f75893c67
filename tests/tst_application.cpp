/*
 * Checks that an exception thrown in an event handler, or in a function given to
 * Application::guarded, is shown in a modal message box and goes no further. Each test arms a
 * watcher, then makes the throw happen. The box blocks the throwing call while its own event loop
 * runs the watcher's timer, which records the texts and closes the box. Only then does the test go
 * on to compare them.
 */
#include "app/application.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class Thrower final : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Cannot open file \"x.ini\". Permission denied");
        return QObject::event(event);
    }
};

// Closes the next error box and remembers what it showed.
struct BoxWatcher
{
    QString caption;
    QString text;

    // Call this before the throw, once for each box: the timer is single-shot and fires only when
    // an event loop runs, here the box's own.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        });
    }
};

} // namespace

class TestApplication final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionInHandlerIsShown();
    void guardedHandler();
};

void TestApplication::exceptionInHandlerIsShown()
{
    Thrower thrower;
    BoxWatcher watcher;
    watcher.arm();
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(watcher.caption, u"Vellmark"_s);
    QCOMPARE(watcher.text, u"Cannot open file \"x.ini\". Permission denied"_s);

    // The program goes on: the next event is delivered as usual.
    QEvent again(QEvent::User);
    watcher.arm();
    QCoreApplication::sendEvent(&thrower, &again);
    QCOMPARE(watcher.caption, u"Vellmark"_s);
}

void TestApplication::guardedHandler()
{
    BoxWatcher watcher;
    watcher.arm();
    bool after = false;
    Application::guarded([] { throw std::runtime_error("creation failed"); });
    after = true;
    QVERIFY(after);
    QCOMPARE(watcher.text, u"creation failed"_s);
}

int main(int argc, char *argv[])
{
    // QTEST_MAIN would create a plain QApplication, so the object under test is built by hand.
    Application app(argc, argv);
    Application::setApplicationName(u"Vellmark"_s);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
