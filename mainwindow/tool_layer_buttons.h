// The tool-layer buttons: one small colour button per tool.
// A button is enabled while some object uses its tool, shows the tool's
// colour, and its picture tells whether the layer is switched on: the
// picture's pixels of the mask colour are transparent and show the back
// colour (the lamp in the middle when the layer is on, the rim when off).
// The two mask colours differ too little to be told apart on the screen:
// a switched-on layer's button also stands pressed (checked), sunk into a
// dark frame.
#pragma once

#include <QAbstractButton>

#include "state/tool_layers.h"

namespace korvida {

class ToolLayerButton : public QAbstractButton {
    Q_OBJECT
public:
    ToolLayerButton(int index, QWidget* parent);

    // Takes the look from the tables: enabled, back colour, mask colour,
    // pressed while the layer is on.
    void show_state(const ToolLayers& layers);

    int index() const { return index_; }
    WinRgb back_colour() const { return back_; }
    WinRgb mask_colour() const { return mask_; }

    QSize sizeHint() const override { return {18, 25}; } // 270 x 375 twips

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    WinRgb back_ = win_rgb(128, 128, 128); // as the window is created
    WinRgb mask_ = win_rgb(192, 192, 192);
};

} // namespace korvida
