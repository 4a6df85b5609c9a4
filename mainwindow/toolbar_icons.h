// The toolbars' pictures: one SVG drawing per image number of each image list,
// compiled in as resources (mainwindow/icons) and rendered at the size and
// pixel ratio asked, so the buttons stay sharp from 16 px to high dpi screens.
#pragma once

#include <QIcon>
#include <QImage>
#include <functional>

#include "platform/wincolor.h"

namespace korvida {

// The image lists whose numbers the toolbar tables give: the CAD toolbar (with
// the drawing tools as 11 + k and the tools as 20 + t), the snap, CAM, file
// and view toolbars, the draw-tool flyout (tool k as image k), and the undo
// list's step images (1..11, as the commands' undo steps name them).
enum class ImageList { Cad, Snap, Cam, File, View, Zeichnen, Steps };

// The resource path of an image's drawing; empty where the list has none.
QString toolbar_icon_file(ImageList list, int image);

// The picture of an image. An image without a drawing still shows something:
// a grey square with its number. The CAD list's tool images take the
// start-up colour of their tool.
QIcon toolbar_icon(ImageList list, int image);

// The CAD list's picture of tool t (1..10): a cutter in the tool's colour
// with the tool's number beside it. It asks `color` for the colour each time
// it is drawn, so it follows a change of the tool colours.
QIcon tool_icon(int tool, std::function<WinRgb()> color);

// The milling window's button.
QIcon milling_icon();

// The picture of a tool-layer button at `size` (logical pixels) and pixel
// ratio `dpr`: the parts drawn in the mask colour show `back` instead, as the
// buttons' mask colour asks.
QImage tool_layer_picture(QSize size, qreal dpr, WinRgb mask, WinRgb back);

// Every image of every list at 16 and 32 pixels, labelled, for looking them
// over side by side.
QImage icon_sheet();

} // namespace korvida
