#pragma once
// The splash window shown once after start-up: a picture of our own with the product notice. It
// closes on its second tick (about 3 seconds), or earlier on the first command or click.

#include <QTimer>
#include <QWidget>

namespace kavrion {

class Splash : public QWidget {
    Q_OBJECT
  public:
    explicit Splash(QWidget* frame);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

  private:
    QTimer timer_;
    bool first_ = true;
};

} // namespace kavrion
