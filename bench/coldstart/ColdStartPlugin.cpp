// Loaded into a Qt program by the cold-start benchmark (QT_QPA_GENERIC_PLUGINS=skmcoldstart):
// when the first main window has painted, prints "SHOWN" and ends the process at once; a
// dialog shown before it prints "DIALOG <class>" and ends it too (nobody would answer it).
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class Watcher : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (m_done || !obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        if (event->type() == QEvent::Show && w->isWindow() && qobject_cast<QDialog*>(w)) {
            m_done = true;
            std::printf("DIALOG %s\n", w->metaObject()->className());
            std::fflush(stdout);
            std::_Exit(1);
        }
        if (event->type() == QEvent::Paint && w->isWindow() && qobject_cast<QMainWindow*>(w)) {
            m_done = true;
            // after this paint has finished
            QTimer::singleShot(0, [] {
                std::printf("SHOWN\n");
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

class ColdStartPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "coldstart.json")
public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QLatin1String("skmcoldstart"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto* watcher = new Watcher;
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }
};

#include "ColdStartPlugin.moc"
