#include "gui/splash.h"
#include "gui/text.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace kavrion {

Splash::Splash(QWidget* frame) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Splash"));
    setAccessibleName(QStringLiteral("Kavrion"));
    resize(480, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* notice =
        new QLabel(Ui(Tr("Gui", "Kavrion %1 – Prüfung von NC-Programmen vor dem Lauf auf der Maschine"))
                       .arg(QStringLiteral(KAVRION_VERSION)),
                   this);
    notice->setObjectName(QStringLiteral("1184"));
    notice->setAttribute(Qt::WA_TranslucentBackground);
    notice->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice);
    // Centred on the frame, or on the screen while the frame is not placed yet.
    const QRect area = frame && frame->isVisible() ? frame->frameGeometry()
                                                   : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
    timer_.setInterval(1500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!first_) close();
        first_ = false;
    });
    timer_.start();
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter g(this);
    QSvgRenderer picture(QStringLiteral(":/icons/splash.svg"));
    if (picture.isValid())
        picture.render(&g, rect());
    else
        g.fillRect(rect(), QColor(40, 70, 110));
}

void Splash::mousePressEvent(QMouseEvent*) {
    close();
}

} // namespace kavrion
