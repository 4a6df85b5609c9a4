// The jog test display's window: the lists, the plot and the two timers.
#include "machine/jog_test_window.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include "program/program.h"

namespace korvida {

namespace {

// Milliseconds since midnight as seconds, so 01:00:00.250 gives 3600.25. The count begins again at
// 0 at midnight.
double seconds_of_day()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace

// Keeps only a reference to `jog`, which must therefore outlive the window. Closing deletes the
// window, and the two timers go with it as its children.
JogTestWindow::JogTestWindow(QWidget* owner, Program& program, const ManualMoves& jog)
    : QWidget(owner, Qt::Window), display_(program.link, program.planner), jog_(jog)
{
    setObjectName(QStringLiteral("frmTestanzeige"));
    setWindowTitle(QStringLiteral("Testanzeige"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 400);
    for (size_t i = 0; i < spare_lists.size(); ++i) {
        spare_lists[i] = new QListWidget(this);
        // The lists stand at x = 8 and 166; the next step of 158 gives 324, where move_list
        // begins.
        spare_lists[i]->setGeometry(8 + static_cast<int>(i) * 158, 8, 150, 150);
    }
    move_list = new QListWidget(this);
    move_list->setObjectName(QStringLiteral("move_list"));
    move_list->setGeometry(324, 8, 308, 150);
    // Has the size of the plot label, so picture coordinates are label pixels. The drawing gathers
    // in this image, and the label only gets a fresh pixmap of it.
    picture_ = QImage(624, 190, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    plot = new QLabel(this);
    plot->setGeometry(8, 166, 624, 190);
    plot->setPixmap(QPixmap::fromImage(picture_));
    clear1_button = new QPushButton(QStringLiteral("Command1"), this);
    clear1_button->setGeometry(8, 364, 100, 28);
    clear23_button = new QPushButton(QStringLiteral("Command2"), this);
    clear23_button->setGeometry(116, 364, 100, 28);
    reset_button = new QPushButton(QStringLiteral("Command3"), this);
    reset_button->setObjectName(QStringLiteral("jog_test_reset"));
    reset_button->setGeometry(224, 364, 100, 28);

    timer2_ = new QTimer(this);
    timer2_->setInterval(10);
    connect(timer2_, &QTimer::timeout, this, [this] { tick(); });
    timer2_->start();
    // Not started here: plotting begins with the first click on reset_button, while timer2_ ticks
    // from the start.
    timer1_ = new QTimer(this);
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, [this] { plot_tick(); });

    connect(clear1_button, &QPushButton::clicked, spare_lists[0], &QListWidget::clear);
    connect(clear23_button, &QPushButton::clicked, this, [this] {
        spare_lists[1]->clear();
        move_list->clear();
    });
    connect(reset_button, &QPushButton::clicked, this, [this] {
        picture_.fill(Qt::white);
        plot->setPixmap(QPixmap::fromImage(picture_));
        display_.reset();
        // Restarting gives the first stroke a full 100 ms after the reset.
        timer1_->stop();
        timer1_->start();
    });
}

// Reads the jog width anew each time, so a change acts from the next tick. Ticks that return no
// line leave the list alone.
void JogTestWindow::tick()
{
    if (const std::optional<QString> line = display_.tick(jog_.distance, seconds_of_day()))
        move_list->addItem(*line);
}

void JogTestWindow::plot_tick()
{
    QPainter p(&picture_);
    p.setPen(Qt::red);
    // Joins the last point to the present one, so the strokes form one continuous curve. tentime
    // and Xpos are taken as pixels without scaling: a larger Xpos lies lower, and what falls
    // outside the picture is not drawn.
    p.drawLine(QPointF(display_.lastx2, display_.lasty2), QPointF(display_.tentime, display_.Xpos));
    display_.lastx2 = display_.tentime;
    display_.lasty2 = display_.Xpos;
    plot->setPixmap(QPixmap::fromImage(picture_));
}

} // namespace korvida
