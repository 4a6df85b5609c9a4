// The toolbars' pictures: the table of image numbers and drawings, and an icon
// engine that renders a drawing through Qt's SVG module at whatever size a
// button asks for, so that no picture is ever scaled up from a small bitmap.
#include "mainwindow/toolbar_icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <array>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "mainwindow/toolbar_widgets.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// The drawings' placeholder colours: the tool pictures are drawn with a tool
// colour and a line colour that stands out on it, the tool-layer picture with
// the two mask colours of its buttons (the cutter in RGB(207,207,207), the
// rim around it in RGB(192,192,192)).
constexpr const char* kToolColorMark = "#fe00fe";
constexpr const char* kToolLineMark = "#00fffe";
constexpr const char* kInk = "#263241";

// Image n of a list is entry n - 1.
constexpr std::array<const char*, 11> kCadCommands = {
    "select", "node_edit",     "delete", "transform", "radius",  "split",
    "join",   "split_at_node", "close",  "contour",   "measure",
};
constexpr std::array<const char*, 9> kDrawTools = {
    "circle_centre_radius",
    "arc_centre_angle",
    "circle_two_points",
    "circle_tangent",
    "line",
    "polyline",
    "rectangle",
    "freehand",
    "text",
};
constexpr std::array<const char*, 6> kSnap = {
    "snap_none", "snap_grid", "snap_endpoints", "snap_vertices", "snap_midpoint", "snap_centre",
};
constexpr std::array<const char*, 6> kCam = {
    "cam_start_point", "cam_reverse", "cam_lead_in", "cam_lead_out", "cam_reference_points", "cam_radius_compensation",
};
// The undo list's step images show the command's picture: 2 transform, 3
// to 7 the CAM commands, 8 the tool (a cutter, drawn apart), 9 delete,
// active and contours, 10 cut, 11 what adds objects (paste, join, split,
// node set); 1 names no command.
constexpr std::array<const char*, 11> kSteps = {
    "select", "transform", "cam_start_point", "cam_reverse", "cam_lead_in", "cam_lead_out", "cam_reference_points", "",
    "delete", "cut",       "paste",
};
constexpr int kStepToolImage = 8;
constexpr std::array<const char*, 5> kFile = {"file_open", "file_save", "undo", "redo", "file_new"};
constexpr std::array<const char*, 17> kView = {
    "zoom_window",   "zoom_fit",     "view_3d",          "plane_xy",     "plane_xz",    "plane_yz",
    "grid",          "machine_area", "reference_points", "start_points", "lead_arcs",   "direction",
    "milling_paths", "pan",          "line_hairline",    "line_zoom",    "line_cutter",
};

QString file_of(const char* name)
{
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

QString pick(std::span<const char* const> names, int image)
{
    return image >= 1 && image <= static_cast<int>(names.size()) ? file_of(names[static_cast<size_t>(image - 1)])
                                                                 : QString();
}

QString hex(WinRgb c)
{
    return QColor::fromRgb(win_rgb_to_argb(c)).name();
}

// A line colour that reads on `c`: white on dark colours, ink on light ones.
QString line_on(WinRgb c)
{
    const QColor q = QColor::fromRgb(win_rgb_to_argb(c));
    const double luma = 0.299 * q.red() + 0.587 * q.green() + 0.114 * q.blue();
    return luma < 140 ? QStringLiteral("#ffffff") : QString::fromLatin1(kInk);
}

QByteArray read_drawing(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The drawing with its placeholder colours replaced, in the order given.
QByteArray recolored(QByteArray svg, const std::vector<std::pair<QString, QString>>& colors)
{
    for (const auto& [from, to] : colors)
        svg.replace(from.toLatin1(), to.toLatin1());
    return svg;
}

QImage render(const QByteArray& svg, QSize size_px)
{
    QImage img(size_px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter p(&img);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size_px)));
    return img;
}

// The drawing of a tool picture with the tool's colour and a line colour
// that reads on it.
QByteArray tool_colored(const QByteArray& svg, WinRgb c)
{
    return recolored(svg,
                     {{QString::fromLatin1(kToolLineMark), line_on(c)}, {QString::fromLatin1(kToolColorMark), hex(c)}});
}

// Renders a drawing at the size asked. A tool picture asks for its tool's
// colour each time it is drawn, so that it follows the parameters.
class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString name, QByteArray svg, std::function<WinRgb()> tool_color = {})
        : name_(std::move(name)), svg_(std::move(svg)), tool_color_(std::move(tool_color))
    { }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const WinRgb color = tool_color_ ? tool_color_() : 0;
        const QString key = QStringLiteral("korvida-icon:%1:%2:%3x%4:%5")
                                .arg(name_)
                                .arg(color)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(static_cast<int>(mode));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm))
            return pm;
        pm = QPixmap::fromImage(render(tool_color_ ? tool_colored(svg_, color) : svg_, size));
        // Disabled buttons look as the style greys out every other picture.
        if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            const QPixmap grey = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
            if (!grey.isNull())
                pm = grey;
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("KorvidaSvg"); }
    // The drawing's resource path, by which tests tell a drawn picture from
    // the numbered fallback.
    QString iconName() override { return name_; }
    bool isNull() override { return svg_.isEmpty(); }

private:
    QString name_;
    QByteArray svg_;
    std::function<WinRgb()> tool_color_;
};

QIcon svg_icon(const QString& file, std::function<WinRgb()> tool_color = {})
{
    QByteArray svg = read_drawing(file);
    if (svg.isEmpty())
        return {};
    return QIcon(new SvgIconEngine(file, std::move(svg), std::move(tool_color)));
}

} // namespace

QString toolbar_icon_file(ImageList list, int image)
{
    switch (list) {
    case ImageList::Cad:
        if (image > kColorToolImageBase && image <= kColorToolImageBase + 10)
            return QStringLiteral(":/icons/tool_%1.svg").arg(image - kColorToolImageBase, 2, 10, QLatin1Char('0'));
        if (image > kDrawToolImageBase)
            return pick(kDrawTools, image - kDrawToolImageBase);
        return pick(kCadCommands, image);
    case ImageList::Zeichnen:
        return pick(kDrawTools, image);
    case ImageList::Snap:
        return pick(kSnap, image);
    case ImageList::Cam:
        return pick(kCam, image);
    case ImageList::File:
        return pick(kFile, image);
    case ImageList::View:
        return pick(kView, image);
    case ImageList::Steps:
        if (image == kStepToolImage)
            return toolbar_icon_file(ImageList::Cad, kColorToolImageBase + 1);
        return pick(kSteps, image);
    }
    return {};
}

QIcon tool_icon(int tool, std::function<WinRgb()> color)
{
    const WinRgb now = color();
    const QIcon icon = svg_icon(toolbar_icon_file(ImageList::Cad, kColorToolImageBase + tool), std::move(color));
    return icon.isNull() ? numbered_icon(tool, QColor::fromRgb(win_rgb_to_argb(now))) : icon;
}

QIcon toolbar_icon(ImageList list, int image)
{
    if (list == ImageList::Steps && image == kStepToolImage)
        return toolbar_icon(ImageList::Cad, kColorToolImageBase + 1);
    if (list == ImageList::Cad && image > kColorToolImageBase && image <= kColorToolImageBase + 10) {
        const WinRgb start_up = ToolLayers {}.color_of(image - kColorToolImageBase);
        return tool_icon(image - kColorToolImageBase, [start_up] { return start_up; });
    }
    const QString file = toolbar_icon_file(list, image);
    const QIcon icon = file.isEmpty() ? QIcon() : svg_icon(file);
    return icon.isNull() ? numbered_icon(image) : icon;
}

QIcon milling_icon()
{
    const QIcon icon = svg_icon(QStringLiteral(":/icons/milling.svg"));
    return icon.isNull() ? numbered_icon(0, QColor(230, 230, 160)) : icon;
}

QImage tool_layer_picture(QSize size, qreal dpr, WinRgb mask, WinRgb back)
{
    static const QByteArray svg = read_drawing(QStringLiteral(":/icons/tool_layer.svg"));
    QImage img = render(recolored(svg, {{hex(mask), hex(back)}}), (QSizeF(size) * dpr).toSize());
    img.setDevicePixelRatio(dpr);
    return img;
}

QImage icon_sheet()
{
    struct Row {
        const char* title;
        ImageList list;
        int first;
        int last;
    };
    const Row rows[] = {
        {"CAD", ImageList::Cad, 1, 11},      {"CAD 11+k", ImageList::Cad, 12, 20}, {"CAD 20+t", ImageList::Cad, 21, 30},
        {"Snap", ImageList::Snap, 1, 6},     {"CAM", ImageList::Cam, 1, 6},        {"Datei", ImageList::File, 1, 5},
        {"Ansicht", ImageList::View, 1, 17}, {"Undo", ImageList::Steps, 1, 11},
    };
    constexpr int kCell = 44;
    constexpr int kLabel = 70;
    constexpr int kRowHeight = 70;
    const int rows_count = static_cast<int>(std::size(rows)) + 2;
    QImage sheet(kLabel + 17 * kCell + 8, rows_count * kRowHeight + 8, QImage::Format_RGB32);
    sheet.fill(QColor(239, 239, 239));
    QPainter p(&sheet);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(QColor(60, 60, 60));
    int y = 6;
    auto label = [&](const QString& text) { p.drawText(QRect(4, y, kLabel - 8, 32), Qt::AlignVCenter, text); };
    auto cell = [&](int column, const QIcon& icon, const QString& caption, QIcon::Mode mode = QIcon::Normal) {
        const int x = kLabel + column * kCell;
        p.drawPixmap(x + 6, y, icon.pixmap(32, mode));
        p.drawPixmap(x + 14, y + 36, icon.pixmap(16, mode));
        p.drawText(QRect(x, y + 52, kCell, 14), Qt::AlignHCenter, caption);
    };
    for (const Row& r : rows) {
        label(QString::fromLatin1(r.title));
        for (int n = r.first; n <= r.last; ++n)
            cell(n - r.first, toolbar_icon(r.list, n), QString::number(n));
        y += kRowHeight;
    }
    // The file list greyed out as disabled buttons show it, and the milling button.
    label(QStringLiteral("gesperrt"));
    for (int n = 1; n <= 5; ++n)
        cell(n - 1, toolbar_icon(ImageList::File, n), QString::number(n), QIcon::Disabled);
    cell(6, milling_icon(), QStringLiteral("Fräsen"));
    y += kRowHeight;
    // Tool-layer buttons: in use and on, in use and off, not in use.
    label(QStringLiteral("Werkzeuge"));
    const ToolLayers layers;
    for (int t = 1; t <= 10; ++t) {
        const int x = kLabel + (t - 1) * kCell;
        const WinRgb c = layers.color_of(t);
        p.drawImage(QPoint(x + 2, y), tool_layer_picture({18, 25}, 1.0, win_rgb(207, 207, 207), c));
        p.drawImage(QPoint(x + 22, y), tool_layer_picture({18, 25}, 1.0, win_rgb(192, 192, 192), c));
        p.drawImage(QPoint(x + 12, y + 28),
                    tool_layer_picture({18, 25}, 1.0, win_rgb(207, 207, 207), win_rgb(160, 160, 160)));
    }
    return sheet;
}

} // namespace korvida
