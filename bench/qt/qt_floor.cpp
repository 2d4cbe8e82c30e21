// The smallest Qt Widgets program that shows a window: it prints the wall
// clock time (microseconds since the epoch) once its first paint has reached
// the window, and ends. The floor of the editor's start-up.
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Painted : public QWidget {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter(this).fillRect(event->rect(), Qt::black);
    if (done_) return;
    done_ = true;
    QTimer::singleShot(0, [] {
      const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::system_clock::now().time_since_epoch());
      std::printf("presented 1 shown_at_us %lld\n", static_cast<long long>(now.count()));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Painted window;
  window.resize(520, 650);
  window.show();
  return app.exec();
}
